#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text.hpp"
#include "system/operat.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::operat {
namespace {

TEST(Operat_Threads, Concurrent_Runs_Lose_No_Line) {
  test::Temp_Home home;
  constexpr int Threads = 4;
  constexpr int Runs = 8;
  std::vector<std::thread> workers;
  std::vector<int> failures(Threads * 2, 0);
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([t, &failures] {
      for (int r = 0; r < Runs; ++r) {
        const std::string tag = std::to_string(t) + "-" + std::to_string(r);
        if (!Execute_Append_Program("echo", {"appended", tag}, "log.txt").Success) ++failures[t];
      }
    });
    workers.emplace_back([t, &failures] {
      for (int r = 0; r < Runs; ++r) {
        const std::string tag = std::to_string(t) + "-" + std::to_string(r);
        const auto shown = Execute_Program("echo", {"shown", tag}, "log.txt");
        if (shown.Lines->Length() != 1 || text::To_Utf8((*shown.Lines)[1]) != "shown " + tag) ++failures[Threads + t];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_THAT(failures, ::testing::Each(0));
  std::multiset<std::string> lines;
  const std::string log = test::Read_File("log.txt");
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find('\n', start);
    lines.insert(log.substr(start, end - start));
    start = end + 1;
  }
  std::multiset<std::string> expected;
  for (int t = 0; t < Threads; ++t)
    for (int r = 0; r < Runs; ++r) expected.insert("appended " + std::to_string(t) + "-" + std::to_string(r));
  EXPECT_EQ(lines, expected);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path())) left.insert(entry.path().filename());
  EXPECT_EQ(left, std::set<std::string>{"log.txt"});
}

// A long command holds no lock while it runs: another run appends to the
// same log meanwhile, and each run's lines land whole.
TEST(Operat_Threads, A_Long_Run_Blocks_No_Other_Run) {
  test::Temp_Home home;
  ASSERT_EQ(::mkfifo("gate", 0600), 0);
  result::Spawn_Result_Record slow;
  std::thread runner([&] { slow = Execute_Append_Program("sh", {"-c", "echo slow-start; cat gate"}, "log.txt"); });
  const auto quick = Execute_Append_Program("echo", {"quick"}, "log.txt");
  EXPECT_TRUE(quick.Success);
  EXPECT_EQ(test::Read_File("log.txt"), "quick\n");
  test::Write_File("gate", "slow-end\n");
  runner.join();
  EXPECT_TRUE(slow.Success);
  EXPECT_EQ(test::Read_File("log.txt"), "quick\nslow-start\nslow-end\n");
}

// Waits until the command has made File (it runs by then).
bool Started(const std::filesystem::path& file) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// SIGINT sent to the program while a command runs stops the command and
// all it started (its process group), not the program.
TEST(Operat_Threads, An_Interrupt_Reaches_The_Running_Command_Only) {
  test::Temp_Home home;
  result::Spawn_Result_Record run;
  std::thread runner([&] { run = Execute_Program("sh", {"-c", "touch started; sleep 30; echo after"}, "out.txt"); });
  ASSERT_TRUE(Started(home.Path() / "started"));
  ::kill(::getpid(), SIGINT);
  runner.join();
  EXPECT_EQ(run.Return_Code, 128 + SIGINT);
}

// The program ends: a running command gets SIGTERM at once, and one that
// ignores it SIGKILL after the grace; the runs come back, nothing waits on.
// In a process of its own, since every later command would be ended too.
TEST(Operat_Threads, Ending_The_Program_Ends_Its_Commands) {
  EXPECT_EXIT(
      {
        test::Temp_Home home;
        result::Spawn_Result_Record polite;
        result::Spawn_Result_Record stubborn;
        std::thread first([&] { polite = Execute_Program("sh", {"-c", "touch polite; exec sleep 30"}, "a.txt"); });
        std::thread second([&] {
          stubborn = Execute_Program("sh", {"-c", "trap '' TERM; touch stubborn; sleep 30; sleep 30"}, "b.txt");
        });
        if (!Started(home.Path() / "polite") || !Started(home.Path() / "stubborn")) std::_Exit(2);
        const auto start = std::chrono::steady_clock::now();
        End_Commands(std::chrono::milliseconds(300));
        first.join();
        second.join();
        const auto took = std::chrono::steady_clock::now() - start;
        // Started after the end: ended at once.
        const auto late = Execute_Program("sleep", {"30"}, "c.txt");
        const bool right = polite.Return_Code == 128 + SIGTERM && stubborn.Return_Code == 128 + SIGKILL &&
                           late.Return_Code == 128 + SIGTERM && took < std::chrono::seconds(20);
        std::_Exit(right ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vx::operat

namespace vx::operat {
namespace {

TEST(Operat_Threads, A_Long_Run_Shows_Its_Newest_Line_Meanwhile) {
  test::Temp_Home home;
  std::mutex mutex;
  std::vector<std::string> shown;
  Progress progress;
  progress.Period = std::chrono::milliseconds(20);
  progress.Show = [&](std::string_view line) {
    const std::lock_guard lock(mutex);
    shown.emplace_back(line);
  };
  // Each line stays the newest for many periods; a line still being
  // written is never shown.
  const result::Spawn_Result_Record ran = Execute_Program(
      "sh", {"-c", "echo one; sleep 0.4; echo two; printf half; sleep 0.4; echo done; sleep 0.4"}, "out.txt", {}, progress);
  ASSERT_TRUE(ran.Success);
  const std::lock_guard lock(mutex);
  EXPECT_THAT(shown, ::testing::ElementsAre("one", "two", "halfdone")) << ::testing::PrintToString(shown);
  // What the run gives back is the whole output, as without progress.
  ASSERT_TRUE(ran.Lines);
  EXPECT_EQ(ran.Lines->Length(), 3);
}

}  // namespace
}  // namespace vx::operat
