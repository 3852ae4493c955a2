#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <mutex>

#include "core/interf.hpp"
#include "core/task.hpp"
#include "engine/path_finding.hpp"
#include "engine/server.hpp"

// The configuration record, ancestor of the center: the screen geometry,
// the server object when the program serves, and the thread that starts
// the shutdown of the search, the server and the engine.
namespace vx::config {

struct Config_Settings {
  server::Server_Settings Server;
};

class Config_Record;

// 22 entries: 1 Halt, 2 Start, 3 .. 22 without effect.
class Config_Task {
 public:
  Config_Task(Config_Record& config, std::ostream& out);
  Config_Task(const Config_Task&) = delete;
  Config_Task& operator=(const Config_Task&) = delete;

  // Halts the search thread and, with a server, the server, the engine and
  // its threads; Stopped tells whether the thread has ended.
  task::Call_Status Halt(bool& stopped);
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }
  task::Call_Status Start();
  // Entries 3 .. 22 (Range_Error for others): return at once.
  task::Call_Status Call_Entry(int number);
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  enum class Entry : std::uint8_t { Halt = 1, Start = 2 };
  void Body();
  // The shutdown chain, inside Halt's rendezvous; True when the thread ends.
  bool Shutdown(bool& stopped);

  Config_Record& config_;
  std::ostream& out_;
  bool ending_ = false;
  task::Task<Entry> task_;
};

class Config_Record : public interf::Interf_Record {
 public:
  // Search: the program's goal-path search thread, which the shutdown halts.
  explicit Config_Record(path_finding::Astar_Task& search, Config_Settings settings = {},
                         std::ostream& out = std::cout);
  ~Config_Record() override;

  // Reads the screen geometry of Interface (67 × 240 when unset; Range_Error
  // beyond 82 lines or 320 columns, before anything changes) into the line
  // and column counts; with Create, makes the server object of capacity N,
  // starts its threads and its engine.
  virtual void Create_Server(const interf::Interf_Record& interface, bool create, std::int32_t n);

  // The line and column counts set by Create_Server (1 and 0 before).
  std::int64_t Config_Lines() const;
  std::int64_t Config_Columns() const;

  // The server object, or null when the program does not serve.
  std::shared_ptr<server::Server_Record> the_server() const;

  path_finding::Astar_Task& Search() const { return search_; }

 private:
  path_finding::Astar_Task& search_;
  Config_Settings settings_;
  std::ostream& out_;
  mutable std::mutex server_mutex_;
  std::shared_ptr<server::Server_Record> server_;

 public:
  Config_Task config_proc;
};

}  // namespace vx::config
