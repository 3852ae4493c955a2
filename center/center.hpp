#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "center/frames.hpp"
#include "center/mode_task.hpp"
#include "classes/classe.hpp"
#include "console/terminal_session.hpp"
#include "console/window.hpp"
#include "core/aiinfo.hpp"
#include "core/errors.hpp"
#include "core/interf.hpp"
#include "core/player.hpp"
#include "core/strings.hpp"
#include "core/task.hpp"
#include "core/vx.hpp"
#include "engine/config.hpp"
#include "engine/engine.hpp"
#include "engine/path_finding.hpp"

// The control center: the one record of the interactive session's state and
// its network of threads (keyboard reader, mode switching, main-loop
// handshake, login, goal-path relay and the work modes).
namespace vx::center {

using errors::Mode_Type;

class Center_Proc;
class Work_Proc;
class Console_Proc;
class Auth_Proc;
class Astar_Proc;

// Every delay of the center's threads.
struct Center_Timing {
  std::chrono::milliseconds Console_Wait{5000};  // console idle before the devel panels
  std::chrono::milliseconds Panels_Limit{50};    // time limit of the devel panels call
  std::chrono::milliseconds Mode_Settle{200};    // pause after each mode's first start
  std::chrono::milliseconds Denial{2000};        // "Access denied" on the screen
  std::chrono::milliseconds Notice{2000};        // other login notices
  std::chrono::milliseconds Path_Limit{1000};    // time limit of a goal-path fetch
};

// What the main loop learns from work_proc.Wait.
enum class Wait_Status : std::uint8_t {
  QUIT_CHOSEN,  // the user chose Quit in the halting menu
  END_OF_INPUT  // the keyboard input has ended; it will not come back
};

// The current login attempt.
class Auth_Record {
 public:
  virtual ~Auth_Record() = default;
  strings::Text_Access Logname;
  // 40 lower-case hexadecimal digits of the password's SHA-1 digest.
  std::string Digest = std::string(40, ' ');
  bool operator==(const Auth_Record&) const = default;
};

// The goal-path search seen from the relay: the search thread itself, or
// the engine's thread in front of it when a server exists.
class Goal_Search {
 public:
  virtual ~Goal_Search() = default;
  // Starts a search from Start to an object equivalent to Goal, dropping
  // the one under way.
  virtual task::Call_Status Request(const classe::Object_Access& start, const classe::Object_Access& goal) = 0;
  // The path found so far, appended to Path, and whether the search is
  // over; a call not accepted within Limit changes nothing.
  virtual task::Call_Status Get_Path(std::vector<classe::Object_Access>& path, bool& done, task::Time_Span limit) = 0;
};

// The last goal path fetched and whether its search was over.
struct Goal_Path_Record {
  classe::Abstracted_Vectors Objects;
  bool Done = true;
};

class Center_Record;
// Makes the thread of one work mode (DIALOG_MODE, DEVEL_MODE, ORGANIZER_MODE,
// MULTI_MODE, SHELL_MODE or COMMAND_MODE) for a center.
using Mode_Factory = std::function<std::unique_ptr<mode_task::Mode_Task>(Center_Record&, Mode_Type)>;

// The center's windows, dialogs and menus are laid out on Layer's screen,
// which must outlive the record, as must Search, the program's goal-path
// search thread (the configuration part halts it). Modes makes the thread of
// every mode (Spec_Error for one it leaves out). Every thread runs from
// construction to destruction.
class Center_Record : public config::Config_Record {
 public:
  Center_Record(const window::Window& layer, path_finding::Astar_Task& search, Mode_Factory modes = {},
                Center_Timing timing = {}, config::Config_Settings settings = {}, std::ostream& out = std::cout);
  ~Center_Record() override;

  // Terminal size from GEOMETRY: 67 lines and 240 columns when unset;
  // Range_Error outside 1 .. 82 lines or 1 .. 320 columns.
  int Lines() const override;
  int Columns() const override;

  const window::Window& Layer() const { return layer_; }
  int Screen_Lines() const;
  int Screen_Columns() const;
  const Center_Timing& Timing() const { return timing_; }

  // Threads.
  Center_Proc& center_proc() { return *center_proc_; }
  Work_Proc& work_proc() { return *work_proc_; }
  Console_Proc& console_proc() { return *console_proc_; }
  Auth_Proc& auth_proc() { return *auth_proc_; }
  Astar_Proc& astar_proc() { return *astar_proc_; }
  mode_task::Mode_Task& shell_proc() { return *shell_proc_; }
  mode_task::Mode_Task& devel_proc() { return *devel_proc_; }
  mode_task::Mode_Task& dialog_proc() { return *dialog_proc_; }
  mode_task::Mode_Task& organizer_proc() { return *organizer_proc_; }
  mode_task::Mode_Task& multi_proc() { return *multi_proc_; }
  mode_task::Mode_Task& command_proc() { return *command_proc_; }
  // The thread of a mode that has one (dialog, devel, organizer, multi,
  // shell); null for the others.
  mode_task::Mode_Task* Mode_Thread(Mode_Type mode);

  // Windows drawn by the main program and the modes.
  window::Window_Record Mode_Box;
  window::Window_Record Main_Window;
  window::Window_Record Hello_Box;

  // Serialises the halted messages of the threads.
  task::Binary_Semaphore Console_Lock{1};

  // Scalars shared by the threads.
  std::atomic<Term_Type> Term{Term_Type::LINUX};
  std::atomic<Mode_Type> Previous_Mode{Mode_Type::NULL_MODE};
  std::atomic<Mode_Type> Mode{Mode_Type::AUTH_MODE};
  std::atomic<bool> Command_Running{false};
  std::atomic<bool> Escape{false};
  std::atomic<bool> Logout{false};  // set through Request_Logout
  std::atomic<bool> Logged_In{false};
  std::atomic<std::uint8_t> Multi_State{0};

  // Frames 1 .. 34 of the dialog, devel and command views.
  frames::Frame_Record& Screen_Frame(int number);
  const frames::Frame_Record& Screen_Frame(int number) const;

  // The login results; copies, since the login thread replaces them.
  Auth_Record Auth() const;
  player::User_Access Current_User() const;
  std::string Home() const;
  std::string Shell_Outfile() const;
  // The users known to the last login: those of the users file, then those
  // registered during this run.
  std::vector<player::User_Access> Users() const;
  void Set_Auth(const Auth_Record& auth);
  void Set_Home(std::string home);
  void Set_Users(std::vector<player::User_Access> users);
  // Records a successful login or registration; Shell_Outfile is replaced
  // only when given.
  void Set_Logged_In(player::User_Access user, const std::string* shell_outfile);

  // The shells' working directory (devel and multi modes): cd changes it,
  // pwd shows it, their commands and completions run in it. The process's
  // own directory never changes, so the program's files stay where they
  // were. The start-up directory until the first cd.
  std::filesystem::path Working_Directory() const;
  void Set_Working_Directory(std::filesystem::path directory);

  // The goal path, written by the relay and read by the modes.
  Goal_Path_Record Goal_Path() const;
  void Set_Goal_Path(const Goal_Path_Record& path);
  void Clear_Goal_Path_Objects();
  void Set_Goal_Path_Done(bool done);

  // Settings and texts of the center (set by the initialisation and the modes).
  strings::Wide_Text_Access User_Name;
  strings::Wide_Text_Access User_Address;
  strings::Wide_Text_Access Input_Text;
  std::string Samples_File = "samples_set.txt";
  strings::Wide_Text_Access Input_Copy;
  std::string User_Objects_File = "user_objects_file.txt";
  std::string AI_Objects_File = "ai_objects_file.txt";
  // Why the start could not write the organizer's new files (the system's
  // message), or empty: the trees then live in memory only.
  std::string Storage_Note;
  // The organizer's two terminals, the user's tree and the AI's: loaded by
  // the initialisation, worked by the organizer mode alone afterwards.
  engine::Terminal_Record User_Terminal;
  engine::Terminal_Record AI_Terminal;
  std::vector<std::u16string> Expr_Vector;
  std::u16string Command_Line;
  std::vector<std::u16string> Prompt_Vector;
  std::u16string Prompt = u"Subject         ";
  strings::Wide_Text_Access Answer_1 = strings::New_Wide_Text(u"");
  strings::Wide_String_Set Response_Lines{1};
  strings::Wide_Text_Access Answer_2 = strings::New_Wide_Text(u"");
  strings::Wide_String_Set Internal_Lines{1};
  aiinfo::AIInfo_Record AI_Info;
  std::shared_ptr<Ranked_Array> Ranked;

  // Links to the rest of the program, set by start-up before center_proc.Start.
  // The terminal's session: menus read whole lines in line mode.
  console::Terminal_Session* Session = nullptr;
  // Replaces the halt of the configuration chain (config_proc.Halt) in the
  // center's halting sequence; tells whether it stopped.
  std::function<bool()> Config_Halt;
  // Replaces the goal-path search the relay talks to (by default the
  // server's engine thread when a server exists, else the search thread).
  std::shared_ptr<Goal_Search> Path_Search;

  // Sets Logout and wakes the keyboard reader, which takes it between keys.
  void Request_Logout();

  // The configuration chain's halt, or Config_Halt when set.
  bool Halt_Configuration();

 private:
  const window::Window& layer_;
  const Center_Timing timing_;
  std::array<frames::Frame_Record, frames::Frame_Count> screen_frames_;

  mutable std::mutex login_mutex_;
  Auth_Record auth_;
  player::User_Access current_user_;
  std::string home_;
  std::string shell_outfile_;
  std::vector<player::User_Access> users_;

  mutable std::mutex path_mutex_;
  Goal_Path_Record goal_path_;

  mutable std::mutex directory_mutex_;
  std::filesystem::path working_directory_;

  // Threads, in creation order; the destructor ends them in reverse.
  void End_Threads() noexcept;

  std::unique_ptr<Center_Proc> center_proc_;
  std::unique_ptr<Work_Proc> work_proc_;
  std::unique_ptr<Console_Proc> console_proc_;
  std::unique_ptr<Auth_Proc> auth_proc_;
  std::unique_ptr<mode_task::Mode_Task> shell_proc_;
  std::unique_ptr<mode_task::Mode_Task> devel_proc_;
  std::unique_ptr<mode_task::Mode_Task> dialog_proc_;
  std::unique_ptr<Astar_Proc> astar_proc_;
  std::unique_ptr<mode_task::Mode_Task> organizer_proc_;
  std::unique_ptr<mode_task::Mode_Task> multi_proc_;
  std::unique_ptr<mode_task::Mode_Task> command_proc_;
};

// One line on the program's output, through the console sink, with the
// stand-ins of console::Shown_Outside: the lines carry no sequence of ours.
void Put_Line(std::string_view utf8);

}  // namespace vx::center
