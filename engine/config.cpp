/*
 * Holds the optional server and runs a small thread that serves calls and leads the shutdown.
 * Create_Server publishes a server under a mutex and then starts it; Halt later stops the search
 * thread first, then the server if there is one. The thread accepts just Halt and Start until
 * Start has been served, and its loop ends once a shutdown reports that it may stop.
 */
#include "engine/config.hpp"

#include "core/errors.hpp"
#include "engine/status_line.hpp"

namespace vx::config {

// The thread starts in the constructor's body, when the members that Body uses are already built.
Config_Task::Config_Task(Config_Record& config, std::ostream& out) : config_(config), out_(out) {
  task_.Start([this] { Body(); });
}

task::Call_Status Config_Task::Halt(bool& stopped) {
  // The action fills the caller's stopped and sets ending_, which Body tests before it accepts
  // another call.
  return task_.Call(Entry::Halt, [this, &stopped] { ending_ = Shutdown(stopped); });
}

task::Call_Status Config_Task::Start() {
  return task_.Call(Entry::Start, [] {});
}

task::Call_Status Config_Task::Call_Entry(int number) {
  if (number < 3 || number > 22) throw errors::Range_Error("the configuration has no entry " + std::to_string(number));
  return task_.Call(static_cast<Entry>(number), [] {});
}

bool Config_Task::Shutdown(bool& stopped) {
  stopped = true;
  if (config_.Search().Halt() == task::Call_Status::SERVED) config_.Search().Await_End();
  const std::shared_ptr<server::Server_Record> server = config_.the_server();
  if (!server) {
    engine::Put_Status_Line(out_, "Halting confitg");
    return true;
  }
  {
    // The lock is freed at the end of this block, before the server is halted, so that a server
    // thread needing it for its last line is not blocked.
    const task::Seize lock(server->Output_Lock);
    engine::Put_Status_Line(out_, "Config : Going to shutdow the server");
  }
  // The server's halted line comes before the configuration's.
  if (server->server_proc.Halt(stopped) == task::Call_Status::SERVED) server->server_proc.Join();
  const task::Seize lock(server->Output_Lock);
  engine::Put_Status_Line(out_, "Halting config");
  // The server's Halt may have changed stopped. If it is false, the loop in Body goes on and a
  // later Halt can be served.
  return stopped;
}

void Config_Task::Body() {
  task::Entry_Set<Entry> working{Entry::Halt, Entry::Start};
  for (int number = 3; number <= 22; ++number) working.Add(static_cast<Entry>(number));
  bool started = false;
  while (!ending_) {
    // Calls to entries 3 to 22 are not accepted before Start. A second Start is accepted and
    // changes nothing.
    const Entry served = started ? *task_.Accept(working) : *task_.Accept({Entry::Halt, Entry::Start});
    if (served == Entry::Start) started = true;
  }
  engine::Put_Status_Line(out_, "Config halted");
}

Config_Record::Config_Record(path_finding::Astar_Task& search, Config_Settings settings, std::ostream& out)
    : search_(search), settings_(settings), out_(out), config_proc(*this, out) {}

Config_Record::~Config_Record() = default;

void Config_Record::Create_Server(const interf::Interf_Record& interface, bool create, std::int32_t n) {
  const int lines = interface.Lines();
  const int columns = interface.Columns();
  Spare_1 = static_cast<std::uint64_t>(lines);
  Spare_2 = static_cast<std::uint64_t>(columns);
  if (!create) return;
  auto server = std::make_shared<server::Server_Record>(n, search_, settings_.Server, out_);
  {
    const std::lock_guard<std::mutex> guard(server_mutex_);
    server_ = server;
  }
  // Started once it is published and outside the mutex, so the_server does not wait for the start.
  server->server_proc.Start();
}

std::int64_t Config_Record::Config_Lines() const { return static_cast<std::int64_t>(Spare_1); }
std::int64_t Config_Record::Config_Columns() const { return static_cast<std::int64_t>(Spare_2); }

std::shared_ptr<server::Server_Record> Config_Record::the_server() const {
  const std::lock_guard<std::mutex> guard(server_mutex_);
  return server_;
}

}  // namespace vx::config
