#pragma once

#include <cstdint>
#include <string_view>

#include "core/errors.hpp"

// What the main program needs of the running center: the hand-over of the
// keyboard and screen, the main-loop handshake and the halt. The real center
// and the tests' stand-in both stand behind it.
namespace vx::app {

enum class Wait_Status : std::uint8_t {
  SIGNALLED,     // the user chose Quit in the halting menu
  END_OF_INPUT,  // the keyboard reached its end
  ENDED,         // the center is gone: no signal will ever come
};

class Center_Port {
 public:
  virtual ~Center_Port() = default;
  // center_proc.Start: the login, then the modes; the center owns the terminal.
  virtual void Start(errors::Mode_Type mode, std::u16string_view input) = 0;
  // work_proc.Wait.
  virtual Wait_Status Wait() = 0;
  // center_proc.Resume: back to the key loop after the halting menu's Quit.
  virtual void Resume() = 0;
  // console_proc.Switch_Mode; an error of the resumed mode's thread comes back here.
  virtual void Switch_Mode(errors::Mode_Type mode) = 0;
  // center_proc.Halt: accepted before Start and in the key loop; ends every
  // thread of the center and of the configuration chain.
  virtual void Halt() = 0;
};

// The terminal modes the main program switches between.
class Terminal_Port {
 public:
  virtual ~Terminal_Port() = default;
  // Key by key, for the center.
  virtual void Key_Mode() = 0;
  // Whole lines with echo, for the main menu: Ctrl+D there ends the input.
  virtual void Line_Mode() = 0;
  // The settings the program found, before another program takes the terminal.
  virtual void Restore() = 0;
};

// Drives a center through its states so that it is halted exactly once,
// whatever state it is in when the program ends.
class Center_Control {
 public:
  Center_Control(Center_Port& center, Terminal_Port& terminal) : center_(center), terminal_(terminal) {}
  Center_Control(const Center_Control&) = delete;
  Center_Control& operator=(const Center_Control&) = delete;
  // Halts a center still running; never throws.
  ~Center_Control();

  void Start(errors::Mode_Type mode, std::u16string_view input);
  // Waits for the halting menu's Quit; the terminal is then in line mode.
  Wait_Status Wait();
  // Gives the keyboard back: key mode, then center_proc.Resume.
  void Resume();
  void Switch_Mode(errors::Mode_Type mode);
  // Resume when the center waits for it, then Halt; nothing the second time.
  void Shutdown();

  bool Halted() const { return state_ == State::HALTED; }

 private:
  enum class State : std::uint8_t { NOT_STARTED, RUNNING, IN_MENU, HALTED };
  Center_Port& center_;
  Terminal_Port& terminal_;
  State state_ = State::NOT_STARTED;
};

}  // namespace vx::app
