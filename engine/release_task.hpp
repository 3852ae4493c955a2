#pragma once

#include <cstdint>
#include <vector>

#include "classes/classe.hpp"
#include "core/task.hpp"

// The thread that releases the trees a load replaces. A tree of ten
// thousand objects takes about as long to release as to read, and nobody
// needs to wait for that: the load hands the old tree over once the new one
// is in place and returns.
namespace vx::engine {

class Release_Task {
 public:
  Release_Task() {
    task_.Start([this] { Body(); });
  }
  Release_Task(const Release_Task&) = delete;
  Release_Task& operator=(const Release_Task&) = delete;

  // Takes Objects over, leaving the vector empty: each is released on this
  // thread, with whatever below it nobody else holds. When the call is not
  // served (the thread has halted) Objects stay with the caller.
  task::Call_Status Take(std::vector<classe::Object_Access>& objects);
  // Returns once everything taken before is released.
  task::Call_Status Drain();
  task::Call_Status Halt();

 private:
  enum class Entry : std::uint8_t { Take, Drain, Halt };
  void Body();

  std::vector<classe::Object_Access> taken_;  // touched by this thread only
  task::Task<Entry> task_;
};

}  // namespace vx::engine
