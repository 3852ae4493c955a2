#pragma once

#include <chrono>
#include <cstdint>
#include <iostream>

#include "core/task.hpp"
#include "engine/engine.hpp"
#include "engine/engine_threads.hpp"
#include "engine/path_finding.hpp"

// The server object: the engine level with its three threads, and the
// server thread that starts and stops them.
namespace vx::server {

struct Server_Settings {
  // The server thread wakes this often and waits again.
  task::Time_Span Wake = std::chrono::seconds(1);
  engine::Engine_Astar_Settings Astar;
};

class Server_Record;

// Start passes on to the engine; Halt stops the engine and ends the thread.
class Server_Task {
 public:
  Server_Task(Server_Record& server, task::Time_Span wake, std::ostream& out);
  Server_Task(const Server_Task&) = delete;
  Server_Task& operator=(const Server_Task&) = delete;

  task::Call_Status Start();
  task::Call_Status Halt(bool& stopped);
  // After a served Halt: waits for the thread, and so for its halted line.
  void Join() { task_.Close(); }

 private:
  enum class Entry : std::uint8_t { Start = 1, Halt = 2 };
  void Body();

  Server_Record& server_;
  task::Time_Span wake_;
  std::ostream& out_;
  task::Task<Entry> task_;
};

class Server_Record : public engine::Engine_Record {
 public:
  // N: the capacity of the users and domains tables. The threads run once
  // the record is made; the engine thread waits for Start.
  Server_Record(std::int32_t n, path_finding::Astar_Task& search, Server_Settings settings = {},
                std::ostream& out = std::cout);

  // The halting lines of the configuration, server and engine threads are
  // written under the inherited Output_Lock.
  engine::Engine_Astar_Task astar_proc;
  engine::Kernel_Task kernel_proc;
  engine::Engine_Task engine_proc;
  Server_Task server_proc;
};

}  // namespace vx::server
