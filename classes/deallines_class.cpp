/*
 * Makes, stores, computes and shows a deal, an accounting line whose totals and value date are
 * derived from its other fields. Create and Load share the same Compute functions, which depend on
 * order: the total before tax comes first, then the total with tax, and the value date needs both
 * the operation date and the days. Amounts and the tax rate are integers in hundredths, so the
 * arithmetic is exact up to the one rounding in Tax. Get_Days reads the days out of a typed deal
 * line.
 */
#include "classes/deallines_class.hpp"

#include <algorithm>

#include "classes/text_record.hpp"
#include "console/shown_text.hpp"
#include "core/text.hpp"
#include "system/outils.hpp"

namespace vx::classe::deallines_class {

// The line and state start at their initial values; Init_Object has run once.
Deal_Class::Deal_Class() : Organizer_Class(Class_Tag_Type::DEAL) {}

// Tag, dates and amounts go back to their defaults by replacing the whole line and state, after
// Init_Object has reset the common part.
void Init_Deal(Deal_Class& deal) {
  Init_Object(deal, Class_Tag_Type::DEAL);
  deal.Line = accoun::Account_Line_Type();
  deal.State = accoun::Account_State_Type();
}

void Compute_Total_HT(accoun::Account_Line_Type& line) {
  // Widened to 64 bits before multiplying, so that Convert checks the full product. A unit price
  // of 12.50 and a quantity of 3 give 1,250 × 3 = 3,750, which is 37.50.
  const std::int64_t product = static_cast<std::int64_t>(line.Unit_HT) * line.Quantity;
  line.Total_HT = accoun::Total_Type::Convert(product);
}

std::int64_t Tax(std::int64_t total_ht, std::int64_t tva) {
  const std::int64_t scaled = total_ht * tva;
  // Integer division cuts towards zero, so half the divisor is added to the magnitude and the sign
  // put back after. A total of 1,050 at a rate of 1,960 gives 2,058,000, then 2,063,000 / 10,000 =
  // 206, or 2.06. A product of -5,000 gives -1, where adding 5,000 to the signed value would give
  // 0.
  const std::int64_t magnitude = (scaled < 0 ? -scaled : scaled) + 5'000;
  return (scaled < 0 ? -1 : 1) * (magnitude / 10'000);
}

void Compute_Total_TTC(accoun::Account_Line_Type& line) {
  // Reads Total_HT as it stands, so Compute_Total_HT must have run since the price or quantity
  // last changed.
  line.Total_TTC = accoun::Total_Type::Convert(line.Total_HT + Tax(line.Total_HT, line.TVA));
}

// Negative days put the value date before the operation date; a result outside the calendar is a
// Time_Error.
void Compute_Value_Date(accoun::Account_Line_Type& line) { line.Date_Val = Add(line.Date_Opp, Days_Span(line.Days)); }

void Deal_Class::Save(text_record::Record_Writer& file) const {
  // Neither total nor date of the line is written, since Load derives them again. The order here
  // is the order Load reads.
  Save_Common(file);
  file.Put_Line(Line.Tag);
  file.Put_Integer(Line.Acc_Num);
  file.Put_Hundredths(Line.Unit_HT);
  file.Put_Hundredths(Line.TVA);
  file.Put_Integer(Line.Quantity);
  file.Put_Integer(Line.Days);
  file.Put_Line(Line.Peer);
  Save_Attributes(file);
}

// The totals and the value date are recomputed; the operation date stays the
// moment this object was made.
void Deal_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  Line.Tag = file.Get_Text(accoun::Tag_Length);
  Line.Acc_Num = accoun::Acc_Num_Type::Convert(file.Get_Integer());
  Line.Unit_HT = accoun::Unit_HT_Type::Convert(file.Get_Hundredths());
  Line.TVA = accoun::TVA_Type::Convert(file.Get_Hundredths());
  Line.Quantity = accoun::Quantity_Type::Convert(file.Get_Integer());
  // Needs the price and quantity just read; a total out of range ends the load before the later
  // lines are read.
  Compute_Total_HT(Line);
  Line.Days = accoun::Days_Type::Convert(file.Get_Integer());
  Compute_Total_TTC(Line);
  Compute_Value_Date(Line);
  Line.Peer = file.Get_Text(accoun::Peer_Length);
  Load_Attributes(file);
}

std::shared_ptr<Deal_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, std::u16string_view tag, std::int32_t acc_num,
                                   std::int64_t unit_ht, std::int64_t tva, std::int32_t quantity, std::int32_t days,
                                   std::u16string_view peer) {
  auto object = std::make_shared<Deal_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  object->Line.Tag = Fit(tag, accoun::Tag_Length, "Tag");
  object->Line.Acc_Num = acc_num;
  object->Line.Unit_HT = accoun::Unit_HT_Type::Convert(unit_ht);
  object->Line.TVA = accoun::TVA_Type::Convert(tva);
  object->Line.Quantity = quantity;
  Compute_Total_HT(object->Line);
  object->Line.Days = days;
  object->Line.Peer = Fit(peer, accoun::Peer_Length, "Peer");
  Compute_Total_TTC(object->Line);
  // Set before Compute_Value_Date, which counts the days from it.
  object->Line.Date_Opp = Clock();
  Compute_Value_Date(object->Line);
  // Shown last, once every step that can refuse a value has passed.
  Print(*object, the_window, window, 1);
  return object;
}

namespace {

// The peer as wide as the view window lets it be after its label at column
// 3: its trailing blanks go first, then its middle. Widths are the columns
// the peer takes shown, so a wide character never reaches the border.
std::u16string Peer_Image(std::u16string_view peer, const windows_console::Window_Type& window) {
  constexpr long Label_End = 3 + 13;
  constexpr auto Shown = console::Colours_Type::SHOWN;
  // A window 40 wide leaves 40 - 1 - 16 = 23 columns; a very narrow one gives a negative room,
  // which the clamp below turns into 0.
  const long room = static_cast<long>(window.Width) - 1 - Label_End;
  const int columns = static_cast<int>(std::clamp<long>(room, 0, windows_console::Max_Screen_Extent));
  const std::u16string shown = console::Shown_Text(peer, Shown);
  if (console::Shown_Columns(shown, Shown) <= room) return shown;
  const std::u16string_view trimmed = Trimmed(shown);
  if (console::Shown_Columns(trimmed, Shown) <= room) return std::u16string(trimmed);
  // Below 16 columns the text is not shortened in the middle but simply cut to the room there is.
  if (room >= 16)
    return std::u16string(console::Fit_Columns(outils::Shorten(trimmed, columns), columns, Shown));
  return std::u16string(console::Fit_Columns(trimmed, columns, Shown));
}

}  // namespace

view::View_Result Print(const Deal_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  const accoun::Account_Line_Type& line = object.Line;
  view.Put(1, "Index      : ", text::Integer_Image(object.Index));
  view.Put(2, "Name       : ", object.Name);
  view.Put(3, "Created    : ", text_record::Calendar_Image(object.Created));
  view.Put(4, "Date opp   : ", text_record::Calendar_Image(line.Date_Opp));
  view.Put(5, "Date val   : ", text_record::Calendar_Image(line.Date_Val));
  view.Put(6, "Tag        : ", line.Tag);
  view.Put(7, "Acc_Num    : ", text::Integer_Image(line.Acc_Num));
  view.Put(8, "Unit ht    : ", text_record::Hundredths_Image(line.Unit_HT));
  view.Put(9, "TVA        : ", text_record::Hundredths_Image(line.TVA));
  view.Put(10, "Quantity   : ", text::Integer_Image(line.Quantity));
  view.Put(11, "Total Ht   : ", text_record::Hundredths_Image(line.Total_HT));
  view.Put(12, "Total TTC  : ", text_record::Hundredths_Image(line.Total_TTC));
  // The peer is the one text fitted to the window's width here; the other values are passed as
  // they are.
  view.Put(13, "Peer       : ", Peer_Image(line.Peer, window));
  return view.Finish(object, 15);
}

std::int32_t Get_Days(std::u16string_view line) {
  // Searches from the right, so quotes and blanks earlier in the line do not matter. In create
  // deal A 30 "Rent" the quotes are at 22 and 17, the number ends at 15 and the blank before it is
  // at 13, which leaves "30".
  const std::size_t close = line.rfind(u'"');
  // A closing quote at 0 has nothing before it, and close - 1 would wrap round to the largest
  // index.
  if (close == std::u16string_view::npos || close == 0) return 0;
  const std::size_t open = line.rfind(u'"', close - 1);
  // At least two characters must precede the opening quote, or open - 2 below would wrap.
  if (open == std::u16string_view::npos || open < 2) return 0;
  // The character just before the opening quote is the separating blank.
  const std::size_t last = open - 2;
  const std::size_t blank = line.rfind(u' ', last);
  if (blank == std::u16string_view::npos) return 0;
  const std::int32_t days = text_record::Read_Integer(text::Narrow(line.substr(blank + 1, last - blank)));
  return accoun::Days_Type::Convert(days);
}

}  // namespace vx::classe::deallines_class
