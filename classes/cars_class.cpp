/*
 * Creates, saves, loads and shows a car, the common record plus three texts of one shared width.
 * The constructor starts them as blanks, Create replaces them with padded arguments and then
 * prints the car, and Save and Load pass them to the shared text record helpers.
 */
#include "classes/cars_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::cars_class {

Car_Class::Car_Class()
    : Organizer_Class(Class_Tag_Type::CAR),
      Mark(Blanks(Field_Length)),
      Genre(Blanks(Field_Length)),
      Immat(Blanks(Field_Length)) {}

void Car_Class::Save(text_record::Record_Writer& file) const { Save_Text_Record(file, {&Mark, &Genre, &Immat}); }

// All three fields have the same width, so an order different from the one in Save would go
// unnoticed and put the texts in the wrong members.
void Car_Class::Load(text_record::Record_Reader& file) {
  Load_Text_Record(file, {{&Mark, Field_Length}, {&Genre, Field_Length}, {&Immat, Field_Length}});
}

std::shared_ptr<Car_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                  std::u16string_view name, std::u16string_view mark, std::u16string_view genre,
                                  std::u16string_view immat) {
  auto object = std::make_shared<Car_Class>();
  // Every text is fitted before Print runs, so an argument that is refused leaves the window
  // undrawn.
  object->Name = Fit(name, Name_Length, "Name");
  object->Mark = Fit(mark, Field_Length, "Mark");
  object->Genre = Fit(genre, Field_Length, "Genre");
  object->Immat = Fit(immat, Field_Length, "Immat");
  Print(*object, the_window, window, 1);
  return object;
}

// The name comes before the creation time in this view.
view::View_Result Print(const Car_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index   : ", text::Integer_Image(object.Index));
  view.Put(2, "Name    : ", object.Name);
  view.Put(3, "Created : ", text_record::Calendar_Image(object.Created));
  view.Put(4, "Mark   : ", object.Mark);
  view.Put(5, "Genre   : ", object.Genre);
  view.Put(6, "Immat   : ", object.Immat);
  return view.Finish(object, 8);
}

}  // namespace vx::classe::cars_class
