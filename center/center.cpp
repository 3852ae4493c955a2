/*
 * Owns the center's threads and the state they share. The constructor makes the service threads
 * first and then one thread for each mode through the factory; End_Threads takes them down in a
 * fixed order. The login data, the working directory and the goal path each have a mutex of their
 * own, with getters that return copies, so no caller holds a lock while it works on a value. The
 * Logged_In and Logout flags are stored outside those locks.
 */
#include "center/center.hpp"

#include "center/astar_proc.hpp"
#include "center/auth_proc.hpp"
#include "center/center_proc.hpp"
#include "center/console_proc.hpp"
#include "center/work_proc.hpp"
#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/files.hpp"
#include "core/params.hpp"

namespace vx::center {

namespace {

// The center knows a mode only as its thread: the program's component chain
// (or a test) makes every one of them.
std::unique_ptr<mode_task::Mode_Task> Make_Mode(const Mode_Factory& factory, Center_Record& center, Mode_Type mode) {
  // An empty factory and one that returns null end alike, in a Spec_Error that names the mode.
  std::unique_ptr<mode_task::Mode_Task> made = factory ? factory(center, mode) : nullptr;
  if (!made) throw errors::Spec_Error("center: no thread for the " + std::string(errors::Image(mode)));
  return made;
}

bool Geometry_Given(const params::Parameters_Kit_Record_Type& kit) {
  const params::Parameter_Access& geometry = kit.Params[params::Parameter_Id_Type::GEOMETRY];
  return geometry && geometry->Is_Set;
}

}  // namespace

Center_Record::Center_Record(const window::Window& layer, path_finding::Astar_Task& search, Mode_Factory modes,
                             Center_Timing timing, config::Config_Settings settings, std::ostream& out)
    : Config_Record(search, std::move(settings), out), layer_(layer), timing_(timing) {
  // The threads receive a reference to a record still under construction. layer_ is already set by
  // then, and Auth_Proc's constructor needs it for the screen size and its boxes.
  center_proc_ = std::make_unique<Center_Proc>(*this);
  work_proc_ = std::make_unique<Work_Proc>(*this);
  console_proc_ = std::make_unique<Console_Proc>(*this);
  auth_proc_ = std::make_unique<Auth_Proc>(*this);
  // The modes' goal-path threads poll the relay from their first moment to
  // their last: it is made before them and ends after them.
  astar_proc_ = std::make_unique<Astar_Proc>(*this);
  try {
    shell_proc_ = Make_Mode(modes, *this, Mode_Type::SHELL_MODE);
    devel_proc_ = Make_Mode(modes, *this, Mode_Type::DEVEL_MODE);
    dialog_proc_ = Make_Mode(modes, *this, Mode_Type::DIALOG_MODE);
    organizer_proc_ = Make_Mode(modes, *this, Mode_Type::ORGANIZER_MODE);
    multi_proc_ = Make_Mode(modes, *this, Mode_Type::MULTI_MODE);
    command_proc_ = Make_Mode(modes, *this, Mode_Type::COMMAND_MODE);
  } catch (...) {
    // No destructor runs for a record half made: its threads end here, in order.
    End_Threads();
    throw;
  }
}

Center_Record::~Center_Record() { End_Threads(); }

// Resetting an empty pointer does nothing, so this also serves a record with only some of its
// modes. If the factory fails on the third, DIALOG_MODE, the shell and devel threads are ended and
// the other four pointers are passed over.
void Center_Record::End_Threads() noexcept {
  // The callers first, so no thread is left waiting on one already gone.
  center_proc_.reset();
  console_proc_.reset();
  auth_proc_.reset();
  work_proc_.reset();
  command_proc_.reset();
  multi_proc_.reset();
  organizer_proc_.reset();
  dialog_proc_.reset();
  devel_proc_.reset();
  shell_proc_.reset();
  astar_proc_.reset();
}

void Center_Record::Request_Logout() {
  // The flag goes up before the wake: a reader roused first could find it still false and go back
  // to waiting.
  Logout.store(true);
  console::Current_Input()->Wake();
}

bool Center_Record::Halt_Configuration() {
  // A Config_Halt set in the center replaces the whole procedure below, and its answer is returned
  // as it is.
  if (Config_Halt) return Config_Halt();
  bool stopped = false;
  // A configuration thread already gone has nothing left to stop.
  if (config_proc.Halt(stopped) == task::Call_Status::TERMINATED) return true;
  // The end is awaited only when the configuration agreed to stop; otherwise false is returned
  // without waiting.
  if (stopped) config_proc.Await_End();
  return stopped;
}

// Without a geometry parameter that was really set, the size is taken as 67 lines by 240 columns.
// Screen_Lines and Screen_Columns ask the window layer instead.
int Center_Record::Lines() const { return Geometry_Given(Kit) ? Interf_Record::Lines() : 67; }

int Center_Record::Columns() const { return Geometry_Given(Kit) ? Interf_Record::Columns() : 240; }

int Center_Record::Screen_Lines() const { return layer_.Windows().Screen_Lines(); }

int Center_Record::Screen_Columns() const { return layer_.Windows().Screen_Columns(); }

mode_task::Mode_Task* Center_Record::Mode_Thread(Mode_Type mode) {
  switch (mode) {
    case Mode_Type::DIALOG_MODE:
      return dialog_proc_.get();
    case Mode_Type::DEVEL_MODE:
      return devel_proc_.get();
    case Mode_Type::ORGANIZER_MODE:
      return organizer_proc_.get();
    case Mode_Type::MULTI_MODE:
      return multi_proc_.get();
    case Mode_Type::SHELL_MODE:
      return shell_proc_.get();
    // COMMAND_MODE has a thread as well but ends up here, so callers must be ready for null.
    default:
      return nullptr;
  }
}

frames::Frame_Record& Center_Record::Screen_Frame(int number) {
  errors::Require_In_Range(number >= 1 && number <= frames::Frame_Count, "screen frame number out of range");
  // Frames are numbered from 1: number 1 is element 0. The check comes first because 0 would turn
  // into a huge index in the unsigned conversion.
  return screen_frames_[static_cast<std::size_t>(number - 1)];
}

const frames::Frame_Record& Center_Record::Screen_Frame(int number) const {
  errors::Require_In_Range(number >= 1 && number <= frames::Frame_Count, "screen frame number out of range");
  return screen_frames_[static_cast<std::size_t>(number - 1)];
}

Auth_Record Center_Record::Auth() const {
  const std::lock_guard lock(login_mutex_);
  return auth_;
}

player::User_Access Center_Record::Current_User() const {
  const std::lock_guard lock(login_mutex_);
  return current_user_;
}

std::string Center_Record::Home() const {
  const std::lock_guard lock(login_mutex_);
  return home_;
}

std::string Center_Record::Shell_Outfile() const {
  const std::lock_guard lock(login_mutex_);
  return shell_outfile_;
}

// The vector is a copy but its records are shared: adding a user takes a Set_Users, as Register
// does, while a change inside a record is seen by all who hold it.
std::vector<player::User_Access> Center_Record::Users() const {
  const std::lock_guard lock(login_mutex_);
  return users_;
}

void Center_Record::Set_Auth(const Auth_Record& auth) {
  const std::lock_guard lock(login_mutex_);
  auth_ = auth;
}

void Center_Record::Set_Home(std::string home) {
  const std::lock_guard lock(login_mutex_);
  home_ = std::move(home);
}

void Center_Record::Set_Users(std::vector<player::User_Access> users) {
  const std::lock_guard lock(login_mutex_);
  users_ = std::move(users);
}

void Center_Record::Set_Logged_In(player::User_Access user, const std::string* shell_outfile) {
  {
    const std::lock_guard lock(login_mutex_);
    current_user_ = std::move(user);
    if (shell_outfile) shell_outfile_ = *shell_outfile;
  }
  // Raised after the user is stored, so a thread that sees the flag finds the user in place.
  Logged_In.store(true);
}

std::filesystem::path Center_Record::Working_Directory() const {
  {
    const std::lock_guard lock(directory_mutex_);
    if (!working_directory_.empty()) return working_directory_;
  }
  if (!files::Start_Directory().empty()) return files::Start_Directory();
  std::error_code error;
  // The last resort, after the directory set here and the start directory. With the error code the
  // call does not throw but gives an empty path on failure.
  return std::filesystem::current_path(error);
}

void Center_Record::Set_Working_Directory(std::filesystem::path directory) {
  const std::lock_guard lock(directory_mutex_);
  working_directory_ = std::move(directory);
}

Goal_Path_Record Center_Record::Goal_Path() const {
  const std::lock_guard lock(path_mutex_);
  return goal_path_;
}

void Center_Record::Set_Goal_Path(const Goal_Path_Record& path) {
  const std::lock_guard lock(path_mutex_);
  goal_path_ = path;
}

void Center_Record::Clear_Goal_Path_Objects() {
  const std::lock_guard lock(path_mutex_);
  // Done is left alone here, just as Set_Goal_Path_Done leaves the objects alone.
  goal_path_.Objects = classe::Abstracted_Vectors{};
}

void Center_Record::Set_Goal_Path_Done(bool done) {
  const std::lock_guard lock(path_mutex_);
  goal_path_.Done = done;
}

void Put_Line(std::string_view utf8) {
  // The text and its newline are gathered in one frame and go out with a single Send.
  console::Frame frame;
  // The lines name files and what was read from them: shown, never obeyed.
  frame.Bytes(console::Shown_Outside(utf8)).Byte('\n').Send();
}

}  // namespace vx::center
