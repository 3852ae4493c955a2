/*
 * Implements a mode whose hooks mostly just write a word to a journal, so a test can check what
 * arrived and in which order. The journal and the key to fail on are shared with the callers and
 * guarded by mutex_. The multi mode's state is not held here but in the center record, where the
 * modes share it.
 */
#include "tests/support/stand_in_modes.hpp"

#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "core/text.hpp"

namespace vx::center::stand_in_modes {

using errors::Mode_Type;

// The base is initialised before the members, so name is still whole when its message is made:
// "Dialog" gives "Dialog halted".
Stand_In_Mode::Stand_In_Mode(Center_Record& center, Mode_Type mode, std::string name)
    : Mode_Task(center, name + " halted"), mode_(mode), name_(std::move(name)) {
  // Launching comes last, when the members the hooks use exist and virtual calls reach this class.
  Launch();
}

// Close is called here, while the journal, the mutex and the overrides still exist; in the base's
// destructor they would be gone.
Stand_In_Mode::~Stand_In_Mode() { Close(); }

std::vector<std::string> Stand_In_Mode::Journal() const {
  const std::lock_guard lock(mutex_);
  return journal_;
}

void Stand_In_Mode::Clear_Journal() {
  const std::lock_guard lock(mutex_);
  journal_.clear();
}

void Stand_In_Mode::Fail_On_Key(std::optional<char16_t> c) {
  const std::lock_guard lock(mutex_);
  fail_on_ = c;
}

void Stand_In_Mode::Note(std::string event) {
  const std::lock_guard lock(mutex_);
  journal_.push_back(std::move(event));
}

void Stand_In_Mode::Show() {
  // The command mode draws inside the multi mode's screen: it shows nothing.
  if (mode_ == Mode_Type::COMMAND_MODE) return;
  ansi_console::Put(2, 3, text::Widen(name_ + " mode"));
}

void Stand_In_Mode::On_Start(std::u16string_view) {
  Note("Start");
  Show();
}

void Stand_In_Mode::On_Resume() {
  Note("Resume");
  Show();
}

bool Stand_In_Mode::On_Suspend() {
  Note("Suspend");
  return true;
}

void Stand_In_Mode::On_Halt() {
  Note("Halt");
  // The multi mode answers for its command thread.
  if (mode_ == Mode_Type::MULTI_MODE) Center().command_proc().Halt();
}

void Stand_In_Mode::Write_Halted_Message() {
  if (mode_ == Mode_Type::COMMAND_MODE) {
    Put_Line("Halting Multi command");
    Put_Line("Multi Command halted");
    return;
  }
  Mode_Task::Write_Halted_Message();
}

void Stand_In_Mode::On_Key(char16_t c) {
  std::optional<char16_t> fail;
  {
    // The lock ends with this block because Note takes the same mutex, which is not recursive. The
    // key is noted before the throw, so the journal shows refused keys too.
    const std::lock_guard lock(mutex_);
    fail = fail_on_;
  }
  Note("Key " + text::To_Utf8(std::u16string(1, c)));
  if (fail && *fail == c) throw errors::Spec_Error("stand-in mode refuses the key");
}

void Stand_In_Mode::On_Show_Editor_State(std::uint8_t state) {
  // Kept so that On_Get_Editor_State can hand back the state last shown.
  editor_state_ = state;
  Note("Show_Editor_State " + std::to_string(state));
}

void Stand_In_Mode::On_Get_State(std::uint8_t& state) { state = Center().Multi_State.load(); }

void Stand_In_Mode::On_Set_State(std::uint8_t state) {
  Center().Multi_State.store(state);
  Note("Set_State " + std::to_string(state));
}

std::unique_ptr<mode_task::Mode_Task> Make_Stand_In(Center_Record& center, Mode_Type mode) {
  switch (mode) {
    case Mode_Type::DIALOG_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Dialog");
    case Mode_Type::DEVEL_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Devel");
    case Mode_Type::ORGANIZER_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Organizer");
    case Mode_Type::MULTI_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Multi");
    case Mode_Type::SHELL_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Shell");
    case Mode_Type::COMMAND_MODE:
      return std::make_unique<Stand_In_Mode>(center, mode, "Command");
    default:
      throw errors::Range_Error("no work mode thread for this mode");
  }
}

}  // namespace vx::center::stand_in_modes
