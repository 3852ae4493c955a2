#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/task.hpp"

// The devel screen's goal-path view: fetches the last path of the goal
// search from the center's relay and draws it, every period while the devel
// mode is active and whenever the devel thread asks.
namespace vx::center {

struct Goal_Deamon_Settings {
  std::chrono::milliseconds Period{4000};         // between two fetches while running
  std::chrono::milliseconds Request_Limit{500};   // the relay's answer to a requested fetch
  std::chrono::milliseconds Periodic_Limit{1000}; // the relay's answer to a periodic fetch
};

class Goal_Path_Deamon {
 public:
  enum class Entry : std::uint8_t { Halt, Pause, Refresh, Resume, Nudge };
  // Poll asks the relay with a time limit and tells whether it answered;
  // Draw shows the path (it takes the devel screen lock itself). Neither
  // runs under the other's lock.
  Goal_Path_Deamon(std::function<bool(task::Time_Span)> poll, std::function<void()> draw,
                   Goal_Deamon_Settings settings = {});
  Goal_Path_Deamon(const Goal_Path_Deamon&) = delete;
  Goal_Path_Deamon& operator=(const Goal_Path_Deamon&) = delete;

  task::Call_Status Halt() { return task_.Call(Entry::Halt, [this] { done_ = true; }); }
  task::Call_Status Pause() { return task_.Call(Entry::Pause, [this] { running_ = false; }); }
  // Fetches and draws inside the rendezvous, in either state.
  task::Call_Status Refresh(std::optional<task::Time_Span> limit = std::nullopt);
  task::Call_Status Resume() { return task_.Call(Entry::Resume, [this] { running_ = true; }); }
  // The same fetch and drawing once the caller has gone on: a key never
  // waits for the relay.
  task::Call_Status Nudge(std::optional<task::Time_Span> limit = std::nullopt) {
    return task_.Call(Entry::Nudge, [] {}, limit);
  }

  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  // Nothing leaves it: a failed fetch or drawing leaves the view as it was.
  void Poll_And_Draw(std::chrono::milliseconds limit) noexcept;
  const std::function<bool(task::Time_Span)> poll_;
  const std::function<void()> draw_;
  const Goal_Deamon_Settings settings_;
  bool running_ = false;
  bool done_ = false;
  task::Task<Entry> task_;
};

}  // namespace vx::center
