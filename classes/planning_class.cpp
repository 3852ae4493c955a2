/*
 * Handles plannings, a described span of time with a start and an end, from the typed line to the
 * screen and the objects file. Get_Date picks a time out of a command line, Create stores the
 * values and shows the result, and Save and Load keep a record layout of their own instead of the
 * common one. Save and Load must therefore be changed together, line for line.
 */
#include "classes/planning_class.hpp"

#include "classes/text_record.hpp"
#include "console/ansi_console.hpp"
#include "core/text.hpp"

namespace vx::classe::planning_class {

Planning_Class::Planning_Class()
    : Organizer_Class(Class_Tag_Type::PLANNING), Description(Blanks(Description_Length)), From(Clock()), To(Clock()) {}

// The name comes before the creation time in this record.
void Planning_Class::Save(text_record::Record_Writer& file) const {
  file.Put_Line(vx::Image(Tag()));
  Save_Index(file);
  file.Put_Line(Name);
  file.Put_Calendar(Created);
  file.Put_Calendar(From);
  file.Put_Calendar(To);
  file.Put_Line(Description);
  Save_Attributes(file);
}

// Fields are filled as their lines are read. A line that fails to parse throws and leaves the
// earlier fields already changed.
void Planning_Class::Load(text_record::Record_Reader& file) {
  Load_Index(file);
  Name = file.Get_Text(Name_Length);
  Created = file.Get_Calendar();
  From = file.Get_Calendar();
  // The end date is echoed with its length as it is read.
  const std::string to_line = text::Narrow(file.Get_Line());
  // Through the console's one sink, so it never lands inside another thread's escape sequence.
  ansi_console::Put(text::Widen(to_line + text::Integer_Image(static_cast<std::int64_t>(to_line.size()))));
  To = text_record::Read_Calendar(to_line);
  Description = file.Get_Text(Description_Length);
  Load_Attributes(file);
}

std::shared_ptr<Planning_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                       std::u16string_view name, std::u16string_view description, Time from, Time to) {
  auto object = std::make_shared<Planning_Class>();
  object->Name = Fit(name, Name_Length, "Name");
  object->Description = Fit(description, Description_Length, "Description");
  object->From = from;
  object->To = to;
  Print(*object, the_window, window, 1);
  return object;
}

view::View_Result Print(const Planning_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put(1, "Index   : ", text::Integer_Image(object.Index));
  view.Put(2, "Name        : ", object.Name);
  view.Put(3, "Created     : ", text_record::Calendar_Image(object.Created));
  view.Put(4, "From        : ", text_record::Calendar_Image(object.From));
  view.Put(5, "To          : ", text_record::Calendar_Image(object.To));
  // The description is 32 characters long after the constructor, Create or Load, so it splits into
  // 0 to 15 on row 6 and 16 to 31 on row 7. A text shorter than 16 would make the second substr
  // throw.
  const std::u16string_view description = object.Description;
  view.Put(6, "Description : ", description.substr(0, 16));
  view.Put(7, description.substr(16, 16));
  return view.Finish(object, 9);
}

Time Get_Date(std::u16string_view line) {
  const Time now = Clock();
  const std::size_t open = line.find(u'"');
  // A missing opening quote is passed on as npos, so the one test below covers a line with no
  // quote and a line with a single one.
  const std::size_t close = open == std::u16string_view::npos ? open : line.find(u'"', open + 1);
  if (close == std::u16string_view::npos) throw errors::Range_Error("no quoted text in the line");
  const std::size_t blank = line.find(u' ', close);
  if (blank == std::u16string_view::npos) return now;
  // The blank was found inside the line, so this subtraction can't wrap. In x "ab" 2020-02-03
  // 00:00:00 the closing quote is at 5 and the blank at 6, and 26 - 6 - 1 leaves exactly 19.
  // Characters after those 19 are ignored.
  if (line.size() - blank - 1 < 19) throw errors::Range_Error("not a calendar image");
  return text_record::Read_Calendar(text::Narrow(line.substr(blank + 1, 19)));
}

}  // namespace vx::classe::planning_class
