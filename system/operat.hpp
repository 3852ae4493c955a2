#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "system/outils.hpp"

// Runs one external program to its end and hands back what it printed.
// The program gets its arguments exactly as given: no shell takes part and
// nothing is split again, so a path or a typed line passed as one argument
// stays one argument. Standard input is /dev/null (the terminal belongs to
// the program), standard output and error go to a capture file under the
// home directory.
namespace vx::operat {

using outils::Unquote;

// The command-line splitting of the text forms: blanks separate words, a
// double quote at the start of a word keeps blanks in it up to the closing
// quote (both quotes stay), a backslash makes the next character ordinary.
std::vector<std::string> Split_Words(std::string_view command);

// An absolute name as it is; a name holding "/" relative to the current
// directory first, then in the directories of PATH; any other name in the
// directories of PATH. Only an executable regular file is found.
std::optional<std::string> Locate_Executable(std::string_view name);

// HOME when set and not empty, else the home of the user's passwd entry.
std::optional<std::filesystem::path> Home_Directory();

// Runs Program with Arguments, its output captured in a file of its own
// beside Home/Output_Name and read back into Lines; the file is deleted.
// Success is True once the program ran to its end; Return_Code is its exit
// status (128 + signal number when killed), 127 when it was not found, the
// error number when the capture file, the start or the wait failed. With a
// Working_Directory the program runs there, whatever the current directory.
result::Spawn_Result_Record Execute_Program(std::string_view program, const std::vector<std::string>& arguments,
                                            std::string_view output_name,
                                            const std::optional<std::filesystem::path>& working_directory = {});

// What a run shows while it goes on: every Period, Show gets the newest
// line of the output (on a thread of its own).
struct Progress {
  std::function<void(std::string_view)> Show;
  std::chrono::milliseconds Period{250};
};
// Execute_Program, with the newest output line handed to Progress meanwhile.
result::Spawn_Result_Record Execute_Program(std::string_view program, const std::vector<std::string>& arguments,
                                            std::string_view output_name,
                                            const std::optional<std::filesystem::path>& working_directory,
                                            const Progress& progress);

// What the output windows keep of a log: its last lines, within its last
// bytes, so that a long output costs a few megabytes however long it is.
// The whole output stays in the log file.
inline constexpr int Kept_Output_Lines = 4096;
inline constexpr std::size_t Kept_Output_Bytes = std::size_t{1} << 20;

// The lines of Bytes (UTF-8, a line that is not read byte by byte) the
// windows keep: those that start within the last Kept_Output_Bytes (the end
// of a longer line when one line is all there is), the last Kept_Output_Lines
// of them. Empty bytes give no line.
result::Unbounded_Array_Access Output_Tail(std::string_view bytes);
// The same of the file at Path, of which only the end is read; no line when
// it is missing or empty. Io_Error when it cannot be read.
result::Unbounded_Array_Access Read_Output_Tail(const std::filesystem::path& path);
// Lines removed from the front until what is left is within what the
// windows keep.
void Keep_Output_Tail(result::Unbounded_Array& lines);

// Runs Program with Arguments, appends its output to Home/Log_Name (created
// when missing) in one O_APPEND write that starts on a line of its own, and
// returns the end of the log (Read_Output_Tail, one empty line at least) in
// Lines. Success is True when the program exited with status 0; Return_Code
// as for Execute_Program. When nothing could run, Lines is the end of the log
// as it was. Calls are serialised. With a Working_Directory the program runs
// there.
result::Spawn_Result_Record Execute_Append_Program(std::string_view program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string_view log_name,
                                                   const std::optional<std::filesystem::path>& working_directory = {});

// As Execute_Append_Program, but Lines holds only this run's output lines as
// the windows keep them (Output_Tail; none when it printed nothing): a run
// costs its output, not the log.
result::Spawn_Result_Record Execute_Append_New_Program(
    std::string_view program, const std::vector<std::string>& arguments, std::string_view log_name,
    const std::optional<std::filesystem::path>& working_directory = {});

// While one lives, the program ignores SIGINT and SIGQUIT, so that the
// interrupt keys stop the child it waits for and not itself with its unsaved
// work; the child starts with the default handling. Guards of several
// threads overlap: the last one to end puts the previous handling back.
class Interrupts_Ignored {
 public:
  Interrupts_Ignored();
  Interrupts_Ignored(const Interrupts_Ignored&) = delete;
  Interrupts_Ignored& operator=(const Interrupts_Ignored&) = delete;
  ~Interrupts_Ignored();
};

// The text forms, for fixed command lines only: Command is split by
// Split_Words, its first word is the program, the others go through Unquote.
result::Spawn_Result_Record Execute(std::string_view command, std::string_view output_name);
result::Spawn_Result_Record Execute_Append(std::string_view command, std::string_view log_name);

}  // namespace vx::operat
