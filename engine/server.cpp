/*
 * Runs a thread that passes Start and Halt on to the engine and ends once a Halt is served.
 * Server_Record builds that thread last, after the members its calls reach.
 */
#include "engine/server.hpp"

#include "engine/status_line.hpp"

namespace vx::server {

Server_Task::Server_Task(Server_Record& server, task::Time_Span wake, std::ostream& out)
    : server_(server), wake_(wake), out_(out) {
  task_.Start([this] { Body(); });
}

task::Call_Status Server_Task::Start() {
  return task_.Call(Entry::Start, [this] { server_.engine_proc.Start(); });
}

task::Call_Status Server_Task::Halt(bool& stopped) {
  return task_.Call(Entry::Halt, [this, &stopped] {
    {
      // The inner block frees Output_Lock before the engine is halted: the engine threads write
      // their halting lines under the same lock, and holding it here could leave both sides
      // waiting.
      const task::Seize lock(server_.Output_Lock);
      engine::Put_Status_Line(out_, "Server : Going to shutdow the Engine");
    }
    server_.engine_proc.Halt(stopped);
    const task::Seize lock(server_.Output_Lock);
    engine::Put_Status_Line(out_, "Halting Server");
  });
}

void Server_Task::Body() {
  for (;;) {
    const auto served = task_.Accept({Entry::Start, Entry::Halt}, wake_);
    if (served == Entry::Halt) break;
  }
  const task::Seize lock(server_.Output_Lock);
  engine::Put_Status_Line(out_, "Server halted");
}

Server_Record::Server_Record(std::int32_t n, path_finding::Astar_Task& search, Server_Settings settings,
                             std::ostream& out)
    : Engine_Record(n),
      astar_proc(search, settings.Astar, out),
      engine_proc(astar_proc, kernel_proc, Output_Lock, out),
      server_proc(*this, settings.Wake, out) {}

}  // namespace vx::server
