/*
 * Declares the house record, four texts of fixed width, with the functions that reset, build and
 * show it. The widths are shared by the initial blanks, the fitting in Create and the reading in
 * Load, so a changed width reaches all three at once.
 */
#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::houses_class {

inline constexpr std::int32_t Surface_Length = 16;
inline constexpr std::int32_t Address_Length = 24;
inline constexpr std::int32_t Code_Length = 16;
inline constexpr std::int32_t City_Length = 24;

class House_Class : public Organizer_Class<House_Class> {
 public:
  House_Class();

  std::u16string Surface;
  std::u16string Address;
  std::u16string Code;
  std::u16string City;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // Compares the stored texts with their padding and looks at the house's own fields only; the
  // common ones, such as Name, play no part here.
  bool Fields_Equal(const House_Class& other) const {
    return Surface == other.Surface && Address == other.Address && Code == other.Code && City == other.City;
  }
};

// Every initial value of a house, the common record's included.
void Init_House(House_Class& house);

std::shared_ptr<House_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                    std::u16string_view name, std::u16string_view surface, std::u16string_view address,
                                    std::u16string_view code, std::u16string_view city);
view::View_Result Print(const House_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::houses_class
