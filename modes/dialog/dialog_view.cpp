/*
 * Places the eight panes of the dialog screen, draws them with their labels and counters, and
 * loads the two lists shown at the side. Place and colours are computed from the pane alone and
 * the screen size; the layout step stores them in the shared window records, so it has to run
 * before those records are drawn. Drawing reads the Dialog_State it shares with the editor and
 * also writes to it: word count, rows shown, list counts and new conversation lines. A
 * conversation or side list that fails to load or print is reported as a line of the conversation,
 * which becomes visible at that pane's next drawing.
 */
#include "modes/dialog/dialog_view.hpp"

#include <ctime>
#include <exception>
#include <system_error>

#include "console/ansi_console.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"

namespace vx::center::dialog_view {

namespace {

struct Pane_Style {
  Color_Type Frame;
  Color_Type Box;
};

Pane_Style Style_Of(Pane pane) {
  switch (pane) {
    case TITLE_BAR:
      return {Color_Type::WHITE, Color_Type::RED};
    case OUTER_FRAME:
      return {Color_Type::GREEN, Color_Type::YELLOW};
    case SIDE_PANE:
      return {Color_Type::YELLOW, Color_Type::GREEN};
    default:
      return {Color_Type::CYAN, Color_Type::WHITE};
  }
}

std::u16string Image(std::int64_t value) { return text::Widen(text::Integer_Image(value)); }

// The error_code overload turns a missing or unreachable path into false instead of an exception,
// so callers can probe several places in turn.
bool Is_Regular(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The left panes and the side pane share the width. With 120 columns half is 58, so the left panes
// fill columns 2 to 59 and the side pane columns 60 to 119.
Place Pane_Place(Pane pane, int lines, int columns) {
  const int half = columns / 2 - 2;
  switch (pane) {
    case TITLE_BAR:
      return {1, 1, 3, columns};
    case OUTER_FRAME:
      return {4, 1, lines - 3, columns};
    case INPUT:
      return {6, 2, 3, columns - 2};
    case RESPONSE:
      return {10, 2, 5, half};
    case INTERNAL_DIALOG:
      return {16, 2, 5, half};
    // The division comes first, so the height moves in steps of five. On 40 lines it is min(25,
    // 13) = 13, rows 22 to 34, just above the status panel at row 35; on 80 lines it is min(50,
    // 53) = 50.
    case DIALOG:
      // Five eighths of the screen leaves the pane's foot past the status
      // panel, or past the screen, on short terminals.
      return {22, 2, std::min(5 * (lines / 8), lines - 27), half};
    case STATUS_PANEL:
      return {lines - 5, 2, 5, half};
    case SIDE_PANE:
      return {10, columns / 2, lines - 10, columns / 2};
  }
  // Every enumerator returns above, so only an integer cast to a Pane outside 1 .. 8 gets here.
  throw errors::Range_Error("no such dialog pane");
}

// Each call costs a look at the file's size and modification time; the setting itself is read only
// when that stamp differs from the last one seen.
std::int32_t Max_Words_Reader::Value() {
  shared::Persistent<std::int32_t>& setting = shared::Sh_Max_Words();
  Stamp now;
  std::error_code error;
  const std::filesystem::path path = setting.Path();
  now.Size = std::filesystem::file_size(path, error);
  if (!error) {
    now.Modified = std::filesystem::last_write_time(path, error);
    now.Exists = !error;
  }
  // A failed file_size leaves an error value in Size, and a failed time query leaves a real size.
  // Resetting the stamp makes all such cases compare equal, so a file that stays missing is not
  // read at every call.
  if (!now.Exists) now = Stamp{};
  // On the first call seen_ is empty, so a read is attempted even when there is no file.
  if (!seen_ || !(*seen_ == now)) {
    try {
      value_ = setting.Read();
    } catch (const std::exception&) {
      // A damaged file keeps the value in memory, which Read left alone.
    }
    // Recorded after a failed read too, so a damaged file is tried once and then left until it
    // changes. The stamp was taken before the read, so a change made in between shows up as a
    // difference at the next call.
    seen_ = now;
  }
  return value_;
}

Dialog_View::Dialog_View(const window::Window& layer, std::array<window::Window_Record*, 8> windows, int lines,
                         int columns, Dialog_State& state, View_Links links)
    : layer_(layer), windows_(windows), lines_(lines), columns_(columns), state_(state), links_(std::move(links)) {}

void Dialog_View::Layout_Dialog_Screen() {
  for (int pane = TITLE_BAR; pane <= SIDE_PANE; ++pane) {
    const Place place = Pane_Place(static_cast<Pane>(pane), lines_, columns_);
    const Pane_Style style = Style_Of(static_cast<Pane>(pane));
    layer_.Initialize(Window_Of(static_cast<Pane>(pane)), place.Line, place.Column, place.Lines, place.Columns,
                      style.Frame, style.Box);
  }
}

void Dialog_View::Draw_Frame(Pane pane) { layer_.Draw(Window_Of(pane)); }

void Dialog_View::Draw_Dialog_Skeleton() {
  // Enumeration order puts the outer frame on the screen before the panes that lie inside it.
  for (int pane = TITLE_BAR; pane <= SIDE_PANE; ++pane) Draw_Frame(static_cast<Pane>(pane));
  const window::Window_Record& outer = Window_Of(OUTER_FRAME);
  // These lines are relative to the outer frame and have to move with Pane_Place: each label uses
  // the free row above its pane. Input ends at screen row 8 and Response starts at row 10, which
  // leaves row 9 for the label.
  layer_.Put_Text(outer, 1, 1, Color_Type::GREEN, u"Input");
  layer_.Put_Text(outer, 5, 1, Color_Type::MAGENTA, u"Response");
  layer_.Put_Text(outer, 11, 1, Color_Type::YELLOW, u"Internal");
  layer_.Put_Text(outer, 17, 1, Color_Type::CYAN, u"Dialog");
  // Centred on three quarters of the width: the label has 16 characters, hence the 8. With 120
  // columns it starts at 3 * 30 - 8 = 82.
  layer_.Put_Text(outer, 5, 3 * (columns_ / 4) - 8, Color_Type::BLUE, u"Samples/Glossary");
}

void Dialog_View::Put_Escape_Text() {
  // Both texts have 15 characters, so either one fully covers the other when the flag changes.
  layer_.Put_Text(Window_Of(STATUS_PANEL), 1, 2, Color_Type::CYAN,
                  links_.Escape() ? u"one esc to quit" : u"two esc to quit");
}

void Dialog_View::Put_Status_Panel(bool recount) {
  // Without recount the panel shows the count kept in the state, which is right only while the
  // input line has not changed since.
  if (recount) state_.Word_Count = Count_Words(state_.Input_Line, max_words_.Value());
  const window::Window_Record& w = Window_Of(STATUS_PANEL);
  const auto put = [&](int line, int column, Color_Type color, std::u16string_view text) {
    layer_.Put_Text(w, line, column, color, text);
  };
  Put_Escape_Text();
  put(1, 22, Color_Type::WHITE, u" ; Alphabet");
  put(1, 33, Color_Type::RED, u" : ");
  put(1, 36, Color_Type::YELLOW, Alphabet);
  put(2, 2, Color_Type::CYAN, u"Chars max");
  put(2, 17, Color_Type::WHITE, u" : ");
  put(2, 20, Color_Type::MAGENTA, Image(columns_ - 5));
  put(2, 25, Color_Type::CYAN, u" ; word max");
  put(2, 39, Color_Type::WHITE, u" : ");
  put(2, 43, Color_Type::MAGENTA, Image(max_words_.Value()));
  put(2, 50, Color_Type::CYAN, u" ; lines max");
  put(2, 64, Color_Type::WHITE, u" : ");
  put(2, 66, Color_Type::MAGENTA, Image(Dialog_Capacity));
  put(3, 2, Color_Type::CYAN, u"Char(s) left");
  put(3, 17, Color_Type::WHITE, u" : ");
  // With 120 columns and 20 characters typed this shows 95.
  put(3, 20, Color_Type::MAGENTA, Image(columns_ - 5 - state_.Chars_Typed));
  put(3, 25, Color_Type::CYAN, u" ; Word number");
  put(3, 39, Color_Type::WHITE, u" : ");
  put(3, 43, Color_Type::MAGENTA, Image(state_.Word_Count));
  put(3, 50, Color_Type::CYAN, u" ; Lines count");
  put(3, 64, Color_Type::WHITE, u" : ");
  put(3, 66, Color_Type::MAGENTA, Image(state_.Lines_Count));
  put(3, 71, Color_Type::CYAN, u" ; Overwrite");
  put(3, 83, Color_Type::WHITE, u" : ");
  put(3, 86, Color_Type::MAGENTA, state_.Overwrite ? u"TRUE" : u"FALSE");
}

void Dialog_View::Append_Dialog_Line(std::u16string_view line) {
  Append_Line(state_.Dialog_Lines, line);
  // Taken from the set instead of being counted up, so the status panel shows what the set really
  // holds.
  state_.Lines_Count = state_.Dialog_Lines.Last();
}

void Dialog_View::Put_Dialog_Pane() {
  const Lines_Printed printed = Put_Lines(layer_, state_.Dialog_Lines, Window_Of(DIALOG), state_.Dialog_Top);
  state_.Dialog_Rows = printed.Rows;
  // Appended after the drawing, so the message appears only when the pane is drawn again.
  if (!printed.Done) Append_Dialog_Line(text::Widen(Dialog_Error));
}

// Returns a reference so that the caller scrolls whichever list is on show; each list keeps its
// own top line while the other is displayed.
std::int32_t& Dialog_View::Side_Top() { return state_.Show_Glossary ? state_.Glossary_Top : state_.Samples_Top; }

std::int32_t Dialog_View::Side_Count() const {
  return state_.Show_Glossary ? state_.Glossary_Count : state_.Samples_Count;
}

void Dialog_View::Put_Side_Pane(std::int32_t from) {
  const strings::Wide_String_Set& set = state_.Show_Glossary ? state_.Glossary_Lines : state_.Samples_Lines;
  if (!Put_Lines(layer_, set, Window_Of(SIDE_PANE), from).Done)
    Append_Dialog_Line(text::Widen(state_.Show_Glossary ? Glossary_Error : Samples_Error));
}

void Dialog_View::Load_Glossary_List() {
  const std::filesystem::path path = files::In_Start_Directory(links_.Glossary_File);
  // With no glossary file, the list and its count stay as they were and nothing is reported.
  if (!Is_Regular(path)) return;
  try {
    state_.Glossary_Count = Load_Lines(state_.Glossary_Lines, path);
  } catch (const std::exception&) {
    // A list cut at its capacity still shows what it holds.
    state_.Glossary_Count = state_.Glossary_Lines.Last();
    Append_Dialog_Line(text::Widen(Glossary_Error));
  }
}

void Dialog_View::Load_Samples_List() {
  const std::string name = links_.Samples_File();
  std::optional<std::filesystem::path> found;
  if (!name.empty()) {
    const std::filesystem::path direct = files::In_Start_Directory(name);
    const std::filesystem::path in_data = files::In_Start_Directory(std::filesystem::path("data") / name);
    // A file in the start directory wins over one of the same name in its data folder.
    if (Is_Regular(direct))
      found = direct;
    else if (Is_Regular(in_data))
      found = in_data;
  }
  if (found) {
    try {
      state_.Samples_Count = Load_Lines(state_.Samples_Lines, *found);
    } catch (const std::exception&) {
      state_.Samples_Count = state_.Samples_Lines.Last();
      Append_Dialog_Line(text::Widen(Samples_Error));
    }
  }
  // Set even when no file was found or the loading failed: it records that an attempt was made,
  // not that there are samples.
  state_.Samples_Loaded = true;
}

void Dialog_View::Load_Side_List() {
  if (state_.Show_Glossary)
    Load_Glossary_List();
  else
    Load_Samples_List();
}

void Dialog_View::Put_Input_Text() {
  layer_.Put_Text(Window_Of(INPUT), 1, 1, Color_Type::WHITE, state_.Input_Line);
}

// The empty text writes no character and serves only to place the terminal cursor. Column Cursor
// runs to length + 1, so for "abc" the value 4 puts it just after the c.
void Dialog_View::Put_Cursor() { layer_.Put_Text(Window_Of(INPUT), 1, state_.Cursor, Color_Type::WHITE, u""); }

// The cursor goes last, because drawing the frame and the text both move it.
void Dialog_View::Redraw_Input_Line() {
  Draw_Frame(INPUT);
  Put_Input_Text();
  Put_Cursor();
}

void Dialog_View::Put_Answer_Lines(Pane pane, const strings::Wide_String_Set& set) {
  Put_Lines(layer_, set, Window_Of(pane), 0);
}

std::u16string Clock_Image(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char image[64];
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give 2026-12.
  std::snprintf(image, sizeof image, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text::Widen(image);
}

void Dialog_View::Put_Clock(std::chrono::system_clock::time_point now) {
  const window::Window_Record& title = Window_Of(TITLE_BAR);
  // The clock draws while the user may be typing, so the cursor has to return to the input line.
  // The dialog lock must cover the whole sequence, or another drawing could move the cursor
  // between save and restore.
  ansi_console::Save_Cursor_Position();
  // The image has 19 characters, so starting 10 before the middle centres it: a Width of 120 gives
  // column 50.
  layer_.Put_Text(title, 1, static_cast<int>(title.Window.Width) / 2 - 10, Color_Type::YELLOW, Clock_Image(now));
  ansi_console::Restore_Cursor_Position();
}

}  // namespace vx::center::dialog_view
