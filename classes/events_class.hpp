#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::events_class {

inline constexpr std::int32_t Date_Length = 19;

class Event_Class : public Organizer_Class<Event_Class> {
 public:
  Event_Class();

  // The date as typed; nothing reads it as a date.
  std::u16string Date;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Event_Class& other) const { return Date == other.Date; }
};

// The event's date becomes the 19-character image of Date_Time.
std::shared_ptr<Event_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                    Time date_time, std::u16string_view name);
view::View_Result Print(const Event_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window);
// Word 3 of a create line, into a name of 16.
std::u16string Get_Name(std::u16string_view line);
// Everything after the third blank, into the 19 characters of a date.
std::u16string Get_Date(std::u16string_view line);

}  // namespace vx::classe::events_class
