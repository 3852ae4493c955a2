/*
 * Builds, saves, loads and shows events, whose one field beyond the common ones is a date held as
 * text. The date comes either from a clock time, which Create turns into its 19-character image,
 * or from the typed line, which Get_Date takes as it stands. Save and Load both go through the
 * shared text-record helpers, so this code supplies just the field and its width.
 */
#include "classes/events_class.hpp"

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::events_class {

Event_Class::Event_Class() : Organizer_Class(Class_Tag_Type::EVENT), Date(Blanks(Date_Length)) {}

void Event_Class::Save(text_record::Record_Writer& file) const { Save_Text_Record(file, {&Date}); }

void Event_Class::Load(text_record::Record_Reader& file) { Load_Text_Record(file, {{&Date, Date_Length}}); }

std::shared_ptr<Event_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                    Time date_time, std::u16string_view name) {
  auto object = std::make_shared<Event_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  // Calendar_Image gives 19 characters for a four-digit year, as in 2020-02-03 00:00:00. That is
  // Date_Length already, so Date needs no Fit as Name does.
  object->Date = text::Widen(text_record::Calendar_Image(date_time));
  view::Short_View(the_window, window, *object, u"Date of : " + object->Date);
  return object;
}

view::View_Result Print(const Event_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, "Date of : ", object.Date);
  return view.Finish(object, 5);
}

std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window) {
  return view::Help_Screen(the_window, window,
                           {"create event : help", "NAME is string.",
                            "Date is date format :", "Ex: 2020-02-03 00:00:00", "create event NAME Date"});
}

std::u16string Get_Name(std::u16string_view line) { return Third_Word(line, Name_Length, "Name"); }
std::u16string Get_Date(std::u16string_view line) { return Rest_After_Blank(line, 3, Date_Length, "Date"); }

}  // namespace vx::classe::events_class
