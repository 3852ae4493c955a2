/*
 * Draws the summary of one object's children and, for its deals, the rows of the accounting table
 * and the start and end state boxes. Show_Object checks its input first, then makes one pass over
 * a copy of the children that counts classes and draws deals, and prints the counts last. Text
 * output goes through Put, which drops lines outside the window and cuts text at the border;
 * numbers pass through Put_Number first, so that they are never cut.
 */
#include "engine/object_view.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "classes/deallines_class.hpp"
#include "classes/text_record.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "system/outils.hpp"

namespace vx::engine {

namespace {

using classe::accoun::Account_Line_Type;
using classe::accoun::Account_State_Type;
using windows_console::Windows_Console;

// The counts are indexed by tag value, so this must be the highest value a child's tag can have.
// Value 0 has a slot but gets no line.
constexpr std::int32_t Class_Count = 17;
// One title line and one line for each of the 17 classes; it has to change together with
// Class_Count.
constexpr std::int32_t Summary_Lines = 18;
constexpr int State_Column = 17;
// Up to this width the peer column shows the first 16 characters of the
// peer; wider screens give it a shortened whole name.
constexpr std::int32_t Plain_Peer_Columns = 240;
constexpr std::size_t Plain_Peer_Length = 16;

// Columns a text may take from Column on without touching the border.
std::size_t Room(const Window_Type& window, int column) {
  // The last column belongs to the border: a window 20 wide leaves 18 columns from column 1 on.
  const long room = static_cast<long>(window.Width) - 1 - column;
  return room > 0 ? static_cast<std::size_t>(room) : 0;
}

bool Line_Fits(const Window_Type& window, long line) { return line >= 1 && line < static_cast<long>(window.Height) - 1; }

// A number cut short would read as another number: one too wide shows as
// a row of # signs instead.
std::u16string Fit_Number(std::string_view image, std::size_t room) {
  if (image.size() <= room) return text::Widen(image);
  // With 5 columns left, 1234567 becomes five # signs; with none left the result is empty and Put
  // skips it.
  return std::u16string(room, u'#');
}

// Text, fitted to the columns left, at (Line, Column) when that line lies
// inside the window: a wide character never reaches the border.
void Put(const Windows_Console& windows, const Window_Type& window, long line, int column, std::u16string_view text) {
  if (!Line_Fits(window, line) || text.empty()) return;
  // Converted before it is fitted, so that the width is measured on the text that really reaches
  // the screen.
  const std::u16string shown = console::Shown_Text(text, console::Colours_Type::SHOWN);
  const auto room = static_cast<int>(std::min<std::size_t>(Room(window, column), windows_console::Max_Screen_Extent));
  windows.Put_Text_White(window, static_cast<int>(line), column,
                         console::Fit_Columns(shown, room, console::Colours_Type::SHOWN));
}

void Put_Number(const Windows_Console& windows, const Window_Type& window, long line, int column,
                std::string_view image) {
  Put(windows, window, line, column, Fit_Number(image, Room(window, column)));
}

std::u16string Peer_Image(const Account_Line_Type& line, std::int32_t columns) {
  const std::u16string_view peer = line.Peer;
  // The width left for the peer is about half the screen less 102: 241 columns give 19 and 300
  // give 48. At 200 columns the formula would give -2, which is why narrower screens use the fixed
  // length.
  if (columns > Plain_Peer_Columns)
    return outils::Shorten(classe::Trimmed(peer), columns - (columns / 2 + 102));
  return std::u16string(peer.substr(0, std::min(peer.size(), Plain_Peer_Length)));
}

// Each column of the table is a window of its own; using the same row in all of them is what lines
// up one deal.
void Put_Deal(const Engine_Screen& screen, const Account_Line_Type& line, long row) {
  const Windows_Console& windows = screen.Windows();
  const classe::Accounting_Windows_Type& table = screen.View_Accounting;
  Put(windows, table.Designation_Window, row, 1, line.Tag);
  Put_Number(windows, table.Account_Window, row, 1, text::Integer_Image(line.Acc_Num));
  Put_Number(windows, table.Unit_HT_Window, row, 1, classe::text_record::Hundredths_Image(line.Unit_HT));
  Put_Number(windows, table.TVA_Window, row, 1, classe::text_record::Hundredths_Image(line.TVA));
  Put_Number(windows, table.Quantity_Window, row, 1, text::Integer_Image(line.Quantity));
  Put_Number(windows, table.Total_HT_Window, row, 1, classe::text_record::Hundredths_Image(line.Total_HT));
  Put_Number(windows, table.Total_TTC_Window, row, 1, classe::text_record::Hundredths_Image(line.Total_TTC));
  Put(windows, table.Peer_Window, row, 1, Peer_Image(line, screen.Layout().Columns()));
}

std::u16string Count_Line(Class_Tag_Type tag, std::int32_t count) {
  const std::u16string image = text::Widen(Image(tag));
  return classe::Pad(image, 16) + u" : Total  = " + text::Widen(text::Integer_Image(count)) + u" " + image;
}

}  // namespace

void Put_Accounting_State(const Windows_Console& windows, const Window_Type& window, const Account_State_Type& state) {
  console::Output_Batch batch;
  Put_Number(windows, window, 1, State_Column, classe::text_record::Calendar_Image(state.Date));
  const std::array<std::int64_t, 7> amounts = {state.Deal_In_HT,  state.Deal_In_TTC,  state.TVA_Out, state.Deal_Out_HT,
                                               state.Deal_Out_TTC, state.TVA_In, state.Result};
  for (std::size_t i = 0; i < amounts.size(); ++i)
    Put_Number(windows, window, static_cast<long>(i) + 2, State_Column,
               classe::text_record::Hundredths_Image(amounts[i]));
}

std::int32_t Show_Object(const Engine_Screen& screen, const classe::Object_Access& object, const Window_Type& window,
                         std::int32_t line) {
  if (!object) throw errors::Reference_Error("no object to show");
  // A copy: the children shown are those of this moment.
  const classe::Abstracted_Vectors children = object->Children;
  // Done in a pass of its own, so that an absent child is reported before anything is drawn and
  // the loop below can use each child unchecked.
  for (const classe::Object_Access& child : children)
    if (!child) throw errors::Reference_Error("an absent child in " + text::Narrow(classe::Trimmed(object->Name)));
  // Compared by subtraction, since adding 18 to a line near the limit would itself overflow.
  if (line > std::numeric_limits<std::int32_t>::max() - Summary_Lines)
    throw errors::Range_Error("object view line beyond the integer range");

  const Windows_Console& windows = screen.Windows();
  const long top = static_cast<long>(line) + 1;
  const long deal_rows = static_cast<long>(screen.View_Accounting.Designation_Window.Height) - 2;
  std::array<std::int32_t, Class_Count + 1> counts{};
  Account_State_Type state;
  state.Date = classe::Clock();
  long deals = 0;

  console::Output_Batch batch;
  Put(windows, window, top, 3, u"Content of " + object->Name);
  for (const classe::Object_Access& child : children) {
    // Counted before the deal tests, so a child tagged DEAL that is not a Deal_Class still appears
    // in the totals, though it gets no row.
    ++counts[static_cast<std::size_t>(child->Tag())];
    if (child->Tag() != Class_Tag_Type::DEAL) continue;
    const auto* deal = dynamic_cast<const classe::deallines_class::Deal_Class*>(child.get());
    if (deal == nullptr) continue;
    // Deals counts from 0 here: in a table with 10 inner rows the first deal takes row 1, the
    // tenth row 10 and the eleventh overwrites row 1.
    Put_Deal(screen, deal->Line, 1 + deals % deal_rows);
    state.Date = deal->Created;
    // Later deals overwrite one another in the end box, so it finally shows the last one; a single
    // deal leaves that box untouched.
    Put_Accounting_State(windows, deals == 0 ? screen.Start_State_Window : screen.End_State_Window, state);
    ++deals;
  }
  for (std::int32_t k = 1; k <= Class_Count; ++k)
    Put(windows, window, top + k, 3, Count_Line(static_cast<Class_Tag_Type>(k), counts[static_cast<std::size_t>(k)]));
  return line + Summary_Lines;
}

std::int32_t Show_Object(const Main_Windows_Type& windows, const classe::Object_Access& object,
                         const Window_Type& window, std::int32_t line) {
  // Checked first because the reference made from Shared in the call below needs a screen; Object
  // and Line are checked by the other overload.
  if (!windows.Shared) throw errors::Reference_Error("organizer windows without a screen");
  return Show_Object(*windows.Shared, object, window, line);
}

}  // namespace vx::engine
