#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "classes/classe.hpp"
#include "core/task.hpp"
#include "engine/path_finding.hpp"

// The three threads of the engine level of the server object: its front
// door to the goal-path search, the engine thread and the kernel thread.
namespace vx::engine {

struct Engine_Astar_Settings {
  // How long a poll waits for the search thread.
  task::Time_Span Poll_Timeout = std::chrono::milliseconds(50);
};

// Turns a start and a goal into a search request, and answers polls with
// at most 24 objects of the path (the first 23 and the last when longer).
class Engine_Astar_Task {
 public:
  explicit Engine_Astar_Task(path_finding::Astar_Task& search, Engine_Astar_Settings settings = {},
                             std::ostream& out = std::cout);
  Engine_Astar_Task(const Engine_Astar_Task&) = delete;
  Engine_Astar_Task& operator=(const Engine_Astar_Task&) = delete;

  // Errors of the search's Start_Search reach the caller; Use_Error when
  // the search thread has ended.
  task::Call_Status Request(const classe::Object_Access& start, const classe::Object_Access& goal);
  // Appends to Path (never cleared). Done is True from the first poll after
  // the one that saw the search end.
  task::Call_Status Get_Path(classe::Abstracted_Vectors& path, bool& done,
                             std::optional<task::Time_Span> timeout = std::nullopt);
  task::Call_Status Halt();

 private:
  enum class Entry : std::uint8_t { Request, Get_Path, Halt };
  void Body();

  path_finding::Astar_Task& search_;
  Engine_Astar_Settings settings_;
  std::ostream& out_;
  search::Element_Lists request_;
  search::Element_Lists path_;
  bool idle_ = true;
  bool done_ = false;
  task::Task<Entry> task_;
};

// Entries 1 to 8 do nothing; 9 ends the thread.
class Kernel_Task {
 public:
  Kernel_Task();
  Kernel_Task(const Kernel_Task&) = delete;
  Kernel_Task& operator=(const Kernel_Task&) = delete;

  // Entry Number, 1 .. 8 (Range_Error otherwise): returns at once.
  task::Call_Status Call_Entry(int number);
  task::Call_Status Halt();

 private:
  enum class Entry : std::uint8_t { E1 = 1, E2, E3, E4, E5, E6, E7, E8, Halt };
  void Body();
  task::Task<Entry> task_;
};

// The engine thread: idle until Start, then a working loop whose entries do
// nothing; Halt stops the search front door and the kernel first.
class Engine_Task {
 public:
  Engine_Task(Engine_Astar_Task& astar_proc, Kernel_Task& kernel_proc, task::Binary_Semaphore& output_lock,
              std::ostream& out = std::cout);
  Engine_Task(const Engine_Task&) = delete;
  Engine_Task& operator=(const Engine_Task&) = delete;

  task::Call_Status Halt(bool& stopped);
  task::Call_Status Start();
  // Entries 4 and 6 .. 24 (Range_Error for others): return at once.
  task::Call_Status Call_Entry(int number);
  // Entry 25: seven texts, no lasting effect.
  task::Call_Status Entry_25(const std::array<std::string, 7>& texts);

 private:
  // Numbered as declared: 1 Halt, 2 Start, 3 and 5 never accepted.
  enum class Entry : std::uint8_t { Halt = 1, Start = 2, E25 = 25 };
  void Body();

  Engine_Astar_Task& astar_proc_;
  Kernel_Task& kernel_proc_;
  task::Binary_Semaphore& output_lock_;
  std::ostream& out_;
  task::Task<Entry> task_;
};

}  // namespace vx::engine
