/*
 * Handles plans, which have a start date, a period and an end that follows from the two. The
 * record holds only the date and the period; Load works the end out again with Add, as Create
 * does, so the three agree after either. Print then shows all three with the description over two
 * rows.
 */
#include "classes/plans_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::plans_class {

namespace {
// The class's own fields at their initial values, after Init_Object: a new
// object gets the common ones from its constructor, once.
void Init_Fields(Plan_Class& plan) {
  // The two dates take separate clock readings, so they need not be identical in a fresh plan.
  // Create and Load are what set the end from the date and the period.
  plan.Plan_Date = Clock();
  plan.End_Date = Clock();
  plan.Period = Duration(0);
  plan.Description = Blanks(Description_Length);
}
}  // namespace

Plan_Class::Plan_Class() : Organizer_Class(Class_Tag_Type::PLAN) { Init_Fields(*this); }

void Init_Plan(Plan_Class& plan) {
  Init_Object(plan, Class_Tag_Type::PLAN);
  Init_Fields(plan);
}

void Plan_Class::Save(text_record::Record_Writer& file) const {
  Save_Common(file);
  file.Put_Calendar(Plan_Date);
  file.Put_Line(text::Duration_Image(Period.count()));
  file.Put_Line(Description);
  Save_Attributes(file);
}

void Plan_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  const std::string date_line = text::Narrow(file.Get_Line());
  // The length is tested before the cut to 19 characters. Anything after the seconds is dropped:
  // 2020-02-03 00:00:00.50 loads as the whole second.
  if (date_line.size() < 19) throw errors::Range_Error("not a calendar image");
  Plan_Date = text_record::Read_Calendar(std::string_view(date_line).substr(0, 19));
  // Nine decimals turn the written number into the count a Duration holds: a line of 1.5 becomes
  // 1500000000. The end date below needs this value, so the period has to be read first.
  Period = Duration(text_record::Read_Scaled(text::Narrow(file.Get_Line()), 9));
  End_Date = Add(Plan_Date, Period);
  Description = Fit_Width(file.Get_Line(), Description_Length);
  Load_Attributes(file);
}

std::shared_ptr<Plan_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, Time plan_date, Duration period,
                                   std::u16string_view description) {
  auto object = std::make_shared<Plan_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  object->Plan_Date = plan_date;
  object->Period = period;
  object->End_Date = Add(plan_date, period);
  object->Description = Fit(description, Description_Length, "Description");
  Print(*object, the_window, window, 1);
  return object;
}

view::View_Result Print(const Plan_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index     : ", text::Integer_Image(object.Index));
  view.Put(2, "Created   : ", text_record::Calendar_Image(object.Created));
  view.Put(3, "Name      : ", object.Name);
  view.Put(4, "Plan Date : ", text_record::Calendar_Image(object.Plan_Date));
  view.Put(5, "Period    : ", view::Elapsed_Image(object.Period));
  view.Put(6, "End Date  : ", text_record::Calendar_Image(object.End_Date));
  const std::u16string_view description = object.Description;
  // The 64 characters split into 24 beside the label and 40 on the next row. The second substr
  // relies on the padding, as it throws for a text shorter than 24.
  view.Put(7, "Descript  : ", description.substr(0, 24));
  view.Put(8, description.substr(24, 40));
  return view.Finish(object, 10);
}

}  // namespace vx::classe::plans_class
