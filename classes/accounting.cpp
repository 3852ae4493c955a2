/*
 * Creates, saves, loads, prints and explains three kinds of account that differ in tag, amounts
 * and integer types. The work is written once, as templates and a shared help function in the
 * unnamed namespace; the public functions merely pick the account class or the syntax line.
 * Get_Name cuts the name out of a create line, and a Create function pads it, stores it and draws
 * a short view.
 */
#include "classes/accounting.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::accounting {

// Each class hands its own tag to the base. Save_Common writes that tag as the first line of the
// record, and Init_Object refuses any other tag for the object.
Personal_Account_Class::Personal_Account_Class() : Organizer_Class(Class_Tag_Type::PERSO_AC) {}
Enteprise_Account_Class::Enteprise_Account_Class() : Organizer_Class(Class_Tag_Type::ENTEP_AC) {}
Saving_Account_Class::Saving_Account_Class() : Organizer_Class(Class_Tag_Type::SAVED_AC) {}

// An account's record is its four common lines, without an attribute part.
void Personal_Account_Class::Save(text_record::Record_Writer& file) const { Save_Common(file); }
// The tag line must already have been read, because Load_Common starts with the index.
void Personal_Account_Class::Load(text_record::Record_Reader& file) { Load_Common(file); }
void Enteprise_Account_Class::Save(text_record::Record_Writer& file) const { Save_Common(file); }
void Enteprise_Account_Class::Load(text_record::Record_Reader& file) { Load_Common(file); }
void Saving_Account_Class::Save(text_record::Record_Writer& file) const { Save_Common(file); }
void Saving_Account_Class::Load(text_record::Record_Reader& file) { Load_Common(file); }

namespace {

// Takes no amounts, so the new account keeps those of its class. An empty name becomes a field of
// blanks, and a name that is too long or holds a control character throws before the view is
// drawn.
template <typename Account>
std::shared_ptr<Account> Create_Account(const window::Window& the_window, const windows_console::Window_Type& window,
                                        std::u16string_view name) {
  auto object = std::make_shared<Account>();
  object->Name = Fit(name, Name_Length, "Name");
  view::Short_View(the_window, window, *object);
  return object;
}

// One template serves the three classes although Min and Max are 32-bit signed, 64-bit signed or
// 32-bit unsigned: it needs nothing but members of these names that Hundredths_Image can take.
// Renaming one of them in a single class breaks the build here.
template <typename Account>
view::View_Result Print_Account(const Account& object, const window::Window& the_window,
                                const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index   : ", text::Integer_Image(object.Index));
  view.Put(2, "Created : ", text_record::Calendar_Image(object.Created));
  view.Put(3, "Min     : ", text_record::Hundredths_Image(object.Min));
  view.Put(4, "Max     : ", text_record::Hundredths_Image(object.Max));
  view.Put(5, "Name    : ", object.Name);
  return view.Finish(object, 6);
}

// The three screens show one fixed pair of amounts, whatever the class's own.
std::u16string Help_Account(const window::Window& the_window, const windows_console::Window_Type& window,
                            std::string_view syntax) {
  const std::string min = "Min : " + text_record::Hundredths_Image(0);
  // The digit groups read as units, then hundredths: 22'950'00 is the integer 2,295,000, which
  // stands for 22,950.00. It equals the initial Max of Saving_Account_Class.
  const std::string max = "Max : " + text_record::Hundredths_Image(22'950'00);
  return view::Help_Screen(the_window, window, {"create Account : help", min, max, "Name is string.", syntax});
}

}  // namespace

// These wrappers give other files a plain function for each account class, so the template itself
// can stay private to this one.
std::shared_ptr<Personal_Account_Class> Create_Personal(const window::Window& the_window,
                                                        const windows_console::Window_Type& window,
                                                        std::u16string_view name) {
  return Create_Account<Personal_Account_Class>(the_window, window, name);
}
std::shared_ptr<Enteprise_Account_Class> Create_Enteprise(const window::Window& the_window,
                                                          const windows_console::Window_Type& window,
                                                          std::u16string_view name) {
  return Create_Account<Enteprise_Account_Class>(the_window, window, name);
}
std::shared_ptr<Saving_Account_Class> Create_Saving(const window::Window& the_window,
                                                    const windows_console::Window_Type& window,
                                                    std::u16string_view name) {
  return Create_Account<Saving_Account_Class>(the_window, window, name);
}

view::View_Result Print_Personal(const Personal_Account_Class& object, const window::Window& the_window,
                                 const windows_console::Window_Type& window, std::int32_t base) {
  return Print_Account(object, the_window, window, base);
}
view::View_Result Print_Enteprise(const Enteprise_Account_Class& object, const window::Window& the_window,
                                  const windows_console::Window_Type& window, std::int32_t base) {
  return Print_Account(object, the_window, window, base);
}
view::View_Result Print_Saving(const Saving_Account_Class& object, const window::Window& the_window,
                               const windows_console::Window_Type& window, std::int32_t base) {
  return Print_Account(object, the_window, window, base);
}

std::u16string Help_Personal(const window::Window& the_window, const windows_console::Window_Type& window) {
  return Help_Account(the_window, window, "create Perso_Ac NAME");
}
std::u16string Help_Enteprise(const window::Window& the_window, const windows_console::Window_Type& window) {
  return Help_Account(the_window, window, "create Entep_Ac min max NAME");
}
std::u16string Help_Saving(const window::Window& the_window, const windows_console::Window_Type& window) {
  return Help_Account(the_window, window, "create Saved_Ac NAME");
}

// For "create Saved_Ac Joint savings" the second blank follows Saved_Ac, so the name is "Joint
// savings", 13 characters padded to the full width. Blanks inside the name are kept. A line with
// fewer than two blanks gives a name of blanks, and a name too long for the field throws
// Length_Error.
std::u16string Get_Name(std::u16string_view line) { return Rest_After_Blank(line, 2, Name_Length, "Name"); }

}  // namespace vx::classe::accounting
