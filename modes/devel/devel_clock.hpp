#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/task.hpp"

// The devel screen's clock: the date and time at the top of the editor
// frame and the blinking cell of the editing cursor, redrawn on request of
// the devel thread after each key and, while the mode is active, by a small
// deamon three times a second.
namespace vx::center {

// Every delay of the devel clock.
struct Clock_Settings {
  std::chrono::milliseconds Deamon_Period{330};  // the deamon's wait between two refreshes
  std::chrono::milliseconds Refresh_Limit{1000};  // the deamon's wait for the clock to take one
};

// While running, asks the clock for a refresh every Period; a clock that
// does not take it within Limit (busy) is left alone. Paused at first: a
// paused deamon sleeps until Run or Halt.
class Deamon {
 public:
  enum class Entry : std::uint8_t { Halt, Run };
  Deamon(std::chrono::milliseconds period, std::chrono::milliseconds limit,
         std::function<task::Call_Status(task::Time_Span)> refresh);
  Deamon(const Deamon&) = delete;
  Deamon& operator=(const Deamon&) = delete;

  task::Call_Status Halt() { return task_.Call(Entry::Halt, [] {}); }
  task::Call_Status Run(bool running) {
    return task_.Call(Entry::Run, [this, running] { running_ = running; });
  }
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  bool running_ = false;
  const std::chrono::milliseconds period_;
  const std::chrono::milliseconds limit_;
  const std::function<task::Call_Status(task::Time_Span)> refresh_;
  task::Task<Entry> task_;
};

// The clock. Draw runs in the Refresh rendezvous with the blink phase, which
// it flips when it draws the cursor cell; it takes the devel screen lock
// itself. The first Resume only wakes the thread; the next ones set it
// running, and only a running clock draws, and has its deamon. Every entry
// is taken in every state, so the devel thread never waits on the clock.
class Clocking {
 public:
  enum class Entry : std::uint8_t { Halt, Refresh, Pause, Resume };
  Clocking(std::function<void(bool& blink)> draw, Clock_Settings settings = {});
  Clocking(const Clocking&) = delete;
  Clocking& operator=(const Clocking&) = delete;
  ~Clocking();

  // Halts the deamon, then the clock.
  task::Call_Status Halt();
  task::Call_Status Refresh(std::optional<task::Time_Span> limit = std::nullopt);
  task::Call_Status Pause();
  task::Call_Status Resume();

  // Read on any thread (tests, status).
  bool Paused() const { return paused_.load(); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }
  bool Deamon_Terminated() const { return deamon_->Is_Terminated(); }

 private:
  void Body();
  // The deamon runs with the clock; asked once the clock's call is over,
  // since a deamon in its refresh waits for the clock.
  void Pace_Deamon();
  const std::function<void(bool&)> draw_;
  bool woken_ = false;
  bool blink_ = false;
  bool done_ = false;
  std::atomic<bool> paused_{true};
  // Made once the clock's own thread runs, since it calls the clock.
  std::unique_ptr<Deamon> deamon_;
  task::Task<Entry> task_;
};

}  // namespace vx::center
