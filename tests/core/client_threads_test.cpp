/*
 * Exercises the thread that passes texts between callers. Receive_Text queues a text, Take_Next
 * removes the oldest one and leaves a copy of it for Take_Current, and Stop ends the service. Each
 * of these calls reports whether it was served, timed out or came after the end. The thread's
 * messages go to a stream whose buffer is locked, so a test can read them.
 */
#include "core/client.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using vx::strings::Text_Access;
using vx::task::Call_Status;
using namespace std::chrono_literals;

// A stream that several threads may write and read under one lock.
class Locked_Buffer : public std::stringbuf {
 public:
  // Returns a copy made under the lock, so the caller can examine it while writing goes on.
  std::string Text() {
    std::lock_guard lock(mutex_);
    return str();
  }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::xsputn(s, n);
  }
  int overflow(int c) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::overflow(c);
  }

 private:
  // Recursive: the base's xsputn calls back into overflow.
  std::recursive_mutex mutex_;
};

class Textual : public ::testing::Test {
 protected:
  // Each member is built from the one before it, and destruction runs in reverse, so the record is
  // gone before the stream it writes to.
  Locked_Buffer buffer_;
  std::ostream out_{&buffer_};
  vx::client::Textual_Interface_Record record_{out_};
  vx::client::Textual_Thread& thread_ = record_.textual_thread;
};

TEST_F(Textual, ThirteenTextsKeepTheLastTwelve) {
  // The queue holds twelve texts. The thirteenth pushes out "t1", yet every call still reports
  // SERVED.
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(thread_.Receive_Text("t" + std::to_string(i)), Call_Status::SERVED);
  for (int i = 2; i <= 13; ++i) {
    Text_Access text;
    ASSERT_EQ(thread_.Take_Next(text, 1h), Call_Status::SERVED);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "t" + std::to_string(i));
  }
  Text_Access none;
  EXPECT_EQ(thread_.Take_Next(none, 10ms), Call_Status::TIMED_OUT);
  EXPECT_FALSE(none);
  // Stop comes before the output is read, since the closing message has to be in it.
  EXPECT_EQ(thread_.Stop(), Call_Status::SERVED);
  const std::string printed = buffer_.Text();
  // Finding the text at position 0 makes this a prefix test. "t1" was announced on arrival
  // although it was dropped later.
  EXPECT_EQ(printed.rfind(" OS Starting... \n\n OS Receive text from : t1 OS Receive text from : t2", 0), 0u);
  EXPECT_TRUE(printed.ends_with(" OS Receive text from : t13 OS Stopping... "));
}

TEST_F(Textual, TakeNextMakesACurrentCopyTakenOnce) {
  for (const char* text : {"first", "second", "third"}) thread_.Receive_Text(text);
  Text_Access next;
  ASSERT_EQ(thread_.Take_Next(next), Call_Status::SERVED);
  EXPECT_EQ(*next, "first");
  Text_Access current;
  ASSERT_EQ(thread_.Take_Current(current), Call_Status::SERVED);
  ASSERT_TRUE(current);
  EXPECT_EQ(*current, "first");
  EXPECT_NE(current.get(), next.get());
  // With no copy left the call neither waits nor fails: it is served and sets the caller's pointer
  // to null.
  EXPECT_EQ(thread_.Take_Current(current), Call_Status::SERVED);
  EXPECT_FALSE(current);
  // Two texts are still queued.
  EXPECT_EQ(thread_.Take_Next(next), Call_Status::SERVED);
  EXPECT_EQ(*next, "second");
  EXPECT_EQ(thread_.Take_Next(next), Call_Status::SERVED);
  EXPECT_EQ(*next, "third");
}

TEST_F(Textual, TakeNextWaitsForAText) {
  Text_Access taken;
  std::jthread taker([&] { EXPECT_EQ(thread_.Take_Next(taken), Call_Status::SERVED); });
  EXPECT_EQ(thread_.Take_Next(taken, 10ms), Call_Status::TIMED_OUT);
  thread_.Receive_Text("late");
  // Joining first ensures that the other thread has finished writing the result before it is read
  // here.
  taker.join();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, "late");
}

TEST_F(Textual, CallsAfterStopReturnAtOnce) {
  EXPECT_EQ(thread_.Stop(), Call_Status::SERVED);
  Text_Access text;
  // No time limit is given, so without the TERMINATED answer this call would wait forever.
  EXPECT_EQ(thread_.Take_Next(text), Call_Status::TERMINATED);
  EXPECT_EQ(thread_.Receive_Text("lost"), Call_Status::TERMINATED);
}

TEST(Client, RecordsComeAndGo) {
  for (int i = 0; i < 200; ++i) {
    vx::client::Client_Record client;
    EXPECT_EQ(client.Spare_1, 1u);
    EXPECT_EQ(client.Spare_2, 0u);
  }
  // Declared before the record so that it outlives it, as the record's thread may write to it
  // until the end.
  std::ostringstream quiet;
  // Never stopped: destruction ends the thread anyway.
  vx::client::Textual_Interface_Record record(quiet);
}

}  // namespace
