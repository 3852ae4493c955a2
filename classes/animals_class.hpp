/*
 * Declares the animal and its genre, with the conversions between a genre and its word and the
 * functions that create and print an animal.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::animals_class {

// Records hold the word, not the number. A new enumerator needs its word at the same place in
// Genre_Names.
enum class Genre_Type : std::uint8_t { FEMALE, MALE };
std::string_view Image(Genre_Type genre);
// Any letter case, blanks around; Range_Error for another word.
Genre_Type Genre_Value(std::string_view image);

class Animal_Class : public Organizer_Class<Animal_Class> {
 public:
  Animal_Class();

  Genre_Type Genre = Genre_Type::FEMALE;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // Name, Index and the other common fields are left to Header_Equals.
  bool Fields_Equal(const Animal_Class& other) const { return Genre == other.Genre; }
};

std::shared_ptr<Animal_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                     Genre_Type genre, std::u16string_view name);
view::View_Result Print(const Animal_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::animals_class
