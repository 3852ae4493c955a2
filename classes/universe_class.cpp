/*
 * Saves, loads, creates and prints a universe. Save and Load mirror each other line by line: the
 * common part, the coordinates of Origine, its T, Old, then the attributes. Create shows the new
 * object in the short view, while Print draws one in full through a View_Writer from a given base
 * line.
 */
#include "classes/universe_class.hpp"

#include <cfloat>
#include <cmath>

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::universe_class {

Universe_Class::Universe_Class() : Organizer_Class(Class_Tag_Type::UNIVERSE) {}

// The order of the lines is the format: they carry no labels here, so Load must read them in this
// same sequence.
void Universe_Class::Save(text_record::Record_Writer& file) const {
  Save_Common(file);
  for (std::int32_t i = 1; i <= Origine.Arity(); ++i) file.Put_Line(text_record::Position_Image(Origine.Position(i)));
  file.Put_Line(text_record::Long_Real_Image(Origine.T));
  file.Put_Line(text_record::Long_Real_Image(Old));
  Save_Attributes(file);
}

void Universe_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  // The class values reach the object only once all of them have been read.
  Coordonate_Type origine(3);
  for (std::int32_t i = 1; i <= origine.Arity(); ++i) origine.Position(i) = Position_Type::From_Value(file.Get_Real());
  const long double t = file.Get_Real();
  // The negated test also refuses a NaN, which fails both comparisons. The upper bound is checked
  // before narrowing, so the cast to double stays in range.
  if (!(t >= 0.0L && t <= static_cast<long double>(DBL_MAX))) throw errors::Range_Error("T out of range");
  origine.T = static_cast<double>(t);
  const auto old = static_cast<double>(file.Get_Real());
  // Unlike T, Old may be negative; only a NaN or an infinity is refused.
  if (!std::isfinite(old)) throw errors::Range_Error("Old out of range");
  Origine = origine;
  Old = old;
  Load_Attributes(file);
}

std::shared_ptr<Universe_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window) {
  auto object = std::make_shared<Universe_Class>();
  object->Name = Pad(u"Universe", Name_Length);
  view::Short_View(the_window, window, *object,
                   text::Widen("Arity   : " + text::Integer_Image(object->Origine.Arity())));
  return object;
}

view::View_Result Print(const Universe_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, "Arity   : ", text::Integer_Image(object.Origine.Arity()));
  view.Put(5, "Old     : ", text_record::Long_Real_Image(object.Old));
  view.Put(6, u"Origine : ");
  const char* letters[] = {"w => ", "x => ", "y => "};
  for (std::int32_t i = 1; i <= 3; ++i)
    view.Put(6 + i, letters[i - 1], text_record::Position_Image(object.Origine.Position(i)));
  view.Put(10, "T => ", text_record::Long_Real_Image(object.Origine.T));
  return view.Finish(object, 11);
}

std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window) {
  return view::Help_Screen(the_window, window, {"create Universe : help", "create Universe"});
}

}  // namespace vx::classe::universe_class
