#pragma once

#include <cstdint>
#include <string_view>

#include "center/center.hpp"
#include "center/key_decoder.hpp"
#include "core/task.hpp"

namespace vx::center {

// The keyboard reader: it owns the keyboard while a mode runs, decodes
// escape sequences by terminal type and turns every key into a call of the
// console thread. It carries the main program's start request into the
// network and runs the center's halting sequence.
//
// Between keys the thread sleeps in the read of the keyboard; a call of its
// entries, a redraw request and the end of the input wake it, so each key
// is handed on as it comes and Halt is taken at once. The end of the input
// is reported to the main loop through work_proc.Wait (END_OF_INPUT); no key
// is read after it.
class Center_Proc {
 public:
  explicit Center_Proc(Center_Record& center);
  ~Center_Proc();
  Center_Proc(const Center_Proc&) = delete;
  Center_Proc& operator=(const Center_Proc&) = delete;

  // Logs in and starts the modes (console_proc.Start); returns when the
  // starting menu is answered. The end of the input during it is reported
  // through work_proc.Wait, not here; other errors pass to the caller.
  task::Call_Status Start(Mode_Type mode, std::u16string_view input);
  // The main loop hands the keyboard back after the halting menu's Quit.
  // Accepted with no effect at other times, so that a main loop ending on
  // an error can always resume and halt.
  task::Call_Status Resume();
  // The halting sequence of the whole center; when the configuration does
  // not stop, nothing else is halted and the reader goes on.
  task::Call_Status Halt();

 private:
  enum class Entry : std::uint8_t { Start, Resume, Halt };
  void Body();
  void Take_Start(Mode_Type mode, std::u16string_view input);
  void Take_Halt();
  void End_Of_Input();
  // Runs a call of the console thread: the end of the input is reported,
  // other errors ring the bell.
  template <typename Call>
  void Console_Call(Call&& call);
  void Dispatch(const key_decoder::Action& action);
  // After the halting menu's Quit: the main loop owns the keyboard until Resume.
  void Wait_For_Resume();
  // What is due without a key: the logout, a redraw, the halting menu.
  void Between_Keys();
  bool Reads_Keys() const;
  // Waits for one character and hands its calls on; a wake returns empty.
  void Read_Key();

  Center_Record& center_;
  key_decoder::Key_Decoder decoder_;
  bool started_ = false;
  bool ending_ = false;
  bool input_ended_ = false;
  // Redraw requests of the terminal already acted on.
  unsigned redraws_seen_ = 0;
  task::Task<Entry> task_;
};

}  // namespace vx::center
