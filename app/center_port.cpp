#include "app/center_port.hpp"

namespace vx::app {

Center_Control::~Center_Control() {
  try {
    Shutdown();
  } catch (...) {
    // Ending anyway: the center's own destructor joins what is left.
  }
}

void Center_Control::Start(errors::Mode_Type mode, std::u16string_view input) {
  terminal_.Key_Mode();
  state_ = State::RUNNING;
  center_.Start(mode, input);
}

Wait_Status Center_Control::Wait() {
  const Wait_Status status = center_.Wait();
  // Only a signalled center waits for Resume; after an end of input or its
  // end it is still in (or past) its key loop.
  if (status == Wait_Status::SIGNALLED) state_ = State::IN_MENU;
  terminal_.Line_Mode();
  return status;
}

void Center_Control::Resume() {
  if (state_ != State::IN_MENU) return;
  terminal_.Key_Mode();
  state_ = State::RUNNING;
  center_.Resume();
}

void Center_Control::Switch_Mode(errors::Mode_Type mode) { center_.Switch_Mode(mode); }

void Center_Control::Shutdown() {
  if (state_ == State::HALTED) return;
  const bool resume = state_ == State::IN_MENU;
  state_ = State::HALTED;
  if (resume) {
    terminal_.Key_Mode();
    center_.Resume();
  }
  center_.Halt();
  terminal_.Line_Mode();
}

}  // namespace vx::app
