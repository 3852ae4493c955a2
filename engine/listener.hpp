#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "core/task.hpp"
#include "engine/users_manager.hpp"

// The TCP service that checks a remote name and credential against the
// remote users file, or registers a name it meets for the first time. It is
// a complete service that nothing in the program starts by itself.
//
// One exchange, little-endian, the client first: the name as a 4-byte first
// index, a 4-byte last index and that many bytes; the credential the same
// way; then one reply byte from the server, 1 or 0, and the server closes.
namespace vx::server {

struct Listener_Settings {
  // Loopback unless someone means to serve other hosts.
  std::string Address = "127.0.0.1";
  // 0 takes any free port (tests); Port() tells which.
  std::uint16_t Port = 7054;
  // Resolved against the start-up directory.
  std::filesystem::path Users_File = ".users";
  std::chrono::milliseconds Bind_Delay{200};
  // The pause before trying again when every slot is busy.
  std::chrono::milliseconds Busy_Pause{1000};
  // A peer that sends nothing for this long is dropped.
  std::chrono::milliseconds Receive_Timeout{10000};
  // The whole request must be in by this long after its connection: a peer
  // that trickles a byte now and then cannot keep its slot.
  std::chrono::milliseconds Request_Deadline{10000};
  int Slots = 500;
  // As long as the slots: the system resets whoever a full queue turns away.
  int Backlog = 500;
  std::size_t Credential_Max = 4096;
};

// Looks the requested name up in the users file and registers it when no
// record holds it. True when registered now or when the first record with
// the name has the same credential; False for another credential; empty
// when nothing may be answered (a users file that is not whole records, a
// failed append). Look-up and append are one step for every thread and
// process that locks the file.
std::optional<bool> Check_User(const std::filesystem::path& users_file,
                               const engine::users_manager::User_Type& request);

// Reads one request from a connected socket and answers it; closes nothing.
// A request whose lengths are out of bounds, or that is not whole by
// Deadline, gets no reply.
void Serve_Connection(int socket, const std::filesystem::path& users_file, std::size_t credential_max,
                      std::chrono::steady_clock::time_point deadline);

// The thread that answers one connection.
class Client_Handler {
 public:
  // Socket stays owned by the caller, who closes it once the thread has ended.
  Client_Handler(int socket, std::filesystem::path users_file, std::size_t credential_max,
                 std::chrono::steady_clock::time_point deadline);
  Client_Handler(const Client_Handler&) = delete;
  Client_Handler& operator=(const Client_Handler&) = delete;

  task::Call_Status Identify(std::thread::id& id);
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  enum class Entry : std::uint8_t { Identify };
  void Body();

  int socket_;
  std::filesystem::path users_file_;
  std::size_t credential_max_;
  std::chrono::steady_clock::time_point deadline_;
  task::Task<Entry> task_;
};

class Listener {
 public:
  explicit Listener(Listener_Settings settings = {}, std::ostream& out = std::cout);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();

  // Opens the listening socket; a socket that cannot be opened is an
  // Io_Error here, and Start may be called again.
  task::Call_Status Start();
  // Ends the thread at any moment, connections in progress included.
  task::Call_Status Halt();

  // The port listened on, once started.
  std::uint16_t Port() const { return port_.load(); }

 private:
  enum class Entry : std::uint8_t { Start, Halt };
  struct Slot;
  class Sockets;
  void Body();
  void Open(Sockets& sockets);
  void Serve(Sockets& sockets);
  void Wake();

  Listener_Settings settings_;
  std::ostream& out_;
  int wake_fd_ = -1;
  std::atomic<std::uint16_t> port_{0};
  Sockets* sockets_ = nullptr;  // the body's, used by its entry bodies only
  task::Task<Entry> task_;
};

}  // namespace vx::server
