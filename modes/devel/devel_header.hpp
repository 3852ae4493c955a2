#pragma once

#include <string>
#include <string_view>

#include "core/docume.hpp"
#include "core/strings.hpp"

// The descriptor of a new devel document and the comment header that opens
// it when the user asks for the licence.
namespace vx::center {

// "year-month-day hours:minutes:seconds" in UTC, 19 characters, each field
// zero-padded.
std::string Time_Image(docume::Calendar_Time time);

// The name without its directory.
std::u16string_view Base_Name(std::u16string_view file_name);

// The new document's descriptor: Title the base name without the extension
// from its last ".", Unit the base name after its first ".", Created and
// Modified Now, Opened. Lines is emptied; with the licence it receives the 20
// header lines (time stamp, title and description, copyright of Logname, the
// licence notice, date and version), without it it stays empty. Nothing is
// written to disk.
docume::Docume_Access Write_New_File_Header(std::string_view logname, strings::Wide_String_Set& lines,
                                            std::u16string_view file_name, std::u16string_view version,
                                            bool include_licence, std::u16string_view description,
                                            docume::Calendar_Time now);

}  // namespace vx::center
