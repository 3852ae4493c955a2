/*
 * Builds, stores and shows one signed amount with a designation and two dates. Create fills a new
 * object and draws it at once. Save and Load handle the same lines in the same order, except for
 * the tag line: Save_Common writes it, while Load starts after it, at the index.
 */
#include "classes/account_lines_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::account_lines_class {

Acc_Line_Class::Acc_Line_Class()
    : Organizer_Class(Class_Tag_Type::ACC_LINE),
      Designation(Blanks(Designation_Length)),
      Date_Op(Clock()),
      Date_Va(Clock()) {}

// Spare_1 and Spare_2 stay out of the record, so loading leaves them as they were.
void Acc_Line_Class::Save(text_record::Record_Writer& file) const {
  Save_Common(file);
  file.Put_Line(Designation);
  file.Put_Hundredths(Sum);
  file.Put_Calendar(Date_Op);
  file.Put_Calendar(Date_Va);
  Save_Attributes(file);
}

void Acc_Line_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  Designation = file.Get_Text(Designation_Length);
  Sum = Sum_Type::Convert(file.Get_Hundredths());
  Date_Op = file.Get_Calendar();
  Date_Va = file.Get_Calendar();
  Load_Attributes(file);
}

std::shared_ptr<Acc_Line_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view designation, std::int64_t sum,
                                       std::int32_t delay) {
  auto object = std::make_shared<Acc_Line_Class>();
  // Fit throws on a control character or an overlong text, and as Print comes last, nothing has
  // been drawn by then.
  object->Designation = Fit(designation, Designation_Length, "Designation");
  object->Name = Fit(name, Name_Length, "Name");
  object->Sum = Sum_Type::Convert(sum);
  object->Date_Op = Clock();
  // Counts from the stored Date_Op, not from a second clock reading, so a delay of 30 gives dates
  // exactly 30 days apart. Add throws Time_Error when the sum leaves the calendar.
  object->Date_Va = Add(object->Date_Op, Days_Span(delay));
  Print(*object, the_window, window, 1);
  return object;
}

view::View_Result Print(const Acc_Line_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, u"Design  : ");
  view.Put(4, object.Designation, 14);
  view.Put(5, "Sum     : ", text_record::Hundredths_Image(object.Sum));
  view.Put(6, "Date op : ", text_record::Calendar_Image(object.Date_Op));
  view.Put(7, "Date va : ", text_record::Calendar_Image(object.Date_Va));
  return view.Finish(object, 9);
}

}  // namespace vx::classe::account_lines_class
