/*
 * Computes where the devel screen's frames lie from the screen's size, and writes the state panels
 * into them. Layout_Devel_Screen yields plain positions, Initialize_Frames turns them into window
 * records, and the drawing functions need those records filled first. Panel text goes through
 * Put_Clipped, which makes it displayable and cuts it at the border, so the panels can use fixed
 * columns without checking the room left. Nothing is kept between calls: records, proofs and
 * rankings belong to the caller. Initialising lets a failure through, while drawing swallows it.
 */
#include "modes/devel/devel_panels.hpp"

#include <algorithm>
#include <string>

#include "center/line_output.hpp"
#include "console/shown_text.hpp"
#include "console/windows_console.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_header.hpp"
#include "system/outils.hpp"

namespace vx::center::devel_panels {

namespace {

using Colour = Color_Type;

std::u16string Wide(std::string_view latin1) { return text::Widen(latin1); }

// A null access gives an empty text, so callers need no test of their own before showing an
// optional name.
std::u16string Wide_Of(const strings::Text_Access& value) { return value ? Wide(*value) : std::u16string(); }

std::u16string Tag_Image(Class_Tag_Type tag) { return Wide(Image(tag)); }

// Shorten needs a width of 16 at least; a narrower place cuts the value.
// The value is shortened as it is shown, its stand-ins counted.
std::u16string Shortened(std::u16string_view value, int width) {
  std::u16string shown = console::Shown_Text(value, console::Colours_Type::SHOWN);
  if (width < 16) return shown;
  try {
    return outils::Shorten(shown, width);
  } catch (const std::exception&) {
    // The whole text goes back when it cannot be shortened; Put_Clipped still stops it at the
    // frame's border.
    return shown;
  }
}

// Failures stop here because the panels are noexcept: an exception leaving one of them would end
// the program.
void Draw(const window::Window& layer, const window::Window_Record& frame) noexcept {
  try {
    layer.Draw(frame);
  } catch (const std::exception&) {
    // A frame the screen cannot hold is left out; the panel's texts follow suit.
  }
}

// The border takes one column on each side: a frame 115 wide has 113 columns for text, numbered
// from 1.
int Inner_Width(const window::Window_Record& w) { return static_cast<int>(w.Window.Width) - 2; }
int Inner_Lines(const window::Window_Record& w) { return static_cast<int>(w.Window.Height) - 2; }

}  // namespace

// Both bounds are inclusive: 47x230 fits, 47x229 does not.
bool Screen_Fits(int lines, int columns) { return lines >= Min_Lines && columns >= Min_Columns; }

// Sizes read lines first: a screen of 40 lines and 120 columns gives "needs 47x230, this screen is
// 40x120".
std::u16string Too_Small(int lines, int columns) {
  auto size = [](int l, int c) { return std::to_string(l) + "x" + std::to_string(c); };
  return text::Widen("Devel mode: needs " + size(Min_Lines, Min_Columns) + ", this screen is " + size(lines, columns));
}

// The left half stacks the editor's frames and the right half the state panels, each stack filling
// the height without gaps. A change to one height must be matched in the starting lines below it.
// With 47x230 the left half runs from column 1 to 115 and the right from 116 to 230; an odd last
// column stays unused.
Devel_Layout Layout_Devel_Screen(int lines, int columns) {
  // The text frame grows in steps of 5 lines for every 8 of the screen: 47 lines give 5 * (28 / 8)
  // = 15, and 51 lines give 20.
  const int f = 5 * ((lines - 19) / 8);
  const int half = columns / 2;
  const int right = half + 1;
  Devel_Layout layout;
  auto& fr = layout.Frames;
  fr[Editor_Frame] = {1, 1, lines, half, Colour::BLUE, Colour::WHITE};
  fr[Document_Frame] = {3, 2, 5, half - 2, Colour::BLUE, Colour::CYAN};
  fr[Text_Frame] = {8, 2, f, half - 2, Colour::WHITE, Colour::RED};
  fr[Command_Frame] = {f + 8, 2, 3, half - 2, Colour::WHITE, Colour::RED};
  fr[Message_Frame] = {f + 11, 2, 3, half - 2, Colour::WHITE, Colour::RED};
  // Takes what the stepped text frame leaves over: with 47 lines and f = 15 it starts at 29 and is
  // 13 high, ending at 41, just above the status window at 42.
  fr[Output_Frame] = {f + 14, 2, lines - f - 19, half - 2, Colour::WHITE, Colour::RED};
  fr[User_Frame] = {1, right, 7, half, Colour::BLUE, Colour::CYAN};
  fr[Neural_Frame] = {13, right, 5, half, Colour::BLUE, Colour::WHITE};
  // Anchored to the bottom: its 23 lines end on the screen's last line, 25 to 47 on a screen of
  // 47.
  fr[Costs_Frame] = {lines - 22, right, 23, half, Colour::CYAN, Colour::RED};
  fr[Class_Frame] = {18, right, 5, half, Colour::RED, Colour::WHITE};
  fr[Goal_Frame] = {23, right, lines - 45, half, Colour::BLUE, Colour::WHITE};
  fr[Axiom_Frame] = {8, right, 5, half, Colour::WHITE, Colour::YELLOW};
  layout.Status = {lines - 5, 2, 5, half - 2, Colour::CYAN, Colour::WHITE};
  // Straddles the middle: with 230 columns it covers 95 to 134, so it lies over frames of both
  // halves. Its column, half - 20, reaches 1 at 42 columns, the narrowest screen that can hold it.
  layout.Mode_Box = {lines / 2 - 1, half - 20, 3, 40, Colour::CYAN, Colour::WHITE};
  return layout;
}

namespace {
void Initialize_One(const window::Window& layer, const Frame_Place& place, window::Window_Record& w) {
  layer.Initialize(w, place.Line, place.Column, place.Lines, place.Columns, place.Edge, place.Box);
}
}  // namespace

// A failure passes to the caller and leaves the frames before the refused one initialised and the
// rest, with Status, untouched; the set is usable only after a normal return.
void Initialize_Frames(const window::Window& layer, const Devel_Layout& layout, Devel_Frames& frames,
                       window::Window_Record& status) {
  for (int i = 0; i < Frame_Count; ++i)
    Initialize_One(layer, layout.Frames[static_cast<std::size_t>(i)], frames[static_cast<std::size_t>(i)]);
  Initialize_One(layer, layout.Status, status);
}

// Kept apart from Initialize_Frames because the box is not in Draw_Frames' order; the caller
// decides when it covers the frames beneath it.
void Initialize_Mode_Box(const window::Window& layer, const Devel_Layout& layout, window::Window_Record& box) {
  Initialize_One(layer, layout.Mode_Box, box);
}

void Draw_Frames(const window::Window& layer, const Devel_Frames& frames, const window::Window_Record& status) noexcept {
  // The editor frame spans the whole left half and encloses the document, text, command, message
  // and output frames, so it must come before them. A frame added to Frame_Index appears only if
  // it is listed here too.
  static constexpr Frame_Index Order[] = {Editor_Frame, Document_Frame, Text_Frame,  Command_Frame,
                                          Message_Frame, Output_Frame,  User_Frame,  Axiom_Frame,
                                          Neural_Frame,  Class_Frame,   Costs_Frame, Goal_Frame};
  for (Frame_Index index : Order) Draw(layer, frames[static_cast<std::size_t>(index)]);
  Draw(layer, status);
}

void Put_Clipped(const window::Window& layer, const window::Window_Record& w, int line, int column, Color_Type color,
                 std::u16string_view text, console::Colours_Type colours) noexcept {
  try {
    // Counts the starting column itself: with 113 inner columns, a text at column 107 has room for
    // 7 characters.
    const int room = Inner_Width(w) - column + 1;
    // Rows below the border end here as well, which lets Put_Class_Costs run through a long
    // ranking without counting lines.
    if (line < 1 || line > Inner_Lines(w) || column < 1 || room < 1) return;
    // What panels show is mostly the user's and the files' text: nothing in it drives the terminal.
    const std::u16string shown = console::Shown_Text(text, colours);
    layer.Put_Text(w, line, column, color, Clip_Visible(shown, room));
  } catch (const std::exception&) {
    // What the window layer refuses is left out.
  }
}

std::u16string Integer_Image(long long value) { return Wide(text::Integer_Image(value)); }
std::u16string Boolean_Image(bool value) { return value ? u"TRUE" : u"FALSE"; }
std::u16string Float_Image(float value) { return Wide(text::Scientific_Image(value, 5)); }

// Runs the proof anew at each drawing. If it fails, the verdict stays false and the three flags
// show whatever the copy held when it stopped.
void Put_Axiom_State(const window::Window& layer, const window::Window_Record& frame,
                     const axiome::main_work::Preuve_Record& proof) noexcept {
  // Prove works on this copy, so drawing leaves the caller's proof as it was.
  axiome::main_work::Preuve_Record copy = proof;
  std::u16string conclusion;
  bool verdict = false;
  try {
    copy.Prove();
    conclusion = Wide(copy.Conclusion());
    verdict = copy.Verdict();
  } catch (const std::exception&) {
    // The labels still show.
  }
  Draw(layer, frame);
  Put_Clipped(layer, frame, 1, 1, Colour::WHITE, conclusion);
  Put_Clipped(layer, frame, 2, 1, Colour::YELLOW, u"Veritable : ");
  Put_Clipped(layer, frame, 2, 16, Colour::WHITE, Boolean_Image(copy.Peace_Proved));
  Put_Clipped(layer, frame, 2, 35, Colour::YELLOW, u"Veracity : ");
  Put_Clipped(layer, frame, 2, 50, Colour::WHITE, Boolean_Image(copy.Power_Proved));
  Put_Clipped(layer, frame, 2, 60, Colour::YELLOW, u"Verified : ");
  Put_Clipped(layer, frame, 2, 70, Colour::WHITE, Boolean_Image(copy.Will_Proved));
  Put_Clipped(layer, frame, 3, 1, Colour::GREEN, u"State     : ");
  Put_Clipped(layer, frame, 3, 16, verdict ? Colour::CYAN : Colour::WHITE, Boolean_Image(verdict));
}

void Put_Neural_State(const window::Window& layer, const window::Window_Record& frame,
                      const aiinfo::NN_Info_Record& layer_0, const aiinfo::NN_Info_Record& layer_2) noexcept {
  Draw(layer, frame);
  // Each label ends right before its value: "RMS_Erro : " has 11 characters from column 26, so the
  // number starts at 37. Changing a label's length means moving the columns after it.
  const auto row = [&](int line, std::u16string_view label, const aiinfo::NN_Info_Record& state) {
    Put_Clipped(layer, frame, line, 1, Colour::CYAN, label);
    Put_Clipped(layer, frame, line, 26, Colour::YELLOW, u"RMS_Erro : ");
    Put_Clipped(layer, frame, line, 37, Colour::WHITE, Float_Image(state.NN_Value));
    Put_Clipped(layer, frame, line, 50, Colour::YELLOW, u"Current epoch : ");
    Put_Clipped(layer, frame, line, 66, Colour::WHITE, Integer_Image(state.NN_Count));
    Put_Clipped(layer, frame, line, 80, Colour::YELLOW, u"Converged : ");
    Put_Clipped(layer, frame, line, 92, Colour::WHITE, Boolean_Image(state.NN_Flag));
  };
  row(1, u"Neural network layer 0 : ", layer_0);
  row(2, u"Neural network layer 2 : ", layer_2);
}

namespace {
// Null for no ranking, an empty one or an empty first slot, so callers test once. The index comes
// from First() rather than an assumed base. The pointer is borrowed and lasts only as long as the
// ranking keeps its entry.
const Ranked_Class* First_Ranked(const Ranked_Array* ranked) {
  if (ranked == nullptr || ranked->Length() < 1) return nullptr;
  return (*ranked)[ranked->First()].get();
}
}  // namespace

// Shows only the first class of the ranking; without one the frame stays, with no labels.
void Put_Class_Info(const window::Window& layer, const window::Window_Record& frame, const Ranked_Array* ranked) noexcept {
  Draw(layer, frame);
  const Ranked_Class* first = First_Ranked(ranked);
  if (first == nullptr) return;
  Put_Clipped(layer, frame, 1, 1, Colour::YELLOW, u"Tag name : ");
  Put_Clipped(layer, frame, 1, 12, Colour::WHITE, Tag_Image(first->Class));
  Put_Clipped(layer, frame, 1, 30, Colour::YELLOW, u"Attrib Nb : ");
  Put_Clipped(layer, frame, 1, 43, Colour::CYAN, Integer_Image(first->Attrib_Nb));
  Put_Clipped(layer, frame, 1, 52, Colour::YELLOW, u"Ucost : ");
  Put_Clipped(layer, frame, 1, 60, Colour::WHITE, Float_Image(first->Low));
  Put_Clipped(layer, frame, 1, 87, Colour::YELLOW, u"Hcost : ");
  Put_Clipped(layer, frame, 1, 95, Colour::WHITE, Float_Image(first->High));
  Put_Clipped(layer, frame, 2, 15, Colour::WHITE, u"Saved sold : ");
  Put_Clipped(layer, frame, 2, 33, Colour::WHITE, Float_Image(first->Saved_Sold));
  Put_Clipped(layer, frame, 2, 48, Colour::WHITE, u"Personal sold : ");
  Put_Clipped(layer, frame, 2, 63, Colour::WHITE, Float_Image(first->Personal_Sold));
  Put_Clipped(layer, frame, 2, 78, Colour::WHITE, u"Enteprise sold : ");
  Put_Clipped(layer, frame, 2, 96, Colour::WHITE, Float_Image(first->Enterprise_Sold));
  // Debit is tested first, so a class with both flags set shows as a debit.
  if (first->Is_Debit)
    Put_Clipped(layer, frame, 3, 1, Colour::RED, u"is debit");
  else if (first->Is_Credit)
    Put_Clipped(layer, frame, 3, 1, Colour::GREEN, u"is creditt");
  else
    Put_Clipped(layer, frame, 3, 1, Colour::WHITE, u"no paiement");
}

void Put_Class_Costs(const window::Window& layer, const window::Window_Record& frame, const Ranked_Array* ranked,
                     int columns) noexcept {
  Draw(layer, frame);
  // The spaces are measured against the value columns below: Ucost starts at character 30, Hcost
  // at 47 and Total at 67. Put_Goal_Path repeats the same spacing and adds Name at 90.
  Put_Clipped(layer, frame, 1, 1, Colour::CYAN,
              u"Class name,        Attr Nb,  Ucost            Hcost               Total");
  // With 230 columns the rule is 112 long. The floor at 0 matters because a negative length turned
  // into size_t would ask for a huge string.
  Put_Clipped(layer, frame, 2, 1, Colour::CYAN, std::u16string(static_cast<std::size_t>(std::max(0, (columns - 2) / 2 - 2)), u'-'));
  if (ranked == nullptr) return;
  int line = 3;
  // The line advances with the index, so an empty slot leaves a blank row. The costs frame has 21
  // inner lines and rows start at 3, so the first 19 slots can be seen.
  for (int i = ranked->First(); i <= ranked->Last(); ++i, ++line) {
    const Ranked_Class* entry = (*ranked)[i].get();
    if (entry == nullptr) continue;
    Put_Clipped(layer, frame, line, 1, Colour::YELLOW, Tag_Image(entry->Class));
    Put_Clipped(layer, frame, line, 18, Colour::CYAN, Integer_Image(entry->Attrib_Nb));
    Put_Clipped(layer, frame, line, 30, Colour::WHITE, Float_Image(entry->Low));
    Put_Clipped(layer, frame, line, 47, Colour::WHITE, Float_Image(entry->High));
    Put_Clipped(layer, frame, line, 67, Colour::WHITE, Float_Image(entry->Low + entry->High));
  }
}

void Put_Document_Info(const window::Window& layer, const window::Window_Record& frame,
                       const docume::Docume_Record* document, int columns, bool not_saved) noexcept {
  // Columns hang on a quarter of the screen: with 230 columns q is 57, which puts the Unit label
  // at 64 and the Created label at 82.
  const int q = columns / 4;
  Put_Clipped(layer, frame, 1, 1, Colour::YELLOW, u"Title : ");
  Put_Clipped(layer, frame, 1, q + 7, Colour::YELLOW, u"Unit : ");
  // Only the label depends on Born_Known; the time shown is the Created field either way. Without
  // a document the label falls back to "Created".
  const bool born = document == nullptr || document->Born_Known;
  Put_Clipped(layer, frame, 1, q + 25, Colour::YELLOW, born ? u"Created  : " : u"Mod time : ");
  Put_Clipped(layer, frame, 2, 1, Colour::YELLOW, u"Name : ");
  Put_Clipped(layer, frame, 2, q + 7, Colour::YELLOW, u"Openned : ");
  Put_Clipped(layer, frame, 2, q + 25, Colour::YELLOW, u"Modified : ");
  Put_Clipped(layer, frame, 3, 1, Colour::YELLOW, u"Size : ");
  Put_Clipped(layer, frame, 3, q + 7, Colour::YELLOW, u"Owner : ");
  if (document == nullptr) return;
  // With q = 57 the title gets 47 characters, columns 9 to 55, and stays clear of the Unit label
  // at 64.
  if (document->Title) Put_Clipped(layer, frame, 1, 9, Colour::WHITE, Shortened(Wide(*document->Title), q - 10));
  if (document->Unit) Put_Clipped(layer, frame, 1, q + 19, Colour::WHITE, Wide(*document->Unit));
  Put_Clipped(layer, frame, 1, q + 36, Colour::WHITE, Wide(Time_Image(document->Created)));
  if (document->Name) {
    Put_Clipped(layer, frame, 2, 9, Colour::WHITE, Shortened(Wide(*document->Name), q - 10));
    Put_Clipped(layer, frame, 2, q + 17, Colour::WHITE, Boolean_Image(document->Opened));
  }
  Put_Clipped(layer, frame, 2, q + 36, Colour::WHITE, Wide(Time_Image(document->Modified)));
  Put_Clipped(layer, frame, 3, 9, Colour::WHITE, Integer_Image(document->Size) + u" without end_of_line.");
  if (document->Owner) Put_Clipped(layer, frame, 3, q + 15, Colour::WHITE, Wide(*document->Owner));
  // Written after the owner so that it wins the place: with q = 57 the owner starts at 72, and one
  // longer than 21 characters has its tail overwritten from column 93.
  if (not_saved) Put_Clipped(layer, frame, 3, q + 36, Colour::RED, u"NOT SAVED");
}

void Put_User_Info(const window::Window& layer, const window::Window_Record& frame, const player::User_Record* user,
                   std::u16string_view home, int columns) noexcept {
  // With 230 columns e is 28: the second group of labels starts at 41 and the third at 80.
  const int e = columns / 8;
  Put_Clipped(layer, frame, 1, 1, Colour::YELLOW, u"Loganme : ");
  Put_Clipped(layer, frame, 1, e + 13, Colour::YELLOW, u"Email : ");
  Put_Clipped(layer, frame, 1, 2 * e + 24, Colour::YELLOW, u"Alias nb : ");
  Put_Clipped(layer, frame, 2, 1, Colour::YELLOW, u"Home path : ");
  Put_Clipped(layer, frame, 2, e + 13, Colour::YELLOW, u"Web addr : ");
  Put_Clipped(layer, frame, 2, 2 * e + 24, Colour::YELLOW, u"Var nb : ");
  if (user == nullptr) return;
  // The value columns stop short of the next label, so a long value never hides it.
  const auto value = [&](int line, int column, int next, std::u16string_view text) {
    const std::u16string plain = console::Shown_Text(text, console::Colours_Type::SHOWN);
    // One column stays blank before the next label: a value at 13 with a label at 41 gets 27
    // characters. A next of 0 means no label follows, and only the frame's border cuts the text.
    const std::u16string_view shown = next > column ? Clip_Visible(plain, next - column - 1) : plain;
    Put_Clipped(layer, frame, line, column, Colour::WHITE, shown);
  };
  value(1, 13, e + 13, Wide_Of(user->Logname));
  if (user->Identity.Email_Address) value(1, e + 24, 2 * e + 24, *user->Identity.Email_Address);
  value(1, 2 * e + 36, 0, Integer_Image(user->Aliases.Last));
  value(2, 13, e + 13, home);
  if (user->Identity.Extra_2) value(2, e + 24, 2 * e + 24, *user->Identity.Extra_2);
  value(2, 2 * e + 36, 0, Integer_Image(user->Second_Set.Last));
}

void Put_Status_Panel(const window::Window& layer, const window::Window_Record& status,
                      const Status_Values& values) noexcept {
  Put_Clipped(layer, status, 1, 2, Colour::CYAN, values.Label);
  Put_Clipped(layer, status, 1, 22, Colour::WHITE, u" ; Alphabet");
  Put_Clipped(layer, status, 1, 33, Colour::RED, u" : ");
  Put_Clipped(layer, status, 1, 36, Colour::YELLOW, u"a\u00e0\u00e2\u00e4e\u00e9\u00e8\u00ea\u00ebi\u00ef\u00eeo\u00f4u\u00f9ybcdfghjklmnpqrstvwxz.;?!'_ -");
  Put_Clipped(layer, status, 2, 2, Colour::CYAN, u"Chars max");
  Put_Clipped(layer, status, 2, 17, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 2, 20, Colour::MAGENTA, Integer_Image(values.Columns - 5));
  Put_Clipped(layer, status, 2, 25, Colour::CYAN, u" ; word max");
  Put_Clipped(layer, status, 2, 39, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 2, 43, Colour::MAGENTA, Integer_Image(values.Max_Words));
  Put_Clipped(layer, status, 2, 50, Colour::CYAN, u" ; lines max");
  Put_Clipped(layer, status, 2, 64, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 2, 66, Colour::MAGENTA, Integer_Image(2880));
  Put_Clipped(layer, status, 3, 2, Colour::CYAN, u"Char(s) left");
  Put_Clipped(layer, status, 3, 17, Colour::WHITE, u" : ");
  // Counts down from the same Columns - 5 shown as the maximum: with 240 columns and a line of 10
  // it shows 225. A line past the limit shows 0 rather than a negative number.
  Put_Clipped(layer, status, 3, 20, Colour::MAGENTA,
              Integer_Image(std::max(0, values.Columns - 5 - values.Line_Length)));
  Put_Clipped(layer, status, 3, 25, Colour::CYAN, u" ; Word number");
  Put_Clipped(layer, status, 3, 39, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 3, 43, Colour::MAGENTA, Integer_Image(0));
  Put_Clipped(layer, status, 3, 50, Colour::CYAN, u" ; Lines count");
  Put_Clipped(layer, status, 3, 64, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 3, 66, Colour::MAGENTA, Integer_Image(0));
  Put_Clipped(layer, status, 3, 71, Colour::CYAN, u" ; Overwrite");
  Put_Clipped(layer, status, 3, 83, Colour::WHITE, u" : ");
  Put_Clipped(layer, status, 3, 86, Colour::MAGENTA, Boolean_Image(values.Overwrite));
}

// Draws the path as it stands, so a search still running can show its first objects while the
// header's flag is FALSE.
void Put_Goal_Path(const window::Window& layer, const window::Window_Record& frame, const Goal_Path_Record& path,
                   int lines, int columns) noexcept {
  Draw(layer, frame);
  Put_Clipped(layer, frame, 1, 1, Colour::CYAN,
              u"Class name,        Attr Nb,  Ucost            Hcost               Total                  Name"
              u"              End : " +
                  Boolean_Image(path.Done));
  Put_Clipped(layer, frame, 2, 1, Colour::BLUE,
              std::u16string(static_cast<std::size_t>(std::max(0, (columns - 2) / 2 - 2)), u'-'));
  if (path.Objects.Is_Empty()) {
    // Placed on the frame's last inner line; Done tells a search that ended without a path from
    // one still going.
    Put_Clipped(layer, frame, Inner_Lines(frame), 1, Colour::GREEN,
                path.Done ? u"no goal path." : u"Goal path searching...");
    return;
  }
  // The frame has lines - 47 inner lines, so this cap keeps the rows inside it: 60 lines give at
  // most 8 rows, 3 to 10, of 13. At 52 lines or fewer the result is 0 or below and the loop draws
  // no row.
  const int shown = std::min(lines - 52, path.Objects.Length());
  int row = 0;
  for (int i = 1; i <= shown; ++i) {
    const classe::Object_Access& object = path.Objects.Element(i);
    // The row moves on only after a drawn object, so the rows close up over an empty one, unlike
    // in Put_Class_Costs. The empty one still counts towards the cap.
    if (!object) continue;
    const int line = row + 3;
    Put_Clipped(layer, frame, line, 1, Colour::YELLOW, Tag_Image(object->Tag()));
    Put_Clipped(layer, frame, line, 18, Colour::CYAN, Integer_Image(object->Attributes.Last));
    Put_Clipped(layer, frame, line, 30, Colour::WHITE, Float_Image(object->Low));
    Put_Clipped(layer, frame, line, 47, Colour::WHITE, Float_Image(object->High));
    Put_Clipped(layer, frame, line, 67, Colour::WHITE, Float_Image(object->Low + object->High));
    Put_Clipped(layer, frame, line, 90, Colour::YELLOW, object->Name);
    ++row;
  }
}

}  // namespace vx::center::devel_panels
