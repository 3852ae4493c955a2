#include "engine/listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "engine/status_line.hpp"

namespace vx::server {
namespace {

namespace um = engine::users_manager;

class Unique_Fd {
 public:
  explicit Unique_Fd(int fd = -1) : fd_(fd) {}
  Unique_Fd(const Unique_Fd&) = delete;
  Unique_Fd& operator=(const Unique_Fd&) = delete;
  ~Unique_Fd() { Reset(); }
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

using Clock = std::chrono::steady_clock;

// Each wait is what is left before Deadline, so the whole request is bound
// by it, however the peer spaces its bytes.
bool Read_Exact(int socket, char* buffer, std::size_t size, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{socket, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left, 60'000)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return false;
    if (polled == 0) continue;  // the deadline is looked at again above
    const ssize_t got = ::recv(socket, buffer + done, size - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return false;  // closed, timed out or failed
    }
  }
  return true;
}

std::optional<std::int32_t> Read_Int32(int socket, Clock::time_point deadline) {
  unsigned char bytes[4];
  if (!Read_Exact(socket, reinterpret_cast<char*>(bytes), 4, deadline)) return std::nullopt;
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                              std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

// A bounded string of the wire; empty when its length is outside Min .. Max.
std::optional<std::string> Read_String(int socket, std::size_t min, std::size_t max, Clock::time_point deadline) {
  const auto first = Read_Int32(socket, deadline);
  if (!first) return std::nullopt;
  const auto last = Read_Int32(socket, deadline);
  if (!last) return std::nullopt;
  const std::int64_t length = std::int64_t{*last} - *first + 1;
  if (length < 0 || static_cast<std::uint64_t>(length) < min || static_cast<std::uint64_t>(length) > max)
    return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  if (!Read_Exact(socket, text.data(), text.size(), deadline)) return std::nullopt;
  return text;
}

// One lock for the threads of this process; flock for other processes.
std::mutex users_mutex;

}  // namespace

std::optional<bool> Check_User(const std::filesystem::path& users_file, const um::User_Type& request) {
  const std::lock_guard<std::mutex> guard(users_mutex);
  Unique_Fd file(::open(users_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (file.Get() < 0) return std::nullopt;
  while (::flock(file.Get(), LOCK_EX) != 0)
    if (errno != EINTR) return std::nullopt;
  std::string records;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    records.append(buffer, static_cast<std::size_t>(got));
  }
  // A damaged file is never appended to: a record after a torn one would be
  // read at the wrong offset by every reader.
  if (records.size() % um::Record_Size != 0) return std::nullopt;
  for (std::size_t at = 0; at < records.size(); at += um::Record_Size) {
    const std::string_view record(records.data() + at, um::Record_Size);
    if (record.substr(0, um::Name_Length) == request.Name())
      return um::Has_Credential(um::User_Type::From_Bytes(record), request.Credential());
  }
  try {
    // Through the descriptor that holds the lock: a second one would wait
    // for this one's lock for ever.
    files::Append_Locked(file.Get(), users_file, request.Bytes());
  } catch (const errors::Io_Error&) {
    return std::nullopt;
  }
  return true;
}

void Serve_Connection(int socket, const std::filesystem::path& users_file, std::size_t credential_max,
                      Clock::time_point deadline) {
  const auto name = Read_String(socket, 0, um::Name_Length, deadline);
  if (!name) return;
  const auto credential = Read_String(socket, um::Credential_Length, credential_max, deadline);
  if (!credential) return;
  um::User_Type request;
  um::Set_Name(request, *name);
  um::Set_Credential(request, std::string_view(*credential).substr(0, um::Credential_Length));
  const auto answer = Check_User(users_file, request);
  if (!answer) return;
  const char reply = *answer ? 1 : 0;
  // A peer that has gone must not kill the program with SIGPIPE.
  while (::send(socket, &reply, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

Client_Handler::Client_Handler(int socket, std::filesystem::path users_file, std::size_t credential_max,
                               Clock::time_point deadline)
    : socket_(socket), users_file_(std::move(users_file)), credential_max_(credential_max), deadline_(deadline) {
  task_.Start([this] { Body(); });
}

task::Call_Status Client_Handler::Identify(std::thread::id& id) {
  return task_.Call(Entry::Identify, [&id] { id = std::this_thread::get_id(); });
}

void Client_Handler::Body() {
  task_.Accept({Entry::Identify});
  try {
    Serve_Connection(socket_, users_file_, credential_max_, deadline_);
  } catch (const std::exception&) {
    // A request that cannot be handled gets no reply.
  }
  ::shutdown(socket_, SHUT_RDWR);
}

struct Listener::Slot {
  Unique_Fd socket;
  bool pending = false;
  // A pending connection that sends nothing by then is dropped.
  std::chrono::steady_clock::time_point deadline;
  // Its whole request must be in by then.
  std::chrono::steady_clock::time_point request_deadline;
  std::unique_ptr<Client_Handler> client;
  std::thread::id client_id;

  bool Free() const { return !pending && (client == nullptr || client->Is_Terminated()); }
  void Release() {
    client.reset();
    socket.Reset();
  }
};

// Everything the serving loop owns; on the way out every connection is cut
// first so that no client thread keeps the halt waiting.
class Listener::Sockets {
 public:
  explicit Sockets(int slots) : slots(static_cast<std::size_t>(slots)) {}
  Sockets(const Sockets&) = delete;
  Sockets& operator=(const Sockets&) = delete;
  ~Sockets() {
    for (Slot& slot : slots)
      if (slot.socket.Get() >= 0) ::shutdown(slot.socket.Get(), SHUT_RDWR);
    for (Slot& slot : slots) slot.Release();
  }
  Unique_Fd listening;
  std::vector<Slot> slots;
};

Listener::Listener(Listener_Settings settings, std::ostream& out) : settings_(std::move(settings)), out_(out) {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) {
    const int error = errno;
    throw errors::Io_Error(errors::System_Message("cannot create the listener's wake-up", error), error);
  }
  task_.Start([this] { Body(); });
}

Listener::~Listener() {
  Wake();
  task_.Close();
  ::close(wake_fd_);
}

void Listener::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

task::Call_Status Listener::Start() {
  // Opened inside the rendezvous, so that a port that cannot be had is the
  // caller's error.
  return task_.Call(Entry::Start, [this] {
    if (sockets_->listening.Get() >= 0) return;
    try {
      Open(*sockets_);
    } catch (...) {
      sockets_->listening.Reset();
      throw;
    }
  });
}

task::Call_Status Listener::Halt() {
  Wake();
  return task_.Call(Entry::Halt, [] {});
}

void Listener::Open(Sockets& sockets) {
  engine::Put_Status_Line(out_, "Server initialize sockets...");
  auto fail = [](const std::string& what) {
    const int error = errno;
    throw errors::Io_Error(errors::System_Message("Server: cannot " + what, error), error);
  };
  sockets.listening.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (sockets.listening.Get() < 0) fail("create a socket");
  const int yes = 1;
  if (::setsockopt(sockets.listening.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0) fail("reuse the address");
  task_.Delay(settings_.Bind_Delay);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(settings_.Port);
  if (::inet_pton(AF_INET, settings_.Address.c_str(), &address.sin_addr) != 1) {
    errno = EINVAL;
    fail("use the address " + settings_.Address);
  }
  if (::bind(sockets.listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    fail("bind " + settings_.Address + ":" + std::to_string(settings_.Port));
  if (::listen(sockets.listening.Get(), settings_.Backlog) != 0) fail("listen");
  socklen_t length = sizeof address;
  if (::getsockname(sockets.listening.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fail("read the bound port");
  port_ = ntohs(address.sin_port);
  engine::Put_Status_Line(out_, "Server sockets initialized.");
}

void Listener::Body() {
  Sockets sockets(settings_.Slots);
  sockets_ = &sockets;
  for (bool open = false; !open;) {
    if (task_.Accept({Entry::Start, Entry::Halt}) == Entry::Halt) return;
    open = sockets.listening.Get() >= 0;
  }
  Serve(sockets);
}

void Listener::Serve(Sockets& sockets) {
  const std::filesystem::path users_file = files::In_Start_Directory(settings_.Users_File);
  const timeval receive_timeout{static_cast<time_t>(settings_.Receive_Timeout.count() / 1000),
                                static_cast<suseconds_t>(settings_.Receive_Timeout.count() % 1000 * 1000)};
  std::vector<pollfd> polled;
  std::vector<Slot*> polled_slots;
  // A wake-up means a halt is on its way (or the listener is going).
  auto woken = [&](const pollfd& wake) {
    if ((wake.revents & POLLIN) == 0) return false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
    return true;
  };
  for (;;) {
    Slot* free = nullptr;
    for (Slot& slot : sockets.slots) {
      if (!slot.pending && slot.client != nullptr && slot.client->Is_Terminated()) slot.Release();
      if (free == nullptr && slot.Free()) free = &slot;
    }
    // With every slot busy the next connection waits in the listen queue,
    // and the listener looks again for a finished client after Busy_Pause.
    polled.assign({pollfd{wake_fd_, POLLIN, 0}, pollfd{free != nullptr ? sockets.listening.Get() : -1, POLLIN, 0}});
    polled_slots.clear();
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> first_deadline;
    if (free == nullptr) first_deadline = now + settings_.Busy_Pause;
    for (Slot& slot : sockets.slots) {
      if (!slot.pending) continue;
      if (!first_deadline || slot.deadline < *first_deadline) first_deadline = slot.deadline;
      polled.push_back(pollfd{slot.socket.Get(), POLLIN, 0});
      polled_slots.push_back(&slot);
    }
    int wait = -1;
    if (first_deadline)
      wait = static_cast<int>(
          std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*first_deadline - now).count()));
    const int ready = ::poll(polled.data(), polled.size(), wait);
    if (ready < 0) {
      if (errno != EINTR) engine::Put_Status_Line(out_, "aborted");
      continue;
    }
    if (woken(polled[0])) {
      task_.Accept({Entry::Halt});
      return;
    }
    // Requests that have arrived are served before anyone new is let in, so
    // a stream of new connections never keeps them waiting.
    for (std::size_t i = 0; i < polled_slots.size(); ++i) {
      if (polled[i + 2].revents == 0) continue;
      Slot& slot = *polled_slots[i];
      slot.client = std::make_unique<Client_Handler>(slot.socket.Get(), users_file, settings_.Credential_Max,
                                                     slot.request_deadline);
      slot.client->Identify(slot.client_id);
      slot.pending = false;
    }
    const auto after = std::chrono::steady_clock::now();
    for (Slot& slot : sockets.slots) {
      if (!slot.pending || slot.deadline > after) continue;
      // The peer connected and said nothing: the slot is not its to keep.
      ::shutdown(slot.socket.Get(), SHUT_RDWR);
      slot.pending = false;
      slot.Release();
    }
    if (free == nullptr || (polled[1].revents & POLLIN) == 0) continue;
    // Everyone in the listen queue is let in at once: a short queue that
    // overflows has its late comers reset by the system.
    for (auto slot = sockets.slots.begin() + (free - sockets.slots.data()); slot != sockets.slots.end(); ++slot) {
      if (!slot->Free()) continue;
      const int connection = ::accept4(sockets.listening.Get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) break;
      slot->Release();
      slot->socket.Reset(connection);
      // Counts only while the peer sends nothing: each read waits this long at most.
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &receive_timeout, sizeof receive_timeout);
      slot->pending = true;
      const auto accepted = std::chrono::steady_clock::now();
      slot->deadline = accepted + settings_.Receive_Timeout;
      slot->request_deadline = accepted + settings_.Request_Deadline;
    }
  }
}

}  // namespace vx::server
