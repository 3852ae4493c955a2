/*
 * Creates, resets, saves, loads and shows an activity, which adds five fixed-width texts to the
 * common record. Init_Fields fills them with blanks, Create pads its arguments to the same widths,
 * and Load passes these widths to the reader. Save and Load hand their field lists to the shared
 * helpers, which put the common lines before them and the attributes after.
 */
#include "classes/activities_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::activities_class {

namespace {
// The class's own fields at their initial values, after Init_Object: a new
// object gets the common ones from its constructor, once.
void Init_Fields(Activity_Class& activity) {
  // Blanks rather than an empty string: a field left unset then equals one that was fitted from an
  // empty text.
  activity.Raison = Blanks(Raison_Length);
  activity.Address = Blanks(Address_Length);
  activity.Ste_Type = Blanks(Ste_Type_Length);
  activity.Fiscal = Blanks(Fiscal_Length);
  activity.Affilia = Blanks(Affilia_Length);
}
}  // namespace

Activity_Class::Activity_Class() : Organizer_Class(Class_Tag_Type::ACTIVITY) { Init_Fields(*this); }

// Works on an object already in use: its children and attributes are dropped and Created is read
// anew from the clock.
void Init_Activity(Activity_Class& activity) {
  Init_Object(activity, Class_Tag_Type::ACTIVITY);
  Init_Fields(activity);
}

// Affilia is written before Fiscal, unlike the declaration order.
void Activity_Class::Save(text_record::Record_Writer& file) const {
  Save_Text_Record(file, {&Raison, &Address, &Ste_Type, &Affilia, &Fiscal});
}

void Activity_Class::Load(text_record::Record_Reader& file) {
  // The record carries no field names, so a line is known by its place alone. Ste_Type, Affilia
  // and Fiscal are all 24 wide, and exchanging two of them here would raise no error; keep this
  // order equal to the one in Save.
  Load_Text_Record(file, {{&Raison, Raison_Length},
                          {&Address, Address_Length},
                          {&Ste_Type, Ste_Type_Length},
                          {&Affilia, Affilia_Length},
                          {&Fiscal, Fiscal_Length}});
}

std::shared_ptr<Activity_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view raison,
                                       std::u16string_view address, std::u16string_view ste_type,
                                       std::u16string_view affilia, std::u16string_view fiscal) {
  auto object = std::make_shared<Activity_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  // The last argument names the field in the error raised for a control character.
  object->Raison = Fit(raison, Raison_Length, "Raison");
  object->Address = Fit(address, Address_Length, "Address");
  object->Ste_Type = Fit(ste_type, Ste_Type_Length, "Ste_Type");
  object->Affilia = Fit(affilia, Affilia_Length, "Affilia");
  object->Fiscal = Fit(fiscal, Fiscal_Length, "Fiscal");
  Print(*object, the_window, window, 1);
  return object;
}

// Affilia is shown before Ste_Type, an order that follows neither the declaration nor the record.
view::View_Result Print(const Activity_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index    : ", text::Integer_Image(object.Index));
  view.Put(2, "Created  : ", text_record::Calendar_Image(object.Created));
  view.Put(3, "Name     : ", object.Name);
  view.Put(4, "Raison   : ", object.Raison);
  view.Put(5, "Address  : ", object.Address);
  view.Put(6, "Affilia  : ", object.Affilia);
  view.Put(7, "Ste_Type : ", object.Ste_Type);
  view.Put(8, "Fiscal   : ", object.Fiscal);
  return view.Finish(object, 10);
}

}  // namespace vx::classe::activities_class
