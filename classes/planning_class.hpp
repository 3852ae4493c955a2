#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::planning_class {

inline constexpr std::int32_t Description_Length = 32;

class Planning_Class : public Organizer_Class<Planning_Class> {
 public:
  Planning_Class();

  std::u16string Description;
  Time From;
  Time To;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Planning_Class& other) const {
    return Description == other.Description && From == other.From && To == other.To;
  }
};

std::shared_ptr<Planning_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view description, Time from, Time to);
view::View_Result Print(const Planning_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
// The calendar time after the first quoted text: the 19 characters after
// the first blank that follows its closing quote, read as UTC; the clock
// when no blank follows. Range_Error without a pair of quotes, with fewer
// than 19 characters, or for a text that is no calendar image.
Time Get_Date(std::u16string_view line);

}  // namespace vx::classe::planning_class
