/*
 * Drives a running Listener over loopback TCP, with its .users file in a temporary home. A request
 * is two strings, name then credential, each sent as two 32-bit bounds and its characters; the
 * answer is one byte, 1 for accepted and 0 for a wrong credential, or a close without a byte when
 * the request is refused. Start comes before Port, which then gives the port really bound, and
 * Halt ends the service. The later tests vary the time-outs to show which limit cuts a silent,
 * slow or trickling client.
 */
#include "engine/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace std::chrono_literals;
using vx::server::Listener;
using vx::server::Listener_Settings;

Listener_Settings Quick_Settings(std::chrono::milliseconds receive_timeout = 3s) {
  Listener_Settings settings;
  // Port 0 lets the system pick a free port, so tests never collide on a fixed number; the real
  // one is read back after Start.
  settings.Port = 0;
  settings.Bind_Delay = 0ms;
  settings.Busy_Pause = 5ms;
  settings.Receive_Timeout = receive_timeout;
  settings.Backlog = 64;
  return settings;
}

void Put_Int32(std::string& bytes, std::int32_t value) {
  // Lowest byte first: 10 becomes 0A 00 00 00. The shifts are done on the unsigned form, which
  // keeps them well defined for negative values too.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
}

std::string Wire_String(const std::string& text, std::int32_t first = 1) {
  std::string bytes;
  Put_Int32(bytes, first);
  // The upper bound is inclusive: "alice" goes out as 1, 5 and five characters, 13 bytes in all,
  // and an empty text as 1, 0.
  Put_Int32(bytes, first + static_cast<std::int32_t>(text.size()) - 1);
  return bytes + text;
}

// A client socket connected to the listener on Port, its reads bounded so
// that a server that never answers fails the test instead of hanging it;
// -1 (and a failure) when the connection is refused.
int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  EXPECT_EQ(connected, 0);
  if (connected != 0) {
    ::close(fd);
    return -1;
  }
  // Longer than the receive time-outs of the tests that use Quick_Settings and read a reply, so
  // there a close by the server is seen before this limit runs out.
  const timeval limit{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// Sends Bytes and returns the reply byte; empty when the server closed
// without replying.
std::optional<int> Exchange(std::uint16_t port, const std::string& bytes) {
  // After sending, the write side is shut down, so a server still waiting for more of a short
  // request meets the end of the stream instead of its time-out. MSG_NOSIGNAL turns a send to a
  // closed peer into an error return; without it SIGPIPE could end the whole test program.
  const int fd = Connect(port);
  if (fd < 0) return std::nullopt;
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  char reply = 0;
  const ssize_t got = ::recv(fd, &reply, 1, 0);
  ::close(fd);
  // A close gives 0 and a time-out or error gives -1; both count as no reply.
  if (got != 1) return std::nullopt;
  return static_cast<int>(reply);
}

std::optional<int> Ask(std::uint16_t port, const std::string& name, const std::string& credential) {
  return Exchange(port, Wire_String(name) + Wire_String(credential));
}

// Exactly 40 characters, the credential width of a stored record; 39 are refused below.
const std::string Secret_A(40, 'a');
const std::string Secret_B(40, 'b');

class Listener_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
    port = listener.Port();
    ASSERT_NE(port, 0);
  }
  // Halt must answer SERVED here, so a test of this fixture must not halt the listener itself: a
  // second Halt answers TERMINATED.
  void TearDown() override { EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED); }
  std::uintmax_t Users_Size() const { return std::filesystem::file_size(home.Path() / ".users"); }

  // Declared before the listener, home and out are built first and destroyed last, so both outlive
  // it.
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener listener{Quick_Settings(), out};
  std::uint16_t port = 0;
};

TEST_F(Listener_Test, RegistersThenChecksTheCredential) {
  EXPECT_EQ(Ask(port, "alice", Secret_A), 1);
  // One record is 64 characters of name and 40 of credential, 104 in all. The later requests of
  // this test must leave the size as it is.
  EXPECT_EQ(Users_Size(), 104U);
  EXPECT_EQ(Ask(port, "alice", Secret_A), 1);
  // Names are padded with blanks to 64 in the record, so trailing blanks make no new user.
  EXPECT_EQ(Ask(port, "alice   ", Secret_A), 1);
  EXPECT_EQ(Ask(port, "alice", Secret_B), 0);
  // Only the first 40 characters of a long credential count.
  EXPECT_EQ(Ask(port, "alice", Secret_A + "tail"), 1);
  EXPECT_EQ(Users_Size(), 104U);
  struct stat status {};
  ASSERT_EQ(::stat((home.Path() / ".users").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  const std::string record = vx::test::Read_File(home.Path() / ".users");
  EXPECT_EQ(record, "alice" + std::string(59, ' ') + Secret_A);
  // The two lines come from Start; serving requests adds nothing to the output.
  EXPECT_EQ(out.str(), "Server initialize sockets...\nServer sockets initialized.\n");
}

TEST_F(Listener_Test, BadRequestsCloseWithoutReplyAndTheNextIsServed) {
  const std::string long_name(65, 'n');
  std::string huge;
  Put_Int32(huge, 1);
  // Announces 2147483647 characters and sends none of them.
  Put_Int32(huge, 0x7FFFFFFF);
  std::string backwards;
  Put_Int32(backwards, 10);
  // Bounds 10 to 2 would give a length of 2 - 10 + 1 = -7.
  Put_Int32(backwards, 2);
  // The cases sit just outside the limits: a name of 65 characters, a credential of 39 or 4097,
  // impossible bounds, and a request that ends after the name.
  const std::vector<std::string> requests = {
      Wire_String(long_name) + Wire_String(Secret_A),
      huge,
      backwards,
      Wire_String("bob") + Wire_String(std::string(39, 'c')),
      Wire_String("bob") + Wire_String(std::string(4097, 'c')),
      Wire_String("bob"),
  };
  for (const std::string& request : requests) EXPECT_EQ(Exchange(port, request), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(home.Path() / ".users") && Users_Size() != 0);
  // 64 characters is the longest name that fits, and being served shows that the refusals did no
  // harm to the listener.
  EXPECT_EQ(Ask(port, std::string(64, 'n'), Secret_A), 1);
  EXPECT_EQ(Users_Size(), 104U);
}

TEST_F(Listener_Test, ConcurrentRegistrationsKeepOneRecordEach) {
  std::vector<std::thread> clients;
  // Sized before the threads start, so that each one writes its own element and the vector never
  // moves under them. The elements are read after the joins.
  std::vector<std::optional<int>> replies(60);
  for (int i = 0; i < 50; ++i)
    clients.emplace_back([&, i] { replies[static_cast<std::size_t>(i)] = Ask(port, "user" + std::to_string(i), Secret_A); });
  // The same new name from ten clients at once is registered once.
  for (int i = 50; i < 60; ++i)
    clients.emplace_back([&, i] { replies[static_cast<std::size_t>(i)] = Ask(port, "twin", Secret_B); });
  for (std::thread& client : clients) client.join();
  for (const auto& reply : replies) EXPECT_EQ(reply, 1);
  // 50 distinct users and a single "twin" make 51 records. The other nine twins still get 1,
  // because their credential matches the one just stored.
  EXPECT_EQ(Users_Size(), 51U * 104U);
}

TEST_F(Listener_Test, DamagedUsersFileIsNeverAppendedTo) {
  // 100 bytes is not a whole number of 104-byte records, so the file is refused and kept as found.
  vx::test::Write_File(home.Path() / ".users", std::string(100, 'x'));
  EXPECT_EQ(Ask(port, "carol", Secret_A), std::nullopt);
  EXPECT_EQ(Users_Size(), 100U);
}

TEST(Listener, HaltsBeforeStartAndWithoutTraffic) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  {
    Listener listener(Quick_Settings(), out);
    // Halting a listener that was never started is served too, and writes nothing.
    EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
  }
  EXPECT_EQ(out.str(), "");
  Listener listener(Quick_Settings(), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::TERMINATED);
}

TEST(Listener, APortInUseIsTheStartersErrorAndStartMayBeRetried) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener first(Quick_Settings(), out);
  ASSERT_EQ(first.Start(), vx::task::Call_Status::SERVED);
  Listener_Settings taken = Quick_Settings();
  taken.Port = first.Port();
  Listener second(taken, out);
  EXPECT_THROW(second.Start(), vx::errors::Io_Error);
  EXPECT_EQ(first.Halt(), vx::task::Call_Status::SERVED);
  // The failed Start leaves the second listener able to take further calls, Halt among them.
  EXPECT_EQ(second.Halt(), vx::task::Call_Status::SERVED);
}

TEST(Listener, AConnectionThatSaysNothingIsDropped) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener listener(Quick_Settings(20ms), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  const int fd = Connect(listener.Port());
  ASSERT_GE(fd, 0);
  char byte = 0;
  // 0 means the peer closed; running into the 20 s limit set by Connect would give -1 instead.
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed by the server, not timed out here";
  ::close(fd);
  EXPECT_EQ(Ask(listener.Port(), "erin", Secret_A), 1);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
}

TEST(Listener, HaltCutsAClientThatSendsNothing) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  // With 60 s allowed for each silence, the receive time-out stays out of play and Halt itself has
  // to end the wait.
  Listener listener(Quick_Settings(60s), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  const int fd = Connect(listener.Port());
  ASSERT_GE(fd, 0);
  // Half a request: a client thread now waits for the rest.
  const std::string half = Wire_String("dave").substr(0, 6);
  ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
  // The client socket is still open here. The six bytes sent hold the first bound and half of the
  // second, so the listener cannot have a whole request.
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
  ::close(fd);
}

// The settings the program would use, on a free port.
Listener_Settings Default_Settings() {
  Listener_Settings settings;
  settings.Port = 0;
  return settings;
}

TEST(Listener, FiveHundredConcurrentRequestsAreAllAnswered) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener listener(Default_Settings(), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  std::vector<std::optional<int>> replies(500);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < replies.size(); ++i)
    clients.emplace_back([&, i] { replies[i] = Ask(listener.Port(), "user" + std::to_string(i), Secret_A); });
  for (std::thread& client : clients) client.join();
  for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], 1) << i;
  // 500 different names leave 500 records, 52000 bytes: none lost, none written twice.
  EXPECT_EQ(std::filesystem::file_size(home.Path() / ".users"), 500U * 104U);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
}

// Connections that say nothing keep coming while requests are sent whole:
// each request is answered, none waits for the idle ones to time out.
TEST(Listener, IdleConnectorsCannotStarveTheOthers) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener listener(Default_Settings(), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  std::atomic<bool> answered{false};
  std::vector<int> idle;
  std::thread connector([&] {
    // Up to 200 connections, one about every 5 ms, ending early once the real requests are
    // answered. The flag is atomic because the main thread sets it.
    for (int i = 0; i < 200 && !answered.load(); ++i) {
      idle.push_back(Connect(listener.Port()));
      std::this_thread::sleep_for(5ms);
    }
  });
  std::vector<std::optional<int>> replies(12);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < replies.size(); ++i)
    clients.emplace_back([&, i] { replies[i] = Ask(listener.Port(), "user" + std::to_string(i), Secret_A); });
  for (std::thread& client : clients) client.join();
  answered = true;
  connector.join();
  for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], 1) << i;
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
  // The idle sockets stay open until after Halt, so it has to finish despite them. The join above
  // makes it fine to read the vector here.
  for (const int fd : idle) ::close(fd);
}

// The receive time-out bounds each silence, not the whole request.
TEST(Listener, ARequestSentSlowlyButSteadilyIsAnswered) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener listener(Quick_Settings(300ms), out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  const int fd = Connect(listener.Port());
  ASSERT_GE(fd, 0);
  const std::string request = Wire_String("slow") + Wire_String(Secret_A);
  // The request is 12 + 48 = 60 bytes, sent in 8 pieces 100 ms apart. That takes about 800 ms,
  // well past the 300 ms time-out, though no single gap reaches it.
  for (std::size_t at = 0; at < request.size(); at += 8) {
    std::this_thread::sleep_for(100ms);
    ::send(fd, request.data() + at, std::min<std::size_t>(8, request.size() - at), MSG_NOSIGNAL);
  }
  char reply = 0;
  EXPECT_EQ(::recv(fd, &reply, 1, 0), 1);
  EXPECT_EQ(reply, 1);
  ::close(fd);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
}

// The receive time-out bounds each silence; the request's deadline bounds
// the whole: a peer that sends a byte now and then is cut once it is past.
TEST(Listener, ATricklingPeerIsCutAtTheRequestDeadline) {
  vx::test::Temp_Home home;
  std::ostringstream out;
  Listener_Settings settings = Quick_Settings(2s);
  // At one byte every 50 ms, the 63 bytes would need over 3 s, while the deadline falls after
  // about six. The gaps stay far below the 2 s receive time-out, so that limit cannot be what cuts
  // the peer.
  settings.Request_Deadline = 300ms;
  Listener listener(settings, out);
  ASSERT_EQ(listener.Start(), vx::task::Call_Status::SERVED);
  const int fd = Connect(listener.Port());
  ASSERT_GE(fd, 0);
  const std::string request = Wire_String("trickle") + Wire_String(Secret_A);
  bool cut = false;
  std::optional<char> reply;
  for (std::size_t at = 0; at < request.size() && !cut && !reply; ++at) {
    cut = ::send(fd, request.data() + at, 1, MSG_NOSIGNAL) < 0;
    std::this_thread::sleep_for(50ms);
    char byte = 0;
    // MSG_DONTWAIT keeps the pace: with nothing to read it returns -1 at once and the loop goes
    // on, while 0 tells that the server has closed.
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    if (got == 0) cut = true;
    if (got == 1) reply = byte;
  }
  EXPECT_TRUE(cut) << "the whole request was read";
  EXPECT_FALSE(reply.has_value());
  ::close(fd);
  // The deadline belongs to one request: a client that sends everything at once is still served
  // afterwards.
  EXPECT_EQ(Ask(listener.Port(), "prompt", Secret_A), 1);
  EXPECT_EQ(listener.Halt(), vx::task::Call_Status::SERVED);
}

}  // namespace
