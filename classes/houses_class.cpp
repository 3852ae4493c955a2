/*
 * Keeps houses as four blank-padded texts and takes them through creation, saving, loading and
 * display. The constructor and Init_House share Init_Fields, so a new house and a reset one start
 * with the same blanks. Create fits each text to its width and then shows the house, and Print
 * trims the padding off the four fields again.
 */
#include "classes/houses_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::houses_class {

namespace {
// The class's own fields at their initial values, after Init_Object: a new
// object gets the common ones from its constructor, once.
void Init_Fields(House_Class& house) {
  house.Surface = Blanks(Surface_Length);
  house.Address = Blanks(Address_Length);
  house.Code = Blanks(Code_Length);
  house.City = Blanks(City_Length);
}
}  // namespace

House_Class::House_Class() : Organizer_Class(Class_Tag_Type::HOUSE) { Init_Fields(*this); }

// Resets a house that already exists, so the common record has to be set again here; the
// constructor leaves that to its base class.
void Init_House(House_Class& house) {
  Init_Object(house, Class_Tag_Type::HOUSE);
  Init_Fields(house);
}

void House_Class::Save(text_record::Record_Writer& file) const {
  // Load lists the same four fields in this order. Change both together, or a saved city could
  // come back as a code.
  Save_Text_Record(file, {&Surface, &Address, &Code, &City});
}

void House_Class::Load(text_record::Record_Reader& file) {
  Load_Text_Record(
      file, {{&Surface, Surface_Length}, {&Address, Address_Length}, {&Code, Code_Length}, {&City, City_Length}});
}

std::shared_ptr<House_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                    std::u16string_view name, std::u16string_view surface, std::u16string_view address,
                                    std::u16string_view code, std::u16string_view city) {
  auto object = std::make_shared<House_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  object->Surface = Fit(surface, Surface_Length, "Surface");
  object->Address = Fit(address, Address_Length, "Address");
  object->Code = Fit(code, Code_Length, "Code");
  object->City = Fit(city, City_Length, "City");
  Print(*object, the_window, window, 1);
  return object;
}

view::View_Result Print(const House_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, u"Surface : ");
  view.Put(4, Trimmed(object.Surface), 14);
  view.Put(5, "Address : ", Trimmed(object.Address));
  view.Put(6, "Code : ", Trimmed(object.Code));
  view.Put(7, "City : ", Trimmed(object.City));
  // The city on row 7 is the last text, and Finish gets 9, so row 8 is left without text from
  // here.
  return view.Finish(object, 9);
}

}  // namespace vx::classe::houses_class
