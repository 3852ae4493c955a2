#pragma once

#include <cstdint>

#include "center/center.hpp"
#include "core/task.hpp"

namespace vx::center {

// The handshake with the main loop: the loop waits here while the center
// owns the keyboard and the screen, and wakes when the console signals.
class Work_Proc {
 public:
  explicit Work_Proc(Center_Record& center);
  ~Work_Proc();
  Work_Proc(const Work_Proc&) = delete;
  Work_Proc& operator=(const Work_Proc&) = delete;

  // Wakes the main loop. Once a signal is pending, a second one waits until
  // the main loop has taken the first. The end of input is for good: every
  // later Wait returns at once with it, and later signals are dropped.
  task::Call_Status Signal(Wait_Status why = Wait_Status::QUIT_CHOSEN);
  // Waits for a signal and tells why it came.
  Wait_Status Wait();
  // Prints "Halting Work process...", then "Working halted" under the
  // console lock, and ends.
  task::Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }

  // Signals waiting to be taken (tests line callers up with it).
  int Queued_Signals() const { return task_.Queued(Entry::Signal); }

 private:
  enum class Entry : std::uint8_t { Signal, Wait, Halt };
  void Body();

  Center_Record& center_;
  Wait_Status pending_ = Wait_Status::QUIT_CHOSEN;
  bool input_ended_ = false;
  task::Task<Entry> task_;
};

}  // namespace vx::center
