#include "engine/release_task.hpp"

#include <utility>

namespace vx::engine {

task::Call_Status Release_Task::Take(std::vector<classe::Object_Access>& objects) {
  return task_.Call(Entry::Take, [&] { taken_ = std::move(objects); objects.clear(); });
}

task::Call_Status Release_Task::Drain() {
  return task_.Call(Entry::Drain, [] {});
}

task::Call_Status Release_Task::Halt() {
  return task_.Call(Entry::Halt, [] {});
}

void Release_Task::Body() {
  const task::Entry_Set<Entry> all{Entry::Take, Entry::Drain, Entry::Halt};
  for (;;) {
    if (task_.Accept(all) == Entry::Halt) return;
    // The caller has gone on; a Drain served later finds this done.
    taken_.clear();
  }
}

}  // namespace vx::engine
