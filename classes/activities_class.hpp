/*
 * Declares an activity with its five texts, and the functions that reset, create and print one.
 * The length constants give the width of each text for the initial blanks, for fitted input and
 * for reading a record alike.
 */
#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::activities_class {

// Widths count UTF-16 units, so a character stored as a surrogate pair takes two places.
inline constexpr std::int32_t Raison_Length = 38;
inline constexpr std::int32_t Address_Length = 38;
inline constexpr std::int32_t Ste_Type_Length = 24;
inline constexpr std::int32_t Fiscal_Length = 24;
inline constexpr std::int32_t Affilia_Length = 24;

class Activity_Class : public Organizer_Class<Activity_Class> {
 public:
  Activity_Class();

  std::u16string Raison;
  std::u16string Address;
  std::u16string Ste_Type;
  std::u16string Fiscal;
  std::u16string Affilia;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // Compares the padded texts as they stand; an unpadded text would differ from its padded form.
  bool Fields_Equal(const Activity_Class& other) const {
    return Raison == other.Raison && Address == other.Address && Ste_Type == other.Ste_Type && Fiscal == other.Fiscal &&
           Affilia == other.Affilia;
  }
};

// Every initial value of an activity, the common record's included.
void Init_Activity(Activity_Class& activity);

// Six texts in a row have the same type, so the compiler cannot notice two exchanged arguments;
// affilia comes before fiscal here.
std::shared_ptr<Activity_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view raison,
                                       std::u16string_view address, std::u16string_view ste_type,
                                       std::u16string_view affilia, std::u16string_view fiscal);
view::View_Result Print(const Activity_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::activities_class
