#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/attrib.hpp"
#include "core/result.hpp"
#include "core/strings.hpp"
#include "modes/shell/builtins.hpp"

// The multi mode's command shell without its screen: the typed line, the
// history, the aliases, completion, the built-ins and the runs of other
// lines through sh, whose output goes to a log in the home directory.
namespace vx::center {

inline constexpr std::string_view Shell_Log_Name = ".shell_file.txt";
inline constexpr std::string_view Shell_Outfile_Name = ".shell_outfile.txt";

// The end of the log the window keeps (operat::Output_Tail) held in memory
// with the file's identity, size and time: read again (its end only) when the
// file is not as the shell last left it, so a run costs its own output and
// not the length of the log.
class Shell_Log {
 public:
  explicit Shell_Log(std::filesystem::path path);
  const std::filesystem::path& Path() const { return path_; }
  // The lines of the file as it now stands.
  const result::Unbounded_Array_Access& Lines();
  // Lines the runner has just appended to the file.
  void Appended(const result::Unbounded_Array& lines);
  // The file was deleted.
  void Forget();
  // Bytes read from the file so far (benchmarks).
  std::uint64_t Bytes_Read() const { return bytes_read_; }

 private:
  struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t time_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Current() const;

  std::filesystem::path path_;
  result::Unbounded_Array_Access lines_ = std::make_shared<result::Unbounded_Array>();
  Stamp stamp_;
  bool known_ = false;
  std::uint64_t bytes_read_ = 0;
};

// What the shell needs of the center. Run runs a line as `sh -c Line` in a
// directory, its output appended to the log; the result's lines are the new
// output only.
struct Shell_Services : Shell_Hooks {
  // The snapshot of what was on show before a run.
  std::function<std::filesystem::path()> Outfile;
};

class Command_Shell {
 public:
  static constexpr int History_Capacity = 2048;
  static constexpr int Line_Capacity = 256;

  // Columns: the screen's; the view starts split.
  Command_Shell(int lines, int columns, Shell_Services services);

  // Characters, DEL, TAB and Enter; other control characters change nothing.
  void Key(char16_t key);
  void Key_Page_Down();
  void Key_Page_Up();
  void Key_Up();
  void Key_Down();
  void Key_Home();
  void Key_End();

  // The view's width of the left-hand windows and the output height the
  // scrolling counts on.
  void Set_View(int panel_width, int visible_lines);
  int Panel_Width() const { return panel_width_; }
  int Visible_Lines() const { return visible_lines_; }
  // The longest line the input window takes.
  int Line_Limit() const;

  const std::u16string& Line() const { return line_; }
  // What the output window shows; never null.
  const std::shared_ptr<result::Spawn_Result_Record>& Result() const { return result_; }
  void Set_Result(std::shared_ptr<result::Spawn_Result_Record> result);
  int First_Shown() const { return first_shown_; }
  const strings::Wide_String_Set& History() const { return history_; }
  int History_Count() const { return history_count_; }
  bool Builtin_Entered() const { return builtin_entered_; }
  Shell_Log& Log() { return log_; }

  // The three status lines ("cmd: ...", "arg: ...", "err: ..."), each cut
  // to the status window's width.
  std::u16string Command_Status() const;
  std::u16string Argument_Status() const;
  std::u16string Error_Status() const;

  // Rings the bell and shows the error's message under the output.
  void Report(const std::exception& error);

 private:
  void Bell() const;
  std::filesystem::path Working_Directory() const;
  std::filesystem::path Home() const;
  void Type(char16_t key);
  void Erase();
  void Complete();
  void Enter();
  void Run_Built_In(int kind);
  void Run_Program();
  void Write_Snapshot() const;
  void Scroll_To_New();
  void Add_To_History();
  void Append_Output(std::u16string_view line);
  int Output_Count() const;
  std::u16string Status(std::u16string_view label, std::u16string_view text) const;

  int lines_;
  int columns_;
  Shell_Services services_;
  std::u16string line_;
  strings::Wide_String_Set history_{History_Capacity};
  int history_count_ = 0;
  int recall_index_ = 1;
  int first_shown_ = 0;
  int visible_lines_;
  int panel_width_;
  bool builtin_entered_ = false;
  std::shared_ptr<result::Spawn_Result_Record> result_;
  Shell_Log log_;
};

// The shell's run of a typed line: `sh -c Line` in Directory, its new
// output appended to the home directory's log and returned alone.
result::Spawn_Result_Record Run_Shell_Line_New(std::u16string_view line, const std::filesystem::path& directory);

}  // namespace vx::center
