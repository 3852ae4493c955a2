#pragma once

#include <cstdint>

#include "classes/classe.hpp"
#include "classes/ranged.hpp"
#include "classes/view.hpp"

namespace vx::classe::account_lines_class {

inline constexpr std::int32_t Designation_Length = 24;
// Hundredths: -99,999,999.00 .. 9,999,999.00.
using Sum_Type = ranged::Ranged<std::int64_t, -99'999'999'00, 9'999'999'00>;

class Acc_Line_Class : public Organizer_Class<Acc_Line_Class> {
 public:
  Acc_Line_Class();

  std::int32_t Spare_1 = 0;
  std::u16string Designation;
  Sum_Type Sum = 0;
  std::int32_t Spare_2 = 0;
  Time Date_Op;
  // Date_Op plus the delay given at creation; read back, not recomputed.
  Time Date_Va;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Acc_Line_Class& other) const {
    return Spare_1 == other.Spare_1 && Designation == other.Designation && Sum == other.Sum &&
           Spare_2 == other.Spare_2 && Date_Op == other.Date_Op && Date_Va == other.Date_Va;
  }
};

// The value date is the creation time plus Delay days; the delay itself is
// not kept.
std::shared_ptr<Acc_Line_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view designation, std::int64_t sum,
                                       std::int32_t delay);
view::View_Result Print(const Acc_Line_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::account_lines_class
