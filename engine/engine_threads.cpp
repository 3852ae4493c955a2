/*
 * Runs the path search front end, the kernel and the engine as tasks that serve one entry at a
 * time. A caller passes the work of an entry to Call, while the task's Body decides which entries
 * it accepts and when it ends. Halting the engine also halts the other two, so the engine is the
 * one to stop.
 */
#include "engine/engine_threads.hpp"

#include <utility>

#include "core/errors.hpp"
#include "engine/status_line.hpp"

namespace vx::engine {

Engine_Astar_Task::Engine_Astar_Task(path_finding::Astar_Task& search, Engine_Astar_Settings settings,
                                     std::ostream& out)
    : search_(search), settings_(settings), out_(out) {
  // Started in the constructor's body, when the members that the entries use are already set.
  task_.Start([this] { Body(); });
}

task::Call_Status Engine_Astar_Task::Request(const classe::Object_Access& start, const classe::Object_Access& goal) {
  return task_.Call(Entry::Request, [&] {
    request_.clear();
    path_.clear();
    request_.push_back(start);
    request_.push_back(goal);
    // idle_ is cleared only once the search has taken the request, so a refused request leaves it
    // unchanged.
    if (search_.Start_Search(request_) != task::Call_Status::SERVED)
      throw errors::Use_Error("the goal-path search has stopped");
    idle_ = false;
  });
}

task::Call_Status Engine_Astar_Task::Get_Path(classe::Abstracted_Vectors& path, bool& done,
                                              std::optional<task::Time_Span> timeout) {
  return task_.Call(
      Entry::Get_Path,
      [&] {
        // Read before the poll because idle_ may change below. Completion is reported one call
        // late: the call in which the search finishes gives the path with done false and sets
        // idle_, and the next call gives the path again with done true.
        const bool was_idle = idle_;
        if (!was_idle) done = false;
        // A search that answers late leaves the last path it gave: the poll
        // that reports done hands back that path, never an empty one.
        search::Element_Lists answer;
        bool search_done = false;
        if (search_.Get_Path(answer, search_done, settings_.Poll_Timeout, classe::Abstracted_Vectors::Capacity) ==
            task::Call_Status::SERVED) {
          path_ = std::move(answer);
          done_ = search_done;
        }
        path_finding::Append_Path(path, path_);
        if (was_idle)
          done = true;
        else
          idle_ = done_;
      },
      timeout);
}

task::Call_Status Engine_Astar_Task::Halt() {
  return task_.Call(Entry::Halt, [] {});
}

void Engine_Astar_Task::Body() {
  while (task_.Accept({Entry::Request, Entry::Get_Path, Entry::Halt}) != Entry::Halt) {
  }
  engine::Put_Status_Line(out_, "\nEngine : Astar processk halted.");
}

Kernel_Task::Kernel_Task() { task_.Start([this] { Body(); }); }

task::Call_Status Kernel_Task::Call_Entry(int number) {
  // Checked before the cast, which would accept any number. Body also accepts 9, but it cannot be
  // reached through here.
  if (number < 1 || number > 8) throw errors::Range_Error("the kernel has no entry " + std::to_string(number));
  return task_.Call(static_cast<Entry>(number), [] {});
}

task::Call_Status Kernel_Task::Halt() {
  return task_.Call(Entry::Halt, [] {});
}

void Kernel_Task::Body() {
  task::Entry_Set<Entry> all;
  for (int number = 1; number <= 9; ++number) all.Add(static_cast<Entry>(number));
  while (task_.Accept(all) != Entry::Halt) {
  }
}

Engine_Task::Engine_Task(Engine_Astar_Task& astar_proc, Kernel_Task& kernel_proc, task::Binary_Semaphore& output_lock,
                         std::ostream& out)
    : astar_proc_(astar_proc), kernel_proc_(kernel_proc), output_lock_(output_lock), out_(out) {
  task_.Start([this] { Body(); });
}

task::Call_Status Engine_Task::Halt(bool& stopped) {
  // The other two tasks are halted within this entry, before the engine's own loop ends. The
  // output lock is taken only after both calls have returned, so it is not held while waiting for
  // them.
  return task_.Call(Entry::Halt, [&] {
    stopped = true;
    engine::Put_Status_Line(out_, "Engine : Going to halting the Astar process");
    astar_proc_.Halt();
    kernel_proc_.Halt();
    const task::Seize lock(output_lock_);
    engine::Put_Status_Line(out_, "Halting Engine");
  });
}

task::Call_Status Engine_Task::Start() {
  return task_.Call(Entry::Start, [] {});
}

task::Call_Status Engine_Task::Call_Entry(int number) {
  // 5 and 25 are refused here; 25 has its own method because it carries texts.
  if (number != 4 && (number < 6 || number > 24))
    throw errors::Range_Error("the engine has no such entry " + std::to_string(number));
  return task_.Call(static_cast<Entry>(number), [] {});
}

task::Call_Status Engine_Task::Entry_25(const std::array<std::string, 7>& texts) {
  return task_.Call(Entry::E25, [&texts] { static_cast<void>(texts); });
}

void Engine_Task::Body() {
  task::Entry_Set<Entry> working{Entry::Halt, Entry::Start, Entry::E25};
  working.Add(static_cast<Entry>(4));
  for (int number = 6; number <= 24; ++number) working.Add(static_cast<Entry>(number));
  bool started = false;
  for (;;) {
    // Until Start has been served only Halt and Start are accepted, so a call to another entry is
    // not served before then. A second Start is accepted and changes nothing.
    const Entry served = started ? *task_.Accept(working) : *task_.Accept({Entry::Halt, Entry::Start});
    if (served == Entry::Halt) break;
    if (served == Entry::Start) started = true;
  }
  const task::Seize lock(output_lock_);
  engine::Put_Status_Line(out_, "Engine halted");
}

}  // namespace vx::engine
