#include "app/center_port.hpp"

namespace vx::app {

namespace {

// A terminal that is gone takes no mode: the program goes on, to its halt.
void Switch_Terminal(Terminal_Port& terminal, void (Terminal_Port::*mode)()) {
  try {
    (terminal.*mode)();
  } catch (const errors::Io_Error&) {
  }
}

}  // namespace

Center_Control::~Center_Control() {
  try {
    Shutdown();
  } catch (...) {
    // Ending anyway: the center's own destructor joins what is left.
  }
}

void Center_Control::Start(errors::Mode_Type mode, std::u16string_view input) {
  Switch_Terminal(terminal_, &Terminal_Port::Key_Mode);
  state_ = State::RUNNING;
  center_.Start(mode, input);
}

Wait_Status Center_Control::Wait() {
  const Wait_Status status = center_.Wait();
  // Only a signalled center waits for Resume; after an end of input or its
  // end it is still in (or past) its key loop.
  if (status == Wait_Status::SIGNALLED) state_ = State::IN_MENU;
  Switch_Terminal(terminal_, &Terminal_Port::Line_Mode);
  return status;
}

void Center_Control::Resume() {
  if (state_ != State::IN_MENU) return;
  Switch_Terminal(terminal_, &Terminal_Port::Key_Mode);
  state_ = State::RUNNING;
  center_.Resume();
}

void Center_Control::Switch_Mode(errors::Mode_Type mode) { center_.Switch_Mode(mode); }

void Center_Control::Shutdown() {
  if (state_ == State::HALTED) return;
  const bool resume = state_ == State::IN_MENU;
  state_ = State::HALTED;
  if (resume) {
    Switch_Terminal(terminal_, &Terminal_Port::Key_Mode);
    center_.Resume();
  }
  center_.Halt();
  Switch_Terminal(terminal_, &Terminal_Port::Line_Mode);
}

}  // namespace vx::app
