#include "center/work_proc.hpp"

namespace vx::center {

Work_Proc::Work_Proc(Center_Record& center) : center_(center) {
  task_.Start([this] { Body(); });
}

Work_Proc::~Work_Proc() { task_.Close(); }

task::Call_Status Work_Proc::Signal(Wait_Status why) {
  return task_.Call(Entry::Signal, [&] {
    if (input_ended_) return;
    pending_ = why;
    if (why == Wait_Status::END_OF_INPUT) input_ended_ = true;
  });
}

Wait_Status Work_Proc::Wait() {
  // A main loop that outlives the thread has no keyboard left either.
  Wait_Status status = Wait_Status::END_OF_INPUT;
  task_.Call(Entry::Wait, [&] { status = pending_; });
  return status;
}

task::Call_Status Work_Proc::Halt() {
  return task_.Call(Entry::Halt, [] { Put_Line("Halting Work process..."); });
}

void Work_Proc::Body() {
  for (;;) {
    if (input_ended_) {
      // Signals are taken and dropped so that no caller is held.
      const auto served = task_.Accept({Entry::Signal, Entry::Wait, Entry::Halt});
      if (*served == Entry::Halt) break;
      continue;
    }
    const auto signalled = task_.Accept({Entry::Signal, Entry::Halt});
    if (*signalled == Entry::Halt) break;
    // Wait for the main loop before taking another signal.
    const auto waited = task_.Accept({Entry::Wait, Entry::Halt});
    if (*waited == Entry::Halt) break;
  }
  const task::Seize lock(center_.Console_Lock);
  Put_Line("Working halted");
}

}  // namespace vx::center
