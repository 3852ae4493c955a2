#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::contacts_class {

inline constexpr std::int32_t Tel_Length = 12;

class Contact_Class : public Organizer_Class<Contact_Class> {
 public:
  Contact_Class();

  std::u16string Tel;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Contact_Class& other) const { return Tel == other.Tel; }
};

std::shared_ptr<Contact_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                      std::u16string_view tel, std::u16string_view name);
view::View_Result Print(const Contact_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window);
// Word 3 of a create line, into a name of 16.
std::u16string Get_Name(std::u16string_view line);
// Everything after the third blank, into the 12 characters of a telephone.
std::u16string Get_Tel(std::u16string_view line);

}  // namespace vx::classe::contacts_class
