#include "modes/devel/devel_editor.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <vector>

#include "center/line_dialog.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_cursor.hpp"
#include "modes/devel/devel_document.hpp"
#include "modes/devel/devel_header.hpp"
#include "modes/devel/devel_help.hpp"
#include "modes/devel/devel_highlight.hpp"

namespace vx::center {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view Press_Enter = u"Press 'enter' to continue.";
constexpr int Message_Width = 30;

bool Is_Control(char16_t c) { return c <= 31 || (c >= 127 && c <= 159); }
bool Is_High_Surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Is_Low_Surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int Visible(std::u16string_view text) { return windows_console::Visible_Length(text); }

// A document line as the view shows it: its own control characters, an
// escape among them, as stand-ins, so only the highlighter's colours pass.
strings::Wide_Text_Access Shown_Plain(const strings::Wide_Text_Access& line) {
  if (!line || !console::Needs_Stand_Ins(*line, console::Colours_Type::SHOWN)) return line;
  return strings::New_Wide_Text(console::Shown_Text(*line, console::Colours_Type::SHOWN));
}

// A line of the view as the highlighter coloured it: its characters, and for
// each the colour sequences in force before it (since the last reset).
struct Coloured_Line {
  std::u16string Text;
  std::vector<std::u16string> Colours;
};

bool Resets(std::u16string_view sequence) {
  // ESC "[m", ESC "[0m", ESC "[00;34m": every colour set before is gone.
  const std::u16string_view parameters = sequence.substr(2, sequence.size() - 3);
  const std::u16string_view first = parameters.substr(0, parameters.find(u';'));
  return first.find_first_not_of(u'0') == std::u16string_view::npos;
}

// Nothing when the line holds an escape other than a colour.
std::optional<Coloured_Line> Colours_Of(std::u16string_view view) {
  Coloured_Line line;
  std::u16string colour;
  for (std::size_t i = 0; i < view.size();) {
    if (view[i] != u'\x1b') {
      line.Text.push_back(view[i++]);
      line.Colours.push_back(colour);
      continue;
    }
    std::size_t end = i + 1;
    if (end >= view.size() || view[end] != u'[') return std::nullopt;
    ++end;
    while (end < view.size() && ((view[end] >= u'0' && view[end] <= u'9') || view[end] == u';')) ++end;
    if (end >= view.size() || view[end] != u'm') return std::nullopt;
    const std::u16string_view sequence = view.substr(i, end + 1 - i);
    if (Resets(sequence)) colour.clear();
    colour += sequence;
    i = end + 1;
  }
  return line;
}

// The edited line coloured at once from its coloured form before the edit,
// so that it never shows plain between a key and the highlighter's colours:
// the characters before and after the edit keep theirs, typed ones take the
// colour of the character before them. Plain when the old colours do not
// belong to the old text, or the line holds control characters of its own.
strings::Wide_Text_Access Recoloured(const strings::Wide_Text_Access& old_view, const strings::Wide_Text_Access& old_line,
                                     const strings::Wide_Text_Access& line) {
  strings::Wide_Text_Access plain = Shown_Plain(line);
  if (!old_view || !old_line || !line || plain != line || old_view == old_line) return plain;
  const std::optional<Coloured_Line> old = Colours_Of(*old_view);
  if (!old || old->Text != *old_line) return plain;
  const std::u16string_view before = *old_line;
  const std::u16string_view after = *line;
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  static const std::u16string none;
  const auto colour_at = [&](std::size_t i) -> const std::u16string& {
    if (i < prefix) return old->Colours[i];
    if (i >= after.size() - suffix) return old->Colours[i - after.size() + before.size()];
    if (prefix > 0) return old->Colours[prefix - 1];
    if (suffix > 0) return old->Colours[before.size() - suffix];
    return none;
  };
  std::u16string coloured;
  std::u16string current;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::u16string& colour = colour_at(i);
    if (colour != current) {
      coloured += colour.empty() ? std::u16string(u"\x1b[m") : colour;
      current = colour;
    }
    coloured.push_back(after[i]);
  }
  if (!current.empty()) coloured += u"\x1b[m";
  return strings::New_Wide_Text(std::move(coloured));
}

// "y", "o" (oui) in either case, or any answer that starts with one.
bool Is_Yes(std::u16string_view answer) {
  if (answer.empty()) return false;
  const char16_t upper = static_cast<char16_t>(answer.front() & ~0x20);
  return upper == u'Y' || upper == u'O';
}

std::u16string_view Without_Trailing_Blanks(std::u16string_view line) {
  while (!line.empty() && line.back() == u' ') line.remove_suffix(1);
  return line;
}

// Columns of a document line as the view shows it: its own control
// characters, an escape among them, as the stand-ins that take their cells.
int Shown_Columns(std::u16string_view line) { return console::Shown_Columns(line, console::Colours_Type::SHOWN); }

bool Shown_On_One_Row(std::u16string_view trimmed, int width, int height) {
  const int visible = Shown_Columns(trimmed);
  return visible == 0 || static_cast<long long>(visible) >= static_cast<long long>(width) * height;
}

// Where the line printer stands in rows of Width columns: the row (from 0)
// and the columns used on it.
struct Wrap_Point {
  int Row = 0;
  int Used = 0;
};

// A unit of Columns that does not fit after others opens the next row.
void Break_Before(Wrap_Point& at, int columns, int width) {
  if (columns > 0 && at.Used > 0 && at.Used + columns > width) {
    ++at.Row;
    at.Used = 0;
  }
}

// Walks the characters of a document line before End as the line printer
// wraps the line's shown form (stand-ins cut like any text) in rows of Width
// columns, calling Visit(position, place) with the cell each character's
// first unit lands on; Visit returns false to stop. Returns the place after.
template <typename Visit>
Wrap_Point Walk(std::u16string_view line, std::size_t end, int width, Visit visit) {
  Wrap_Point at;
  // A TAB's blanks reach the tab stop counted from the line's start.
  int column = 0;
  for (std::size_t i = 0; i < end;) {
    const console::Shown_Unit whole = console::Unit_At(line, i, console::Colours_Type::SHOWN, column);
    const std::size_t length = whole.Length;
    column += whole.Columns;
    const std::u16string shown =
        line[i] == u'\t' ? std::u16string(static_cast<std::size_t>(whole.Columns), u' ')
                          : console::Shown_Text(line.substr(i, length), console::Colours_Type::SHOWN);
    for (std::size_t j = 0; j < shown.size();) {
      const console::Shown_Unit unit = console::Unit_At(shown, j, console::Colours_Type::KEPT);
      Break_Before(at, unit.Columns, width);
      if (j == 0 && !visit(i, at)) return at;
      at.Used += unit.Columns;
      j += unit.Length;
    }
    i += length;
  }
  return at;
}

// Rows a line takes as the line printer shows it in rows of Width columns:
// blank lines and lines longer than the whole window take one.
int Rows_Shown(std::u16string_view line, int width, int height) {
  const std::u16string_view trimmed = Without_Trailing_Blanks(line);
  if (Shown_On_One_Row(trimmed, width, height)) return 1;
  return Walk(trimmed, trimmed.size(), width, [](std::size_t, const Wrap_Point&) { return true; }).Row + 1;
}

// The row in the line (from 0) and the column (from 1) of a cursor after
// Position characters, where the printer puts the character it stands on;
// after a full last row the cursor stays on that row, one column past it.
struct Text_Place {
  int Row;
  int Column;
};
Text_Place Place_In_Line(std::u16string_view line, std::size_t position, int width, int height) {
  position = std::min(position, line.size());
  if (Shown_On_One_Row(Without_Trailing_Blanks(line), width, height))
    return {0, std::min(Shown_Columns(line.substr(0, position)), width) + 1};
  std::optional<Wrap_Point> under;
  const Wrap_Point after = Walk(line, line.size(), width, [&](std::size_t i, const Wrap_Point& at) {
    if (i == position) under = at;
    return i < position;
  });
  const Wrap_Point at = under.value_or(after);
  return {at.Row, at.Used + 1};
}

// The character a cursor at Position goes to one row up (Rows -1) or down
// (+1) inside a wrapped line: the last one on that row that starts at or
// before the cursor's column, or the line's end when it is on that row and
// no further; nothing when the line has no such row.
std::optional<std::size_t> Position_On_Row(std::u16string_view line, std::size_t position, int width, int height,
                                           int rows) {
  if (Shown_On_One_Row(Without_Trailing_Blanks(line), width, height)) return std::nullopt;
  const Text_Place here = Place_In_Line(line, position, width, height);
  const int row = here.Row + rows;
  if (row < 0) return std::nullopt;
  std::optional<std::size_t> found;
  const Wrap_Point end = Walk(line, line.size(), width, [&](std::size_t i, const Wrap_Point& at) {
    if (at.Row == row && (!found || at.Used + 1 <= here.Column)) found = i;
    return at.Row <= row;
  });
  if (end.Row == row && end.Used + 1 <= here.Column) found = line.size();
  return found;
}

// Why a new file at Path could not be written, or nothing when it can.
std::u16string Unwritable_Directory(const fs::path& path) {
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(directory, error)) return u"New document : directory not found.";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return u"New document : directory not writable.";
  return {};
}

}  // namespace

std::u16string_view State_Label(Editor_State_Type state) {
  switch (state) {
    case Editor_State_Type::DOCUMENT_STATE:
      return u"Is Document mode";
    case Editor_State_Type::SEARCH_STATE:
      return u"Is Search mode  ";
    case Editor_State_Type::COMMAND_STATE:
      break;
  }
  return u"Is Command mode ";
}

std::u16string Console_Line_Dialogs::Get_Dialog_Line(std::u16string_view title, std::u16string_view prompt,
                                                     int maximum, int line, int column) {
  return center::Get_Dialog_Line(layer_, title, prompt, maximum, line, column);
}

std::u16string Console_Line_Dialogs::Get_Masked_Line(std::u16string_view title, std::u16string_view prompt,
                                                     int maximum, int line, int column, bool visible) {
  return center::Get_Masked_Line(layer_, title, prompt, maximum, line, column, visible);
}

void Console_Line_Dialogs::Show_Message(std::u16string_view title, std::u16string_view prompt, int maximum,
                                        int line, int column) {
  center::Show_Dialog(layer_, title, prompt, maximum, line, column);
}

// The screen lock of the host for the life of the object.
class Devel_Editor::Screen_Hold {
 public:
  explicit Screen_Hold(Editor_Host* host) : host_(host) {
    if (host_ != nullptr) host_->Seize();
  }
  Screen_Hold(const Screen_Hold&) = delete;
  Screen_Hold& operator=(const Screen_Hold&) = delete;
  ~Screen_Hold() {
    if (host_ != nullptr) host_->Release();
  }

 private:
  Editor_Host* host_;
};

Devel_Editor::Devel_Editor(const window::Window& layer, Editor_Services services, int line_capacity)
    : layer_(layer),
      services_(std::move(services)),
      screen_lines_(layer.Windows().Screen_Lines()),
      screen_columns_(layer.Windows().Screen_Columns()),
      text_width_(std::max(1, screen_columns_ / 2 - 5)),
      text_height_(std::max(1, ((screen_lines_ - 19) / 8) * 5 - 3)),
      document_lines_((errors::Require_In_Range(line_capacity >= Document_Help_Lines, "line capacity below 27"),
                       line_capacity)),
      view_lines_(line_capacity),
      highlighter_(services_.Highlight) {
  const int frame_lines = 5 * ((screen_lines_ - 19) / 8);
  try {
    window::Window_Record frame;
    layer_.Initialize(frame, 8, 2, frame_lines, screen_columns_ / 2 - 2, window::Color_Type::WHITE,
                      window::Color_Type::RED);
    text_frame_ = frame;
  } catch (const errors::Range_Error&) {
    // A screen too small for the devel frames: the text window stays undrawn.
  }
  Document_Help(Logname(), document_lines_);
}

// --- keys ---------------------------------------------------------------

void Devel_Editor::Key(char16_t key) {
  if (!Is_Control(key)) {
    Insert(key);
    return;
  }
  switch (key) {
    case 9:
      Tab();
      return;
    case 10:
      Enter();
      return;
    case 12:
      Refresh_Screen();
      return;
    case 14:
      New_File();
      return;
    case 15:
      Open_File();
      return;
    case 127:
      Backspace();
      return;
    default:
      Commit();
      return;
  }
}

void Devel_Editor::Refuse() {
  Bell();
  Commit();
}

void Devel_Editor::Show_Edit() {
  Take_Line();
  Place_Cursor();
  Commit();
}

void Devel_Editor::Insert(char16_t key) {
  std::u16string line = Line_At(cursor_.Current_Line);
  int position = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(line.size()));
  // A pair of surrogates goes in whole or not at all.
  const int room = Is_High_Surrogate(key) ? Max_Line_Length - 1 : Max_Line_Length;
  if (line.empty()) {
    line.assign(1, key);
    position = 1;
  } else if (static_cast<int>(line.size()) >= room) {
    Refuse();
    return;
  } else if (position == static_cast<int>(line.size())) {
    line.push_back(key);
    ++position;
  } else if (overwrite_ && !(Is_Low_Surrogate(key) && position > 0 &&
                               Is_High_Surrogate(line[static_cast<std::size_t>(position - 1)]))) {
    // The second half of a typed pair joins the first; a pair overwritten goes whole.
    const bool pair = position + 1 < static_cast<int>(line.size()) &&
                      Is_High_Surrogate(line[static_cast<std::size_t>(position)]) &&
                      Is_Low_Surrogate(line[static_cast<std::size_t>(position + 1)]);
    line.replace(static_cast<std::size_t>(position), pair ? 2 : 1, 1, key);
    ++position;
  } else {
    line.insert(static_cast<std::size_t>(position), 1, key);
    ++position;
  }
  {
    const std::lock_guard edit(lines_mutex_);
    Store_Line(cursor_.Current_Line, std::move(line));
  }
  cursor_.Line_Cursor = position;
  Show_Edit();
}

void Devel_Editor::Tab() {
  std::u16string line = Line_At(cursor_.Current_Line);
  if (!document_open_ || static_cast<int>(line.size()) + 3 > Max_Line_Length) {
    Refuse();
    return;
  }
  const int position = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(line.size()));
  line.insert(static_cast<std::size_t>(position), 3, u' ');
  {
    const std::lock_guard edit(lines_mutex_);
    Store_Line(cursor_.Current_Line, std::move(line));
  }
  cursor_.Line_Cursor = position + 3;
  Show_Edit();
}

void Devel_Editor::Enter() {
  if (document_lines_.Last() >= document_lines_.N ||
      (cursor_.Current_Line > document_lines_.Last() && document_lines_.Last() + 2 > document_lines_.N)) {
    Refuse();
    return;
  }
  std::u16string line = Line_At(cursor_.Current_Line);
  const int position = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(line.size()));
  std::u16string rest = line.substr(static_cast<std::size_t>(position));
  line.resize(static_cast<std::size_t>(position));
  {
    const std::lock_guard edit(lines_mutex_);
    Store_Line(cursor_.Current_Line, std::move(line));
    Insert_Line_After(cursor_.Current_Line, std::move(rest));
  }
  ++cursor_.Current_Line;
  cursor_.Line_Cursor = 0;
  Show_Edit();
}

void Devel_Editor::Backspace() {
  if (cursor_.Current_Line < 1 || cursor_.Current_Line > document_lines_.Last()) {
    Commit();
    return;
  }
  std::u16string line = Line_At(cursor_.Current_Line);
  int position = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(line.size()));
  if (position == 0) {
    if (cursor_.Current_Line <= 1) {
      Refuse();
      return;
    }
    const std::u16string previous = Line_At(cursor_.Current_Line - 1);
    if (!overwrite_) {
      // Joined to the end of the previous line, as long as it stays a line.
      if (previous.size() + line.size() > static_cast<std::size_t>(Max_Line_Length)) {
        Refuse();
        return;
      }
      const std::lock_guard edit(lines_mutex_);
      Store_Line(cursor_.Current_Line - 1, previous + line);
      Remove_Line(cursor_.Current_Line);
    }
    --cursor_.Current_Line;
    cursor_.Line_Cursor = static_cast<int>(previous.size());
  } else {
    const bool pair = position >= 2 && Is_Low_Surrogate(line[static_cast<std::size_t>(position - 1)]) &&
                      Is_High_Surrogate(line[static_cast<std::size_t>(position - 2)]);
    const int width = pair ? 2 : 1;
    if (overwrite_) line.replace(static_cast<std::size_t>(position - width), static_cast<std::size_t>(width), u" ");
    else line.erase(static_cast<std::size_t>(position - width), static_cast<std::size_t>(width));
    position -= width;
    {
      const std::lock_guard edit(lines_mutex_);
      Store_Line(cursor_.Current_Line, std::move(line));
    }
    cursor_.Line_Cursor = position;
  }
  Show_Edit();
}

void Devel_Editor::Key_Down() {
  if (cursor_.Current_Line < document_lines_.Last()) {
    ++cursor_.Current_Line;
    cursor_.Line_Cursor = 0;
  } else {
    // On the last line the cursor goes one row down inside a wrapped line.
    Take_Line();
    if (const std::optional<int> below = Cursor_A_Row_Away(1))
      cursor_.Line_Cursor = *below;
    else
      Bell();
  }
  Take_Line();
  Place_Cursor();
  After_Move(true);
}

void Devel_Editor::Key_Right() {
  const std::u16string line = Line_At(cursor_.Current_Line);
  const int size = static_cast<int>(line.size());
  const int position = std::clamp(cursor_.Line_Cursor, 0, size);
  if (position < size) {
    const bool pair = position + 1 < size && Is_High_Surrogate(line[static_cast<std::size_t>(position)]) &&
                      Is_Low_Surrogate(line[static_cast<std::size_t>(position + 1)]);
    cursor_.Line_Cursor = position + (pair ? 2 : 1);
  } else if (cursor_.Current_Line < document_lines_.Last()) {
    ++cursor_.Current_Line;
    cursor_.Line_Cursor = 0;
  } else {
    Bell();
  }
  Take_Line();
  Place_Cursor();
  After_Move(true);
}

void Devel_Editor::Key_Left() {
  cursor_.Line_Cursor = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(cursor_.Line_Text.size()));
  if (cursor_.Line_Cursor > 0) {
    // Within the line the step is one character back, whatever cells it takes.
    const std::u16string_view line = cursor_.Line_Text;
    const auto position = static_cast<std::size_t>(cursor_.Line_Cursor);
    const bool pair = position >= 2 && Is_Low_Surrogate(line[position - 1]) && Is_High_Surrogate(line[position - 2]);
    cursor_.Line_Cursor -= pair ? 2 : 1;
  } else {
    const Cursor_Place place = Locate_Cursor(document_lines_, cursor_.Top_Line, cursor_.Current_Line, 0,
                                             cursor_.Cursor_Row, 1, text_height_, text_width_);
    if (place.Bell) {
      Bell();
    } else {
      cursor_.Top_Line = std::max(0, place.Top);
      cursor_.Current_Line = std::max(1, place.Index);
      // From a line's start the cursor goes to the end of the line above.
      cursor_.Line_Cursor = static_cast<int>(Line_At(cursor_.Current_Line).size());
    }
  }
  Take_Line();
  Place_Cursor();
  After_Move(true);
}

void Devel_Editor::Key_Home() {
  cursor_.Line_Cursor = 0;
  Take_Line();
  Place_Cursor();
  After_Move(false);
}

void Devel_Editor::After_Move(bool save_cursor) {
  {
    const Screen_Hold hold(services_.Host);
    const console::Output_Batch batch;
    if (save_cursor) ansi_console::Save_Cursor_Position();
    Redraw_Text();
    if (save_cursor) ansi_console::Restore_Cursor_Position();
    if (services_.Host != nullptr) services_.Host->Cursor_Changed(*this);
  }
  if (services_.Host != nullptr) services_.Host->Refresh_Helpers();
}

void Devel_Editor::Refresh_Screen() {
  Clear_Screen();
  {
    const Screen_Hold hold(services_.Host);
    const console::Output_Batch batch;
    ansi_console::Save_Cursor_Position();
    if (services_.Host != nullptr) services_.Host->Draw_Screen(*this);
    Show_Text();
    ansi_console::Restore_Cursor_Position();
  }
  if (services_.Host != nullptr) services_.Host->Refresh_Helpers();
  Commit();
}

// --- states -------------------------------------------------------------

void Devel_Editor::Enter_State(Editor_State_Type state) {
  state_ = state;
  if (!document_) return;
  if (state == Editor_State_Type::DOCUMENT_STATE) {
    if (document_open_ && document_->Name && !document_->Name->empty()) document_->Opened = true;
  } else {
    document_->Opened = false;
  }
}

// --- commit and drawing -------------------------------------------------

bool Devel_Editor::File_Holds(std::uint64_t revision) const {
  return saved_revision_ == revision || (revision != 0 && writer_.Saved_Revision() == revision);
}

bool Devel_Editor::Unsaved() const {
  return document_open_ && !File_Holds(revision_) && revision_ != fresh_revision_;
}

void Devel_Editor::Submit_If_Changed(bool retry) {
  if (!document_open_ || !document_ || !document_->Opened) return;
  // The panel's size is the one of the lines handed to the writer (or that
  // it took already).
  document_->Size = Text_Size();
  if (read_only_ || File_Holds(revision_)) return;
  if (submitted_revision_ == revision_ && !retry) return;
  // The writer copies the lines when its write starts: a key copies nothing.
  writer_.Submit([this] { return Copy_Document(); });
  submitted_revision_ = revision_;
  retry_ = false;
}

std::int32_t Devel_Editor::Text_Size() {
  // Counted once for lines read or made whole, then kept by each edit.
  if (!text_size_) text_size_ = center::Text_Size(document_lines_);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(*text_size_, 0, INT32_MAX));
}

Document_Copy Devel_Editor::Copy_Document() const {
  const std::lock_guard lock(lines_mutex_);
  // Only the lines there are, not the set's whole capacity.
  const int last = document_lines_.Last();
  auto lines = std::make_shared<strings::Wide_String_Set>(last);
  std::copy(document_lines_.Items.begin(), document_lines_.Items.begin() + last, lines->Items.begin());
  lines->Set_Last(last);
  return Document_Copy{document_path_, std::move(lines), revision_};
}

std::optional<std::u16string> Devel_Editor::New_Failure() {
  if (writer_.Busy()) return std::nullopt;
  Save_Outcome last = writer_.Last();
  // Only the newest write counts: a later one that went well makes it moot.
  // (A write copies the lines when it starts: it may hold a newer revision
  // than the last one handed over.)
  if (!last.Failure || !submitted_revision_ || last.Revision < *submitted_revision_ ||
      last.Revision == reported_failure_)
    return std::nullopt;
  reported_failure_ = last.Revision;
  return std::move(last.Failure);
}

void Devel_Editor::Report_Failure() {
  const std::optional<std::u16string> failure = New_Failure();
  if (!failure) return;
  // The lines stay in memory and the next key writes them again.
  retry_ = true;
  if (services_.Host != nullptr) services_.Host->Pause_Helpers();
  Message_Box(*failure, screen_lines_ / 2 - 1);
  After_Dialog();
}

void Devel_Editor::Commit(bool save) {
  if (save) Submit_If_Changed(retry_);
  Report_Failure();
  // A paste: the keys after this one are there already, the last one draws.
  if (services_.Host != nullptr && services_.Host->Keys_Waiting()) {
    drawing_due_ = true;
    drawn_top_.reset();
    return;
  }
  Draw_Commit();
}

void Devel_Editor::Draw_Due() {
  if (drawing_due_) Draw_Commit();
}

void Devel_Editor::Draw_Commit() {
  drawing_due_ = false;
  {
    const Screen_Hold hold(services_.Host);
    const console::Output_Batch batch;
    ansi_console::Save_Cursor_Position();
    if (services_.Host != nullptr) services_.Host->Draw_Document_Panel(*this);
    marked_ = Save_Failed();
    if (!Redraw_Edited_Row()) Show_Text();
    ansi_console::Restore_Cursor_Position();
    if (services_.Host != nullptr) services_.Host->Cursor_Changed(*this);
  }
  if (services_.Host != nullptr) services_.Host->Refresh_Helpers();
}

bool Devel_Editor::One_Row(const strings::Wide_Text_Access& line) const {
  // The line printer gives a line of at most the row's columns one row, and
  // an empty one a blank row.
  return !line || Visible(Without_Trailing_Blanks(*line)) <= static_cast<int>(text_frame_->Window.Width) - 3;
}

bool Devel_Editor::Redraw_Edited_Row() {
  const std::optional<int> edited = std::exchange(edited_line_, std::nullopt);
  if (!edited || !text_frame_ || drawn_top_ != cursor_.Top_Line || !edited_was_one_row_ || !Showing_Document() ||
      !view_valid_)
    return false;
  const int index = *edited;
  const int top = cursor_.Top_Line;
  const int height = std::max(1, static_cast<int>(text_frame_->Window.Height) - 2);
  const int row = index - top;  // every line above takes one row, as checked below
  if (row < 1 || row > height || index > view_lines_.Last() || !One_Row(view_lines_.Items[index])) return false;
  for (int i = top + 1; i < index; ++i)
    if (!One_Row(view_lines_.Items[i])) return false;
  // The window moved down to the edited row, as high as before: the printer
  // cuts the line as it does in the whole window.
  window::Window_Record frame = *text_frame_;
  frame.Window.Line += row - 1;
  strings::Wide_String_Set one(1);
  one.Items[1] = view_lines_.Items[index];
  one.Set_Last(1);
  try {
    // The row blanked between the borders, as drawing the window does.
    const int inside = static_cast<int>(frame.Window.Width) - 2;
    if (inside > 0)
      layer_.Put_Text(frame, 1, 1, window::Color_Type::WHITE, std::u16string(static_cast<std::size_t>(inside), u' '));
  } catch (const std::exception&) {
    return false;
  }
  const Lines_Printed printed = Print_Lines(one, frame, 0);
  return printed.Done && printed.Rows == 1;
}

bool Devel_Editor::Showing_Document() const {
  return document_open_ && document_ && document_->Name && !document_->Name->empty();
}

bool Devel_Editor::Highlight_Due() const {
  if (!Showing_Document() || !view_valid_) return false;
  if (highlight_revision_ != revision_) return true;
  // The view moved past the coloured lines.
  const int first = cursor_.Top_Line + 1;
  const int last = std::min(document_lines_.Last(), cursor_.Top_Line + text_height_);
  return first <= last && (first < highlight_first_ || last > highlight_last_);
}

std::pair<int, int> Devel_Editor::Highlight_Range() const {
  // A comment or a string opened up to a margin above the view comes out
  // right; a screen below is ready for the moves down.
  const int first = std::max(1, cursor_.Top_Line + 1 - Highlight_Margin);
  const int last = std::min(document_lines_.Last(), cursor_.Top_Line + 2 * text_height_);
  return {first, last};
}

void Devel_Editor::Request_Highlight() {
  const auto [first, last] = Highlight_Range();
  auto lines = std::make_shared<strings::Wide_String_Set>(std::max(0, last - first + 1));
  for (int i = first; i <= last; ++i) lines->Items[i - first + 1] = document_lines_.Items[i];
  lines->Set_Last(std::max(0, last - first + 1));
  highlighter_.Request(Highlight_Excerpt{files::Link_Target(document_path_), std::move(lines), first}, revision_);
}

void Devel_Editor::Reset_View() {
  view_lines_.Set_Free();
  for (int i = 1; i <= document_lines_.Last(); ++i) view_lines_.Items[i] = Shown_Plain(document_lines_.Items[i]);
  view_lines_.Set_Last(document_lines_.Last());
  view_valid_ = true;
}

void Devel_Editor::Apply_Highlight(const Highlighted& result) {
  // A run that ended after another key would put back what was edited since.
  if (result.Revision != revision_ || !Showing_Document()) return;
  if (!view_valid_) Reset_View();
  const int last = std::min(document_lines_.Last(), result.First + result.Count - 1);
  for (int i = std::max(1, result.First); i <= last; ++i) {
    const int item = i - result.First + 1;
    const strings::Wide_Text_Access& line = document_lines_.Items[i];
    strings::Wide_Text_Access plain = Shown_Plain(line);
    // Only the highlighter's colours may pass: a line whose text holds
    // control characters of its own is shown plain, whatever it made of it.
    if (result.Lines && item <= result.Lines->Last() && result.Lines->Items[item] && plain == line)
      view_lines_.Items[i] = result.Lines->Items[item];
    else
      view_lines_.Items[i] = std::move(plain);
  }
  highlight_revision_ = revision_;
  highlight_first_ = result.First;
  highlight_last_ = result.First + result.Count - 1;
  const Screen_Hold hold(services_.Host);
  const console::Output_Batch batch;
  ansi_console::Save_Cursor_Position();
  Redraw_Text();
  ansi_console::Restore_Cursor_Position();
}

bool Devel_Editor::Idle() {
  // A failed write is shown at once, in a box only drawn: reading the
  // keyboard here would race the console's reader; the next key answers it.
  if (std::optional<std::u16string> failure = New_Failure()) Show_Failure_At_Once(*failure);
  // The box owns the screen until the next key.
  if (failure_box_) return false;
  if (Save_Failed() != marked_) {
    const Screen_Hold hold(services_.Host);
    const console::Output_Batch batch;
    ansi_console::Save_Cursor_Position();
    if (services_.Host != nullptr) services_.Host->Draw_Document_Panel(*this);
    marked_ = Save_Failed();
    ansi_console::Restore_Cursor_Position();
  }
  if (std::optional<Highlighted> result = highlighter_.Take()) Apply_Highlight(*result);
  if (Highlight_Due() && !highlighter_.Running()) Request_Highlight();
  return writer_.Busy() || highlighter_.Running() || Highlight_Due();
}

void Devel_Editor::Finish_Saves() { writer_.Drain(); }

bool Devel_Editor::Save_Failed() const {
  return document_open_ && !File_Holds(revision_) && !writer_.Busy() && writer_.Last().Failure.has_value();
}

std::optional<std::u16string> Devel_Editor::Not_Saved() const {
  if (!Unsaved()) return std::nullopt;
  std::u16string line = text::Widen(Path_Image(files::Link_Target(document_path_)));
  const Save_Outcome last = writer_.Last();
  if (!last.Reason.empty()) line += u" (" + last.Reason + u")";
  return line;
}

bool Devel_Editor::Retry_Save() {
  writer_.Drain();
  if (!Unsaved()) return true;
  // Whatever the state: the lines are written, not the panel's flags.
  writer_.Submit([this] { return Copy_Document(); });
  submitted_revision_ = revision_;
  retry_ = false;
  const Save_Outcome outcome = writer_.Drain();
  // Said here already: the next key need not say it again.
  reported_failure_ = outcome.Revision;
  return !Unsaved();
}

void Devel_Editor::Confirm_Leaving() {
  failure_box_.reset();
  writer_.Drain();
  if (services_.Dialogs == nullptr) return;
  constexpr std::u16string_view prompt = u"Retry ? (y/o or n) : ";
  while (const std::optional<std::u16string> line = Not_Saved()) {
    const std::u16string title = u"Not saved : " + *line;
    // Wide enough for the title, as wide as the screen at most.
    const int room = std::max(1, screen_columns_ - static_cast<int>(prompt.size()) - 9);
    const int width = std::clamp(static_cast<int>(title.size()) + 4 - static_cast<int>(prompt.size()) - 7, 10, room);
    std::u16string answer;
    try {
      Clear_Screen();
      answer = Ask(std::u16string_view(title).substr(0, static_cast<std::size_t>(width + prompt.size() + 5)), prompt,
                   width);
    } catch (const std::exception&) {
      break;  // Esc, or no keyboard left: the user goes on
    }
    if (!Is_Yes(answer)) break;
    Retry_Save();
  }
  Clear_Screen();
}

void Devel_Editor::Show_Failure_At_Once(const std::u16string& failure) {
  // The lines stay in memory and the next key writes them again.
  retry_ = true;
  if (services_.Dialogs == nullptr) return;
  if (services_.Host != nullptr) services_.Host->Pause_Helpers();
  const Screen_Hold hold(services_.Host);
  const console::Output_Batch batch;
  Message_Box(failure, screen_lines_ / 2 - 1, false);
  failure_box_ = failure;
}

void Devel_Editor::Answer_Failure_Box(char16_t key) {
  if (!failure_box_) return;
  const std::u16string failure = std::move(*failure_box_);
  failure_box_.reset();
  // Any other key is typed into the box, which waits for Enter as it would have.
  if (key != 10) Message_Box(failure, screen_lines_ / 2 - 1);
  After_Dialog();
  Commit(false);
}

void Devel_Editor::Settle() {
  // Each round either ends a run or starts one for the current lines.
  for (int round = 0; round < 4; ++round) {
    writer_.Drain();
    highlighter_.Wait();
    Report_Failure();
    if (!Idle()) return;
  }
}

void Devel_Editor::Show_Text() {
  if (Showing_Document()) {
    if (!view_valid_) Reset_View();
  } else {
    {
      const std::lock_guard edit(lines_mutex_);
      Document_Help(Logname(), document_lines_);
      text_size_.reset();
    }
    view_valid_ = false;
    highlight_revision_.reset();
  }
  Redraw_Text();
}

void Devel_Editor::Redraw_Text() {
  drawn_top_.reset();
  edited_line_.reset();
  if (!text_frame_) return;
  const bool showing_document = Showing_Document();
  try {
    layer_.Draw(*text_frame_);
  } catch (const std::exception&) {
    return;
  }
  shown_lines_ = 0;
  const strings::Wide_String_Set& lines = showing_document ? view_lines_ : document_lines_;
  const Lines_Printed printed = Print_Lines(lines, *text_frame_, cursor_.Top_Line);
  shown_lines_ = printed.Rows;
  if (showing_document && printed.Done) drawn_top_ = cursor_.Top_Line;
}

Lines_Printed Devel_Editor::Print_Lines(const strings::Wide_String_Set& lines, const window::Window_Record& frame,
                                        int from) {
  try {
    // The colours in these lines are the highlighter's or the program's own.
    return services_.Put_Lines ? services_.Put_Lines(lines, frame, from)
                               : Put_Lines(layer_, lines, frame, from, console::Colours_Type::KEPT);
  } catch (const std::exception&) {
    // What was printed stays; the rest of the screen is still drawn.
    return {false, 0};
  }
}

// --- New and Open -------------------------------------------------------

void Devel_Editor::Clear_Screen() {
  ansi_console::Clear_Screen();
  drawn_top_.reset();
}

void Devel_Editor::Message_Box(std::u16string_view message, int line, bool wait) {
  Clear_Screen();
  if (services_.Dialogs == nullptr) return;
  // Wide enough for the message on its title line.
  const int maximum = std::max(Message_Width, static_cast<int>(message.size()) - static_cast<int>(Press_Enter.size()));
  const int column = std::max(1, screen_columns_ / 2 - maximum / 2);
  try {
    if (wait)
      services_.Dialogs->Get_Masked_Line(message, Press_Enter, maximum, std::max(1, line), column, false);
    else
      services_.Dialogs->Show_Message(message, Press_Enter, maximum, std::max(1, line), column);
  } catch (const std::exception&) {
    // Giving up the box, or a screen that cannot show it, is as good as reading it.
  }
}

void Devel_Editor::After_Dialog() {
  Clear_Screen();
  try {
    const Screen_Hold hold(services_.Host);
    const console::Output_Batch batch;
    if (services_.Host != nullptr) services_.Host->Draw_Screen(*this);
    marked_ = Save_Failed();
  } catch (const std::exception&) {
    // A screen that failed to draw must not leave the helper threads paused.
  }
  if (services_.Host != nullptr) services_.Host->Resume_Helpers();
}

bool Devel_Editor::Keep_Unsaved_Lines() {
  // The writer copies the lines it writes: it is done before they are replaced.
  writer_.Drain();
  if (!Unsaved()) return false;
  // One more try before the lines are kept.
  Submit_If_Changed(true);
  writer_.Drain();
  if (!Unsaved()) return false;
  const Save_Outcome last = writer_.Last();
  reported_failure_ = last.Revision;
  Message_Box(last.Failure ? *last.Failure : u"Save document : document not saved.", screen_lines_ / 2 - 1);
  return true;
}

bool Devel_Editor::Begin_File_Dialog() {
  if (services_.Host != nullptr) services_.Host->Pause_Helpers();
  Clear_Screen();
  if (services_.Dialogs != nullptr && !Keep_Unsaved_Lines()) return true;
  After_Dialog();
  Commit(false);
  return false;
}

std::u16string Devel_Editor::Ask(std::u16string_view title, std::u16string_view prompt, int width) {
  std::u16string answer = services_.Dialogs->Get_Dialog_Line(
      title, prompt, width, std::max(1, screen_lines_ / 2 - 2), std::max(1, screen_columns_ / 2 - width / 2));
  Clear_Screen();
  return answer;
}

void Devel_Editor::New_File() {
  if (!Begin_File_Dialog()) return;
  try {
    const std::u16string name = Ask(u"New file", u"Filename : ", 80);
    const fs::path path = center::Document_Path(Working_Directory(), name);
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found) {
      Message_Box(u"New document : file already exists.", screen_lines_ / 2 - 1);
    } else if (const std::u16string refused = Unwritable_Directory(path); !refused.empty()) {
      // Said now, before the questions: every save of this name would fail.
      Message_Box(refused, screen_lines_ / 2 - 1);
    } else {
      const bool licence = Is_Yes(Ask(u"License", u"Include the Gnu Public Licence ? (y/o or n) : ", 50));
      const std::u16string description = licence ? Ask(u"Descrption", u"Descr : ", 80) : std::u16string();
      const std::u16string version = Ask(u"Version", u"Version : ", 20);
      const std::lock_guard edit(lines_mutex_);
      document_ = Write_New_File_Header(Logname(), document_lines_, name, version, licence, description, Now());
      text_size_.reset();
      document_->Path = strings::New_Text(Path_Image(path));
      document_->Owner = strings::New_Text(Logname());
      document_path_ = path;
      document_open_ = true;
      read_only_ = false;
      // The typing starts on an empty line after the header, never in it.
      if (document_lines_.Last() < document_lines_.N) {
        document_lines_.Items[document_lines_.Last() + 1] = strings::New_Wide_Text(u"");
        document_lines_.Set_Last(document_lines_.Last() + 1);
      }
      ++revision_;
      fresh_revision_ = revision_;
      saved_revision_.reset();
      view_valid_ = false;
      highlight_revision_.reset();
      cursor_ = Document_Cursor{};
      cursor_.Current_Line = document_lines_.Last();
      Take_Line();
      Place_Cursor();
      state_ = Editor_State_Type::DOCUMENT_STATE;
    }
  } catch (const std::exception&) {
    // Given up (or a dialog the screen cannot show): the current document stays as it was.
  }
  After_Dialog();
  Commit();
}

void Devel_Editor::Open_File() {
  if (!Begin_File_Dialog()) return;
  std::u16string name;
  try {
    name = Ask(u"Open file", u"Filename : ", 80);
  } catch (const std::exception&) {
    After_Dialog();
    Commit();
    return;
  }
  // The previous document is let go before the new one is read.
  document_.reset();
  document_open_ = false;
  read_only_ = false;
  view_valid_ = false;
  highlight_revision_.reset();
  fresh_revision_ = revision_ + 1;
  saved_revision_.reset();
  cursor_ = Document_Cursor{};
  const fs::path path = center::Document_Path(Working_Directory(), name);
  std::optional<Open_Refusal> failure;
  {
    const std::lock_guard edit(lines_mutex_);
    document_path_.clear();
    ++revision_;
    failure = Load_Document(path, document_lines_, Max_Line_Length);
    text_size_.reset();
    if (!failure) document_path_ = path;
  }
  if (failure) {
    Message_Box(Open_Failure_Message(*failure, document_lines_.N, Max_Line_Length), screen_lines_ / 2 - 1);
  } else {
    document_ = Opened_Descriptor(name, path, document_lines_, Now());
    document_open_ = true;
    // What was read is what the file holds: the commit below writes nothing.
    saved_revision_ = revision_;
    read_only_ = files::Read_Only(path);
    if (read_only_)
      Message_Box(u"Open file : " + console::Outside_Reading(path.filename().string()) +
                      u" is read-only: changes are not saved.",
                  screen_lines_ / 2 - 1);
  }
  Take_Line();
  Place_Cursor();
  state_ = Editor_State_Type::DOCUMENT_STATE;
  After_Dialog();
  Commit();
}

// --- lines and cursor ---------------------------------------------------

std::u16string Devel_Editor::Line_At(int index) const {
  if (index < 1 || index > document_lines_.Last() || !document_lines_.Items[index]) return {};
  return *document_lines_.Items[index];
}

void Devel_Editor::Store_Line(int index, std::u16string text) {
  // A line typed just after the last one is appended.
  if (index > document_lines_.Last()) index = document_lines_.Last() + 1;
  if (index > document_lines_.N) return;
  const bool follow = view_valid_ && view_lines_.Last() == document_lines_.Last();
  const strings::Wide_Text_Access old_line = index <= document_lines_.Last() ? document_lines_.Items[index] : nullptr;
  // One line edited in its place may be drawn again alone.
  if (!follow || index > document_lines_.Last() || (edited_line_ && *edited_line_ != index)) {
    drawn_top_.reset();
  } else if (!edited_line_) {
    edited_line_ = index;
    edited_was_one_row_ = text_frame_ && One_Row(view_lines_.Items[index]);
  }
  if (text_size_) {
    const strings::Wide_Text_Access& old = index <= document_lines_.Last() ? document_lines_.Items[index] : nullptr;
    *text_size_ += static_cast<std::int64_t>(text.size()) - (old ? static_cast<std::int64_t>(old->size()) : 0);
  }
  document_lines_.Items[index] = strings::New_Wide_Text(std::move(text));
  if (index > document_lines_.Last()) document_lines_.Set_Last(index);
  // The edited line keeps its colours until the highlighter has seen it.
  if (follow) {
    view_lines_.Items[index] = Recoloured(view_lines_.Items[index], old_line, document_lines_.Items[index]);
    view_lines_.Set_Last(document_lines_.Last());
  } else {
    view_valid_ = false;
  }
  cursor_.Current_Line = std::min(cursor_.Current_Line, document_lines_.Last());
  ++revision_;
}

namespace {

void Open_After(strings::Wide_String_Set& set, int index, strings::Wide_Text_Access line) {
  const int last = set.Last();
  for (int i = last; i > index; --i) set.Items[i + 1] = std::move(set.Items[i]);
  set.Items[index + 1] = std::move(line);
  set.Set_Last(last + 1);
}

void Close_Up(strings::Wide_String_Set& set, int index) {
  const int last = set.Last();
  for (int i = index; i < last; ++i) set.Items[i] = std::move(set.Items[i + 1]);
  set.Items[last].reset();
  set.Set_Last(last - 1);
}

}  // namespace

void Devel_Editor::Insert_Line_After(int index, std::u16string text) {
  if (document_lines_.Last() >= document_lines_.N) return;
  const bool follow = view_valid_ && view_lines_.Last() == document_lines_.Last();
  const strings::Wide_Text_Access line = strings::New_Wide_Text(std::move(text));
  if (text_size_) *text_size_ += static_cast<std::int64_t>(line->size());
  drawn_top_.reset();
  Open_After(document_lines_, index, line);
  if (follow)
    Open_After(view_lines_, index, Shown_Plain(line));
  else
    view_valid_ = false;
  ++revision_;
}

void Devel_Editor::Remove_Line(int index) {
  if (index < 1 || index > document_lines_.Last()) return;
  const bool follow = view_valid_ && view_lines_.Last() == document_lines_.Last();
  if (text_size_ && document_lines_.Items[index])
    *text_size_ -= static_cast<std::int64_t>(document_lines_.Items[index]->size());
  drawn_top_.reset();
  Close_Up(document_lines_, index);
  if (follow)
    Close_Up(view_lines_, index);
  else
    view_valid_ = false;
  ++revision_;
}

void Devel_Editor::Take_Line() {
  cursor_.Current_Line = std::max(1, cursor_.Current_Line);
  cursor_.Line_Text = Line_At(cursor_.Current_Line);
  cursor_.Line_Cursor = std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(cursor_.Line_Text.size()));
  cursor_.Line_Length = Shown_Columns(cursor_.Line_Text);
}

void Devel_Editor::Place_Cursor() {
  Document_Cursor& c = cursor_;
  c.Current_Line = std::max(1, c.Current_Line);
  c.Top_Line = std::clamp(c.Top_Line, 0, c.Current_Line - 1);
  const Text_Place place = Place_In_Line(
      c.Line_Text, static_cast<std::size_t>(std::clamp(c.Line_Cursor, 0, static_cast<int>(c.Line_Text.size()))),
      text_width_, text_height_);
  int row = 0;
  for (;;) {
    int before = 0;
    for (int i = c.Top_Line + 1; i < c.Current_Line && before <= text_height_; ++i)
      before += Rows_Shown(Line_At(i), text_width_, text_height_);
    row = before + place.Row + 1;
    if (row <= text_height_ || c.Top_Line >= c.Current_Line - 1) break;
    ++c.Top_Line;
  }
  c.Cursor_Row = std::clamp(row, 1, std::min(text_height_, 82));
  c.Cursor_Column = std::clamp(place.Column, 1, 320);
}

std::optional<int> Devel_Editor::Cursor_A_Row_Away(int rows) const {
  const std::u16string_view line = cursor_.Line_Text;
  const auto position = static_cast<std::size_t>(std::clamp(cursor_.Line_Cursor, 0, static_cast<int>(line.size())));
  const std::optional<std::size_t> found = Position_On_Row(line, position, text_width_, text_height_, rows);
  if (!found) return std::nullopt;
  return static_cast<int>(*found);
}

void Devel_Editor::Bell() const { ansi_console::Beep(); }

docume::Calendar_Time Devel_Editor::Now() const {
  if (services_.Clock) return services_.Clock();
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

fs::path Devel_Editor::Working_Directory() const {
  if (services_.Working_Directory) return services_.Working_Directory();
  if (!files::Start_Directory().empty()) return files::Start_Directory();
  std::error_code error;
  return fs::current_path(error);
}

std::string Devel_Editor::Logname() const { return services_.Logname ? services_.Logname() : std::string(); }

}  // namespace vx::center
