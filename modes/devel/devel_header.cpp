#include "modes/devel/devel_header.hpp"

#include <chrono>

#include "classes/text_record.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_help.hpp"

namespace vx::center {

namespace {

// Three opening lines, a rule, the 13 notice lines, a rule, then date and version; change it
// together with the add calls below.
constexpr int Header_Lines = 20;
constexpr std::size_t Title_Room = 70;

}  // namespace

// Whole seconds are shown, so the microseconds of an object's time lose nothing;
// a nanosecond clock never leaves the years 1678 to 2262.
std::string Time_Image(docume::Calendar_Time time) {
  return classe::text_record::Calendar_Image(std::chrono::floor<std::chrono::microseconds>(time));
}

// A name without a slash comes back whole, and one ending in a slash gives an empty view. The
// result points into the caller's text.
std::u16string_view Base_Name(std::u16string_view file_name) {
  const std::size_t slash = file_name.rfind(u'/');
  return slash == std::u16string_view::npos ? file_name : file_name.substr(slash + 1);
}

docume::Docume_Access Write_New_File_Header(std::string_view logname, strings::Wide_String_Set& lines,
                                            std::u16string_view file_name, std::u16string_view version,
                                            bool include_licence, std::u16string_view description,
                                            docume::Calendar_Time now) {
  if (include_licence && lines.N < Header_Lines) throw errors::Capacity_Error("the header needs 20 lines");
  const std::u16string_view base = Base_Name(file_name);
  // For "a.tar.gz" the title is "a.tar" and the unit "tar.gz". Without a dot the title is the
  // whole name and the unit empty.
  const std::u16string_view title = base.substr(0, base.rfind(u'.'));
  const std::size_t first_dot = base.find(u'.');
  const std::u16string_view unit =
      first_dot == std::u16string_view::npos ? std::u16string_view() : base.substr(first_dot + 1);

  auto document = std::make_shared<docume::Docume_Record>();
  document->Title = strings::New_Text(text::Narrow(title));
  document->Name = strings::New_Text(text::Narrow(file_name));
  document->Unit = strings::New_Text(text::Narrow(unit));
  document->Created = now;
  document->Modified = now;
  document->Opened = true;

  lines.Set_Free();
  if (!include_licence) return document;

  const std::u16string stamp = text::Widen(Time_Image(now));
  const int year = static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
  // A title and description longer than the room together leave no blanks
  // before the closing "--".
  const std::size_t used = title.size() + description.size();
  // The sizes are unsigned, so the test keeps the subtraction from wrapping. A title of 5 and a
  // description of 15 leave 50 blanks, and the line comes to 77 characters, as wide as the rule.
  const std::size_t padding = used < Title_Room ? Title_Room - used : 0;

  int index = 0;
  // Items count from 1, hence the increment before the store; index ends as the number of lines.
  auto add = [&](std::u16string line) { lines.Items[++index] = strings::New_Wide_Text(std::move(line)); };
  add(u"--" + std::u16string(53, u' ') + stamp);
  add(u"-- " + std::u16string(title) + u" " + std::u16string(description) + u" " + std::u16string(padding, u' ') +
      u"--");
  add(u"-- " + std::u16string(title) + u" Copyright (C)" + text::Widen(text::Integer_Image(year)) + u" " +
      text::Widen(logname));
  add(Licence_Rule);
  for (std::u16string_view line : Licence_Notice_Lines) add(std::u16string(line));
  add(Licence_Rule);
  add(u"-- Date    := \"" + stamp + u"\"");
  add(u"-- Version := \"" + std::u16string(version) + u"\"");
  lines.Set_Last(index);
  return document;
}

}  // namespace vx::center
