#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/docume.hpp"
#include "core/strings.hpp"

// The devel editor's documents on disk: which file a typed name designates
// and where its saves land, reading one into a line set without ever writing
// it, and its descriptor.
namespace vx::center {

// The file a typed name designates: a relative name is taken from Working
// (the shell's directory, not the process's). The name reaches the file
// system as UTF-8.
std::filesystem::path Document_Path(const std::filesystem::path& working, std::u16string_view name);

// A path for the descriptor's 8-bit fields: characters beyond Latin-1 become
// blanks, bytes that are not UTF-8 stand for themselves.
std::string Path_Image(const std::filesystem::path& path);

enum class Open_Failure { NOT_FOUND, NOT_UTF8, TOO_LONG, LINE_TOO_LONG, UNREADABLE };

// Why a file was not opened, with the line at fault for LINE_TOO_LONG.
struct Open_Refusal {
  Open_Failure Failure = Open_Failure::UNREADABLE;
  int Line = 0;
};

// The message box title naming why a file was not opened: Capacity is the
// most lines a document holds, Line_Limit the most characters of a line.
std::u16string Open_Failure_Message(Open_Refusal refusal, int capacity, int line_limit);

// Reads the regular file at Path into Lines (items 1 .. Last, one per line,
// without line ends). A file that is not UTF-8, holds more lines than the
// set or a line of more than Line_Limit characters is refused and Lines is
// left empty; the file is only read. It is read in pieces and its lines are
// counted and measured as they come, so a refused file is never held whole.
std::optional<Open_Refusal> Load_Document(const std::filesystem::path& path, strings::Wide_String_Set& lines,
                                          int line_limit);

// The login name of the file's owner from the passwd database (its number
// when it has no entry); empty when the file cannot be examined.
std::string File_Owner(const std::filesystem::path& path);

// The characters of Lines, line ends left out.
std::int32_t Text_Size(const strings::Wide_String_Set& lines);

// The descriptor of a file just read into Lines under the typed Name: Title
// the base name up to its first ".", Unit the rest after it, Path the file,
// Created the file's birth time (its last modification where the file
// system keeps none, Born_Known then false), Modified Now, Opened, Size the
// characters read and Owner.
docume::Docume_Access Opened_Descriptor(std::u16string_view name, const std::filesystem::path& path,
                                        const strings::Wide_String_Set& lines, docume::Calendar_Time now);

}  // namespace vx::center
