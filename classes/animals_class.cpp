/*
 * Creates, saves, loads and shows an animal, whose one field of its own is a genre held as an
 * enumerator and written as a word. The same word table serves both directions, so Load
 * understands what Save wrote. As the genre sits among the common lines, Save and Load spell these
 * lines out instead of calling Save_Common and Load_Common, and a change to the common record must
 * be repeated here.
 */
#include "classes/animals_class.hpp"

#include <array>

#include "classes/text_record.hpp"
#include "core/enum_image.hpp"
#include "core/text.hpp"

namespace vx::classe::animals_class {
namespace {
// The words stand in the order of the enumerators of Genre_Type.
constexpr std::array<std::string_view, 2> Genre_Names = {"FEMALE", "MALE"};
}  // namespace

std::string_view Image(Genre_Type genre) { return enum_image::Image(Genre_Names, genre); }
Genre_Type Genre_Value(std::string_view image) { return enum_image::Value<Genre_Type>(Genre_Names, image); }

Animal_Class::Animal_Class() : Organizer_Class(Class_Tag_Type::ANIMAL) {}

// The genre stands between the creation time and the name.
void Animal_Class::Save(text_record::Record_Writer& file) const {
  // Qualified to name the tag's Image, as this namespace has its own Image for genres.
  file.Put_Line(vx::Image(Tag()));
  Save_Index(file);
  file.Put_Calendar(Created);
  file.Put_Line(Image(Genre));
  file.Put_Line(Name);
  Save_Attributes(file);
}

void Animal_Class::Load(text_record::Record_Reader& file) {
  Load_Index(file);
  Created = file.Get_Calendar();
  // An unknown word throws Range_Error when Index and Created have already been replaced, so the
  // object is then only partly loaded.
  Genre = Genre_Value(text::Narrow(file.Get_Line()));
  Name = file.Get_Text(Name_Length);
  Load_Attributes(file);
}

std::shared_ptr<Animal_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                     Genre_Type genre, std::u16string_view name) {
  auto object = std::make_shared<Animal_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  object->Genre = genre;
  view::Short_View(the_window, window, *object, text::Widen("Genre   : " + std::string(Image(genre))));
  return object;
}

// The genre comes before the name in this view.
view::View_Result Print(const Animal_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index   : ", text::Integer_Image(object.Index));
  view.Put(2, "Created : ", text_record::Calendar_Image(object.Created));
  view.Put(3, "Genre   : ", Image(object.Genre));
  view.Put(4, "Name    : ", object.Name);
  return view.Finish(object, 5);
}

}  // namespace vx::classe::animals_class
