#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/attrib.hpp"
#include "core/result.hpp"

// The shells' built-in commands (clear, cd, pwd, logout, help, alias,
// unalias), the alias expansion and the run of any other line, shared by the
// devel mode's command line and the multi mode. The built-ins answer with
// lines appended to an output array; they never change the process's own
// directory, only the working directory their caller holds.
namespace vx::center {

enum class Shell_Command_Type : std::uint8_t { NULL_CMD, CLEAR, CD, PWD, LOGOUT, HELP, ALIAS, UNALIAS };
std::string_view Image(Shell_Command_Type command);

// The built-in the line's first word names, in any case; NULL_CMD for any
// other line, a line that begins with a blank, a blank line and the word
// null_cmd itself. Never fails.
Shell_Command_Type Parse_Shell_Command(std::u16string_view line) noexcept;

// A new array: the lines of Lines (none when absent) and Line last. Lines
// itself is never changed, since results share their arrays.
result::Unbounded_Array_Access Append_Unbounded_Line(const result::Unbounded_Array_Access& lines,
                                                     std::u16string_view line);

// The words of a command line, the command first: blanks separate them, a
// stretch between double quotes stays in one word without its quotes, and
// a quote left open runs to the end of the line.
std::vector<std::u16string> Split_Shell_Words(std::u16string_view line);

// The error texts of the built-ins.
inline constexpr std::u16string_view Cd_Error = u"cd : error : ";
inline constexpr std::u16string_view Alias_Error = u"alias : error : ";
inline constexpr std::u16string_view Too_Many_Arguments = u"                -- To many argument in command --";
inline constexpr std::u16string_view Try_Help_Cd = u"                -- Try 'help cd' for more info --";
inline constexpr std::u16string_view Operation_Failed = u"                -- An error ocurred during operation. --";

// cd: no argument goes to Home, one to that directory (relative names from
// Directory); the new directory is stored in Directory as the system names
// it (links resolved). A wrong argument count, an empty argument or a place
// that is no directory one may enter leaves Directory as it was and adds
// the error lines.
void Cd_Command(std::u16string_view line, const std::filesystem::path& home, std::filesystem::path& directory,
                result::Unbounded_Array_Access& lines);

// What pwd shows: Directory ending with "/".
std::u16string Pwd_Line(const std::filesystem::path& directory);

// help, help <built-in>: that command's page; help of anything else, or of
// nothing, shows the page of help itself.
void Help_Command(std::u16string_view line, result::Unbounded_Array_Access& lines);

// alias: lists "name=value" for each alias; alias name=value adds one (the
// value kept as typed, quotes included); more arguments, an argument without
// "=" or without a name, a full set or no set at all (no user) add the error
// lines. Aliases may be null.
void Alias_Command(std::u16string_view line, attrib::Attribut_Set* aliases, result::Unbounded_Array_Access& lines);

// unalias name: removes the first alias of that name (case counts); nothing
// when none has it. More arguments add the error lines.
void Unalias_Command(std::u16string_view line, attrib::Attribut_Set* aliases,
                     result::Unbounded_Array_Access& lines);

// The alias value as typed (its image for an alias made elsewhere).
std::string Alias_Value(const attrib::Attribut_Record& alias);

// The line with its first word replaced by the value of the first alias of
// that name, the value's enclosing double quotes removed and nothing else
// of the line touched; empty when no alias applies. Aliases may be null.
std::optional<std::u16string> Expand_Alias(std::u16string_view line, const attrib::Attribut_Set* aliases);

// Deletes the log when it is a regular file; false when there is none or it
// cannot be deleted.
bool Delete_Log(const std::filesystem::path& log);

// Runs Line as `sh -c Line` (the line given whole to the shell, in UTF-8) in
// Directory, its output appended to the log Log_Name of the home directory
// (created when missing). The result holds the whole log, "sh" as its
// program, success for exit status 0 and the status (128 + signal when
// killed, 127 when not found). The interrupt keys stop the command, not the
// program.
result::Spawn_Result_Record Run_Shell_Line(std::u16string_view line, std::string_view log_name,
                                           const std::filesystem::path& directory);

// A control character, as the shells' key handlers take it (C0, DEL, C1).
bool Is_Control_Key(char16_t c);

// The glob walk names files by their bytes, each widened: read them back as
// the UTF-8 they are (as bytes when they are not).
std::u16string Walk_Name_Text(std::u16string_view widened);

// A path as shown in a shell: its UTF-8, or its bytes when it is not UTF-8.
std::u16string Path_Text(const std::filesystem::path& path);

// What a shell's runs and built-ins need of the center. Both shells (the
// devel Command state and the multi mode) take the same hooks; tests set
// their own.
struct Shell_Hooks {
  // Runs a line for the shell in a directory.
  std::function<result::Spawn_Result_Record(std::u16string_view, const std::filesystem::path&)> Run;
  std::function<std::filesystem::path()> Working_Directory;
  std::function<void(const std::filesystem::path&)> Set_Working_Directory;
  // The home directory, where the logs live and where cd alone goes.
  std::function<std::filesystem::path()> Home;
  // The logged-in user's aliases; null when nobody is logged in.
  std::function<attrib::Attribut_Set*()> Aliases;
  std::function<void()> Logout;
  std::function<void()> Bell;
};

class Center_Record;

// Fills the hooks left empty from the center: its held working directory,
// the logged-in user's home (the passwd one when none), aliases and logout.
void Fill_From_Center(Center_Record& center, Shell_Hooks& hooks);

// The working directory and home the hooks give, with the start-up
// directory and the passwd home when they give none.
std::filesystem::path Working_Directory_Of(const Shell_Hooks& hooks);
std::filesystem::path Home_Of(const Shell_Hooks& hooks);

// Runs the built-ins both shells share (cd, pwd, logout, help, alias,
// unalias) on Line, appending to Lines. CLEAR, whose log and message are the
// shell's own, is left to the caller: false for it, true otherwise.
bool Run_Shared_Built_In(Shell_Command_Type kind, std::u16string_view line, const Shell_Hooks& hooks,
                         result::Unbounded_Array_Access& lines);

}  // namespace vx::center
