#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/task.hpp"
#include "engine/engine.hpp"

// The organizer's clock line and spinner: the program's version and the UTC
// time once a second, and a character that turns one face at each second,
// both on line 1 of the organizer screen's main window, drawn under the
// organizer's own screen lock. While nothing else changes, only the cells
// that change are written.
namespace vx::center {

// The spinner's four faces, in turning order.
inline constexpr char16_t Spinner_Char[4] = {u'\\', u'|', u'/', u'-'};

// Turns the spinner one face at each Step; its caller holds the screen lock.
class Speed_Cross {
 public:
  enum class Entry : std::uint8_t { Step, Halt, Show };

  explicit Speed_Cross(std::shared_ptr<const engine::Engine_Screen> screen);
  Speed_Cross(const Speed_Cross&) = delete;
  Speed_Cross& operator=(const Speed_Cross&) = delete;

  task::Call_Status Step();
  // The face shown last, again (none before the first Step).
  task::Call_Status Show();
  task::Call_Status Halt();
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  void Draw();

  std::shared_ptr<const engine::Engine_Screen> screen_;
  int spin_index_ = 3;  // the first Step shows face 0
  bool stepped_ = false;
  task::Task<Entry> task_;
};

// "vexmor verion <version> <YYYY-MM-DD HH:MM:SS>" in UTC.
std::u16string Clock_Line(const std::string& version, std::chrono::system_clock::time_point now);

// The part of Next that differs from Shown: its first index and its text,
// up to the last differing character; an empty text when they are equal.
struct Line_Change {
  std::size_t At = 0;
  std::u16string Text;
};
Line_Change Changed_Part(std::u16string_view shown, std::u16string_view next);

// Paused until Resume; while running, each Tick draws the clock line and
// steps the spinner. The line is written whole after Resume and Redrawn,
// otherwise only its changed cells. Tick and Pause while paused do nothing.
class Oclock {
 public:
  enum class Entry : std::uint8_t { Tick, Pause, Resume, Halt, Redraw };
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Lock is the organizer's screen lock; it must outlive the clock.
  Oclock(task::Binary_Semaphore& lock, std::shared_ptr<const engine::Engine_Screen> screen,
         Clock now = std::chrono::system_clock::now);
  Oclock(const Oclock&) = delete;
  Oclock& operator=(const Oclock&) = delete;

  task::Call_Status Tick();
  task::Call_Status Pause();
  task::Call_Status Resume();
  // While running: the clock line whole and the spinner's face as shown,
  // on a screen drawn anew; nothing turns.
  task::Call_Status Redraw();
  // Halts the spinner inside the rendezvous, so both have ended their work
  // when this returns.
  task::Call_Status Halt();

  // Any thread: the screen under the clock line was drawn anew, so the
  // next tick writes the line whole.
  void Redrawn() { redrawn_.store(true); }

  bool Running() const { return running_seen_.load(); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }
  bool Spinner_Terminated() const { return speed_cross_.Is_Terminated(); }

 private:
  void Body();
  void Draw_Clock();
  void Draw_Face(bool step);

  task::Binary_Semaphore& lock_;
  std::shared_ptr<const engine::Engine_Screen> screen_;
  const Clock now_;
  std::string last_version_ = "0.7.5a";
  std::u16string shown_;  // the line as the terminal shows it; empty when unknown
  std::atomic<bool> redrawn_{true};
  bool running_ = false;
  bool done_ = false;
  std::atomic<bool> running_seen_{false};
  Speed_Cross speed_cross_;
  task::Task<Entry> task_;
};

}  // namespace vx::center
