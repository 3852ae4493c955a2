#pragma once

#include <cstdint>

#include "center/center.hpp"
#include "core/task.hpp"

namespace vx::center {

// The center's goal-path relay: the modes hand it start-and-goal requests
// and poll it for the path found so far; it passes both on to the search
// (the configuration's chain, or the center's Path_Search) and leaves the
// path in the center's goal path.
class Astar_Proc {
 public:
  // The most objects a path holds: a longer one keeps its first
  // Path_Capacity - 1 objects and its last.
  static constexpr int Path_Capacity = classe::Abstracted_Vectors::Capacity;

  explicit Astar_Proc(Center_Record& center);
  ~Astar_Proc();
  Astar_Proc(const Astar_Proc&) = delete;
  Astar_Proc& operator=(const Astar_Proc&) = delete;

  // Starts a search, replacing the one under way.
  task::Call_Status Start(const classe::Object_Access& start, const classe::Object_Access& goal);
  // Fetches the path (a call of the search limited to Timing().Path_Limit)
  // into the center's goal path; nothing changes before the first Start,
  // after the search is over, or when the search does not answer in time.
  task::Call_Status Poll(std::optional<task::Time_Span> timeout = std::nullopt);
  // Ends the thread with "Center : Astar process halted".
  task::Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }

 private:
  enum class Entry : std::uint8_t { Start, Poll, Halt };
  void Body();
  void Take_Request(const classe::Object_Access& start, const classe::Object_Access& goal);
  void Fetch();
  Goal_Search& Search();

  Center_Record& center_;
  std::unique_ptr<Goal_Search> chain_;
  bool halted_ = false;
  bool pending_ = false;
  task::Task<Entry> task_;
};

// Path cut to at most Capacity objects: the first Capacity - 1 and the last.
classe::Abstracted_Vectors Cut_Path(const std::vector<classe::Object_Access>& path, int capacity);

}  // namespace vx::center
