/*
 * Finds the C++ sources under the start-up directory, picks those modified after a stored start
 * date and writes a new date and version into the version file of each one's library. Find_Sources
 * fills two process-wide lists and Set_Start_Date stores the date; both must come before
 * Stamp_Specs and Stamp_Bodies, which otherwise have nothing to compare. All changes to a source
 * go through Rewrite, which replaces one line of one file. Separately, Next_Version advances a
 * version record in memory, and the Upgrade functions write the numbers of the shared version into
 * the core library.
 */
#include "system/compil.hpp"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/shown_text.hpp"
#include "console/terminal_door.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"
#include "system/outils.hpp"

namespace vx::compil {
namespace {

using Clock = std::chrono::system_clock;

constexpr std::string_view Search_Output = "Out_File.txt";
constexpr std::string_view Core_Library = "core";
constexpr std::int32_t Number_Limit = 2147483646;

// The lines name files and values read from them: shown, never obeyed.
void Print(const std::string& line) { console::terminal_door::Out() << console::Shown_Outside(line) << std::endl; }

bool Is_Identifier_Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Name as a whole identifier, so "Version" is not found inside "DateVersion".
bool Names(std::string_view line, std::string_view name) {
  if (name.empty()) return false;
  // The search goes on one character after a rejected match: in "DateVersion, Version" the match
  // at 4 follows a letter and is refused, and the one at 13 is taken.
  for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
    const bool free_before = at == 0 || !Is_Identifier_Char(line[at - 1]);
    const std::size_t after = at + name.size();
    const bool free_after = after >= line.size() || !Is_Identifier_Char(line[after]);
    if (free_before && free_after) return true;
  }
  return false;
}

// The line up to the character after its first '=', Value, then " ;": no
// trailing blank, so a stamped source stays as its editor left it.
std::string New_Line(std::string_view line, std::string_view value) {
  const std::size_t equal = line.find('=');
  // One character after the '=' is kept, so the source needs a blank there. With the value 7,
  // "Minor = 5; // note" becomes "Minor = 7 ;": everything behind the old value goes too.
  const std::size_t head = equal == std::string_view::npos ? 1 : std::min(equal + 2, line.size());
  std::string rewritten(line.substr(0, head));
  rewritten += value;
  rewritten += " ;";
  return rewritten;
}

void Rewrite(const std::filesystem::path& path, std::string_view name, std::string_view value) {
  const std::filesystem::path full = files::In_Start_Directory(path);
  std::error_code ignored;
  // The error code overload does not throw, so a path that cannot be examined counts as a missing
  // file.
  if (!std::filesystem::is_regular_file(full, ignored)) return;
  const std::string old = files::Read_All(full);
  std::string rewritten;
  rewritten.reserve(old.size() + value.size() + 4);
  bool done = false;
  text::For_Each_Line(old, [&](std::string_view line) {
    // Only the first line naming the identifier is replaced, so that line must be its whole
    // definition; a mention further up, even in a comment, would be taken instead.
    if (!done && Names(line, name)) {
      rewritten += New_Line(line, value);
      done = true;
    } else {
      rewritten += line;
    }
    // Each line gets a line feed, so the last one ends with one even if it had none before.
    rewritten += '\n';
  });
  // The file is written back even when no line named the identifier.
  files::Write_Atomic(full, rewritten);
}

void Change_Library_File(const std::string& path, std::string_view name, std::string_view value,
                         std::string_view lib) {
  Print("Change value of " + std::string(name) + " to " + std::string(value) + " in " + std::string(lib) + " ; ");
  Print("with filename : " + path);
  Rewrite(path, name, value);
}

// A text as a string literal of the source it is written into.
std::string Literal(std::string_view text) {
  // The text goes in unescaped, so it must not hold a double quote or a backslash.
  std::string literal = "\"";
  literal += text;
  literal += '"';
  return literal;
}

// The stamp is in UTC, whereas the start date is kept in local time.
std::string Now_Image() {
  const std::time_t now = Clock::to_time_t(Clock::now());
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char image[32];
  std::strftime(image, sizeof image, "%Y-%m-%d %H:%M:%S", &parts);
  return image;
}

// The local time a start date names; none for a date that was never set.
std::optional<Clock::time_point> Calendar_Time(const Date_Record& date) {
  if (date.Seconds == Duration::min() || date.Seconds < Duration::zero() || date.Month < 1 || date.Month > 12 ||
      date.Day < 1 || date.Day > 31)
    return std::nullopt;
  // The seconds count from midnight: 3725.5 is split into 01:02:05 for mktime, which knows whole
  // seconds only, and 0.5 added back at the end.
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(date.Seconds);
  const long long seconds = whole.count();
  std::tm parts{};
  parts.tm_year = date.Year - 1900;
  parts.tm_mon = date.Month - 1;
  parts.tm_mday = date.Day;
  parts.tm_hour = static_cast<int>(seconds / 3600);
  parts.tm_min = static_cast<int>(seconds / 60 % 60);
  parts.tm_sec = static_cast<int>(seconds % 60);
  // A negative value leaves it to mktime to find out whether daylight saving time applies on that
  // day.
  parts.tm_isdst = -1;
  const std::time_t time = std::mktime(&parts);
  // mktime reports failure as -1, so the one real time with that value is taken as no date as
  // well.
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return Clock::from_time_t(time) + std::chrono::duration_cast<Clock::duration>(date.Seconds - whole);
}

std::optional<Clock::time_point> Modification_Time(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // The nanoseconds are kept, so that a file saved within the same second as the start date is
  // still placed before or after it.
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

using Changer = void (*)(std::string_view, std::string_view, std::string_view);
using Version_File = std::string (*)(std::string_view);

// A file belongs to a library when its top folder holds that library's
// version file; the tests, the benchmarks and anything else in the tree
// have none, and a change there stamps nothing.
bool Belongs_To_A_Library(const std::string& lib, Version_File file_of) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(files::In_Start_Directory(file_of(lib)), ignored);
}

bool Stamp(const result::Spawn_Result_Record& found, Changer change, Version_File file_of) {
  bool changed = false;
  // No lines means that Find_Sources has not run yet.
  if (!found.Lines || found.Lines->Empty()) return false;
  // One reload of the start date for the whole list, not one per file.
  const std::optional<Clock::time_point> start = Calendar_Time(shared::Start_Date().Read());
  if (!start) return false;
  for (const std::u16string& line : *found.Lines) {
    const std::string path = text::To_Utf8(line);
    const std::optional<Clock::time_point> modified = Modification_Time(path);
    // A search without a match still gives one empty line, and a failed one may give a message;
    // neither names a file, so they drop out here. A file dated exactly at the start date counts
    // as unchanged.
    if (!modified || *modified <= *start) continue;
    const std::string lib = Library_Of(path);
    // Tested before the change, so that a file outside the libraries does not make the result true
    // either.
    if (!Belongs_To_A_Library(lib, file_of)) continue;
    Print("Modified filename : " + path);
    // The version files match the searches themselves. Once written they are newer than the start
    // date, so a later search and stamp count them as changed unless Set_Start_Date has moved the
    // date on.
    change("DateVersion", Literal(Now_Image()), lib);
    change("Version", Literal(shared::Version().Read().Image()), lib);
    changed = true;
  }
  return changed;
}

// Text that find's -path reads as itself.
std::string Literal_Pattern(std::string_view text) {
  std::string literal;
  for (char c : text) {
    // For example, "/a[1]/build" becomes "/a\[1]/build"; left as it is, find would look for
    // "/a1/build".
    if (c == '\\' || c == '*' || c == '?' || c == '[') literal += '\\';
    literal += c;
  }
  return literal;
}

// The build tree holds copies and generated files by the thousand and no
// library: it is not walked.
result::Spawn_Result_Record Search(std::string_view pattern) {
  // find begins each path it prints with the root as given here, and Library_Of relies on that
  // prefix.
  const std::string root = Current_Dir();
  std::string build = root;
  // A root of "/" already ends with the slash; a second one would keep the pattern from matching.
  if (!build.ends_with('/')) build += '/';
  build += "build";
  // No shell is involved, so the pattern reaches find unexpanded. A folder that matches -path is
  // pruned, and the part after -o, which prints, is then not evaluated for it. -iname also finds
  // names in capitals.
  result::Spawn_Result_Record found = operat::Execute_Program(
      "find", {root, "-path", Literal_Pattern(build), "-prune", "-o", "-iname", std::string(pattern), "-print"},
      Search_Output);
  // The argument texts are not kept with the list of files.
  if (found.Arguments) found.Arguments = std::make_shared<result::Argument_List>(found.Arguments->size());
  return found;
}

}  // namespace

std::string Current_Dir() { return files::Start_Directory().string(); }

result::Spawn_Result_Record& Specs_Found() {
  // One record for the whole process, handed out by reference: Find_Sources replaces its contents,
  // so it must not run while Stamp walks the lines.
  static result::Spawn_Result_Record found;
  return found;
}

result::Spawn_Result_Record& Bodies_Found() {
  static result::Spawn_Result_Record found;
  return found;
}

std::string Spec_File(std::string_view lib) {
  return std::string(lib) + "/" + std::string(lib) + "_version.hpp";
}

std::string Body_File(std::string_view lib) {
  return std::string(lib) + "/" + std::string(lib) + "_version.cpp";
}

std::string Library_Of(std::string_view path) {
  std::string root = Current_Dir();
  // The closing slash keeps a root "/src" from matching "/src2/a.cpp". With that root,
  // "/src/core/text.cpp" gives "core" and "/src/main.cpp" gives "main".
  if (!root.ends_with('/')) root += '/';
  if (path.starts_with(root)) {
    const std::string_view inside = path.substr(root.size());
    const std::size_t slash = inside.find('/');
    if (slash != std::string_view::npos) return std::string(inside.substr(0, slash));
  }
  // A path outside the root ends up here as well.
  return std::filesystem::path(path).stem().string();
}

void Find_Sources() {
  Specs_Found() = Search("*.hpp");
  Bodies_Found() = Search("*.cpp");
}

void Set_Start_Date(std::chrono::system_clock::time_point date) {
  const std::time_t time = Clock::to_time_t(date);
  std::tm parts{};
  ::localtime_r(&time, &parts);
  Date_Record start;
  start.Year = parts.tm_year + 1900;
  start.Month = parts.tm_mon + 1;
  start.Day = parts.tm_mday;
  const auto fraction = date - Clock::from_time_t(time);
  // Seconds since local midnight, the form Calendar_Time takes apart again: 14:30:05 gives 50400 +
  // 1800 + 5 = 52205. The part below a second is added because file times are compared that
  // finely.
  start.Seconds = std::chrono::seconds(parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec) +
                  std::chrono::duration_cast<Duration>(fraction);
  shared::Start_Date().Write(start);
}

// The list, the changer and the file function must belong together: Stamp checks that the file
// named by the last one exists, but the changer works out for itself which file it writes.
bool Stamp_Specs() { return Stamp(Specs_Found(), Change_Value, Spec_File); }
bool Stamp_Bodies() { return Stamp(Bodies_Found(), Change_Body_Value, Body_File); }

void Change_Value(std::string_view name, std::string_view value, std::string_view lib) {
  Change_Library_File(Spec_File(lib), name, value, lib);
}

void Change_Body_Value(std::string_view name, std::string_view value, std::string_view lib) {
  Change_Library_File(Body_File(lib), name, value, lib);
}

void Change_File_Value(std::string_view file, std::string_view name, std::string_view value) {
  Print("Change value of " + std::string(name) + " to " + std::string(value) + " in " + std::string(file) + " ; ");
  Rewrite(std::string(file), name, value);
}

void Upgrade_Major() {
  // The number comes from the shared version, not from a caller's record, so the result of
  // Next_Version must be stored there before this and the other Upgrade functions run.
  Change_Value("Current_Major", outils::Integer_Image(shared::Version().Read().Major), Core_Library);
}

void Upgrade_Minor() {
  Change_Value("Current_Minor", outils::Integer_Image(shared::Version().Read().Minor), Core_Library);
}

void Upgrade_Revision() {
  Change_Value("Current_Revision", outils::Integer_Image(shared::Version().Read().Revision), Core_Library);
}

void Upgrade_Release() {
  // The release is written as a character literal, the letter between single quotes, not as a
  // string.
  const std::string letter = {'\'', Letter(shared::Version().Read().Release), '\''};
  Change_Value("Current_Release", letter, Core_Library);
}

// With both flags set, minor 5 and revision 9 become 6 and 1, with release r. An action alone
// gives 5 and 10 with b, a description alone 6 and 0 with a. With neither, the record stays as it
// is and the result is still -2.
std::int32_t Next_Version(Version_Record& version) {
  if (!shared::New_Version().Read()) return -1;
  const bool action = shared::New_Action().Read();
  const bool description = shared::New_Description().Read();
  if (action && description) version.Release = Release_Type::r;
  else if (action) version.Release = Release_Type::b;
  else if (description) version.Release = Release_Type::a;
  // At the limit the minor number stays and the revision is not reset; an action can still raise
  // it.
  if (description && version.Minor < static_cast<std::uint32_t>(Number_Limit)) {
    ++version.Minor;
    version.Revision = 0;
  }
  if (action) {
    // The release letter has already been set when -6 is returned.
    if (version.Revision >= static_cast<std::uint32_t>(Number_Limit)) return -6;
    ++version.Revision;
  }
  return -2;
}

}  // namespace vx::compil
