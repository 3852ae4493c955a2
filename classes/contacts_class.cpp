/*
 * Makes, stores and shows a contact, which is the common record plus one telephone text of fixed
 * width. Get_Name and Get_Tel cut a create line into the two texts that Create takes. Create fits
 * them into a new object and then shows it, while Save and Load leave the record's layout to the
 * shared text record routines.
 */
#include "classes/contacts_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::contacts_class {

Contact_Class::Contact_Class() : Organizer_Class(Class_Tag_Type::CONTACT), Tel(Blanks(Tel_Length)) {}

void Contact_Class::Save(text_record::Record_Writer& file) const { Save_Text_Record(file, {&Tel}); }

// The width goes with the field here, while Save passes the field alone.
void Contact_Class::Load(text_record::Record_Reader& file) { Load_Text_Record(file, {{&Tel, Tel_Length}}); }

std::shared_ptr<Contact_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                      std::u16string_view tel, std::u16string_view name) {
  auto object = std::make_shared<Contact_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  // Both texts are fitted before the view is written, so one that is too long throws with nothing
  // shown.
  object->Tel = Fit(tel, Tel_Length, "Tel");
  view::Short_View(the_window, window, *object, u"Tel     : " + object->Tel);
  return object;
}

view::View_Result Print(const Contact_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, "Tel     : ", object.Tel);
  return view.Finish(object, 5);
}

std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window) {
  return view::Help_Screen(the_window, window,
                           {"create contact : help", "Name is string.", "create contact NAME TEL_NUM"});
}

std::u16string Get_Name(std::u16string_view line) { return Third_Word(line, Name_Length, "Name"); }
// The number may hold blanks: from "create contact Bob 01 02 03" it takes "01 02 03", padded with
// four blanks to 12.
std::u16string Get_Tel(std::u16string_view line) { return Rest_After_Blank(line, 3, Tel_Length, "Tel"); }

}  // namespace vx::classe::contacts_class
