#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/task.hpp"
#include "engine/engine.hpp"

// The organizer's clock line and spinner: the program's version and the UTC
// time once a second, and a turning character ten times a second, both on
// line 1 of the organizer screen's main window, drawn under the organizer's
// own screen lock.
namespace vx::center {

// The spinner's four faces, in turning order.
inline constexpr char16_t Spinner_Char[4] = {u'\\', u'|', u'/', u'-'};

// Turns the spinner one face at each Step; its caller holds the screen lock.
class Speed_Cross {
 public:
  enum class Entry : std::uint8_t { Step, Halt };

  explicit Speed_Cross(std::shared_ptr<const engine::Engine_Screen> screen);
  Speed_Cross(const Speed_Cross&) = delete;
  Speed_Cross& operator=(const Speed_Cross&) = delete;

  task::Call_Status Step();
  task::Call_Status Halt();
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  void Draw();

  std::shared_ptr<const engine::Engine_Screen> screen_;
  int spin_index_ = 3;  // the first Step shows face 0
  task::Task<Entry> task_;
};

// "vexmor verion <version> <YYYY-MM-DD HH:MM:SS>" in UTC.
std::u16string Clock_Line(const std::string& version, std::chrono::system_clock::time_point now);

// Paused until Resume; while running, steps the spinner every Spin_Period
// and draws the clock line at each Tick. Tick and Pause while paused do
// nothing.
class Oclock {
 public:
  enum class Entry : std::uint8_t { Tick, Pause, Resume, Halt };
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Lock is the organizer's screen lock; it must outlive the clock.
  Oclock(task::Binary_Semaphore& lock, std::shared_ptr<const engine::Engine_Screen> screen,
         task::Time_Span spin_period = std::chrono::milliseconds(100), Clock now = std::chrono::system_clock::now);
  Oclock(const Oclock&) = delete;
  Oclock& operator=(const Oclock&) = delete;

  task::Call_Status Tick();
  task::Call_Status Pause();
  task::Call_Status Resume();
  // Halts the spinner inside the rendezvous, so both have ended their work
  // when this returns.
  task::Call_Status Halt();

  bool Running() const { return running_seen_.load(); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }
  bool Spinner_Terminated() const { return speed_cross_.Is_Terminated(); }

 private:
  void Body();
  void Draw_Clock();

  task::Binary_Semaphore& lock_;
  std::shared_ptr<const engine::Engine_Screen> screen_;
  const task::Time_Span spin_period_;
  const Clock now_;
  std::string last_version_ = "0.7.5a";
  bool running_ = false;
  bool done_ = false;
  std::atomic<bool> running_seen_{false};
  Speed_Cross speed_cross_;
  task::Task<Entry> task_;
};

}  // namespace vx::center
