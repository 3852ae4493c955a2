#pragma once

#include <cstdint>

#include "classes/accoun.hpp"
#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::deallines_class {

class Deal_Class : public Organizer_Class<Deal_Class> {
 public:
  Deal_Class();

  accoun::Account_Line_Type Line;
  // Never changed by creation or load, and not saved.
  accoun::Account_State_Type State;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Deal_Class& other) const { return Line == other.Line && State == other.State; }
};

// Every initial value of a deal, the common record's, line's and state's.
void Init_Deal(Deal_Class& deal);

// The one amount rule of deals, shared by creation and load.
// Total_HT := Unit_HT × Quantity; Range_Error beyond its range.
void Compute_Total_HT(accoun::Account_Line_Type& line);
// Total_HT × TVA / 10,000 rounded to the nearest cent, halves away from zero.
std::int64_t Tax(std::int64_t total_ht, std::int64_t tva);
// Total_TTC := Total_HT + tax; Range_Error beyond its range.
void Compute_Total_TTC(accoun::Account_Line_Type& line);
// Date_Val := Date_Opp + Days × 86,400 s.
void Compute_Value_Date(accoun::Account_Line_Type& line);

// Fills the line in the order of the amount rule, then shows the deal; a
// total beyond its range is a Range_Error and nothing is shown.
std::shared_ptr<Deal_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, std::u16string_view tag, std::int32_t acc_num,
                                   std::int64_t unit_ht, std::int64_t tva, std::int32_t quantity, std::int32_t days,
                                   std::u16string_view peer);
view::View_Result Print(const Deal_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
// The integer just before the last quoted text of a deal line, -120 .. 120;
// 0 when the line has no such text or no blank before the number.
std::int32_t Get_Days(std::u16string_view line);

}  // namespace vx::classe::deallines_class
