/*
 * Lets two threads draw and write text through one shared sink and checks that no write was cut,
 * mixed or split. The log keeps the writes apart while the threads run; afterwards the same calls
 * are made one at a time into a capturing sink. Each logged write must then equal one of those
 * composed alone.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "console/output_sink.hpp"
#include "console/window.hpp"

namespace {

// Keeps each write apart, to see that none was cut or mixed with another.
class Write_Log : public vx::console::Output_Sink {
 public:
  void Write(std::string_view bytes) override {
    std::lock_guard lock(mutex_);
    writes_.emplace_back(bytes);
  }
  // Returns a copy made under the lock, so the caller can walk it while others write.
  std::vector<std::string> Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> writes_;
};

TEST(OutputSinkThreads, EachCallIsOneWholeWrite) {
  auto log = std::make_shared<Write_Log>();
  auto previous = vx::console::Set_Sink(log);
  const windows_console::Windows_Console windows(24, 80);
  const vx::window::Window the_window(windows, vx::Style_Type::COLOR_AND_COLOR);
  vx::window::Window_Record left;
  vx::window::Window_Record right;
  the_window.Initialize(left, 1, 1, 10, 30, ansi_console::Color_Type::RED, ansi_console::Color_Type::BLUE);
  the_window.Initialize(right, 1, 40, 10, 30, ansi_console::Color_Type::GREEN, ansi_console::Color_Type::CYAN);
  constexpr int Rounds = 200;
  auto work = [&](const vx::window::Window_Record& w, std::u16string text) {
    for (int i = 0; i < Rounds; ++i) {
      the_window.Draw(w);
      // The lines run from 1 to 8, the inside of a window 10 high.
      the_window.Put_Text(w, 1 + i % 8, 2, ansi_console::Color_Type::WHITE, text);
    }
  };
  // std::thread copies its arguments; std::cref hands over the record itself, which outlives the
  // joins below.
  std::thread first(work, std::cref(left), u"left \u00E9crit");
  std::thread second(work, std::cref(right), u"right side");
  first.join();
  second.join();
  vx::console::Set_Sink(previous);

  // What each call writes, composed alone in this thread.
  auto alone = [&](auto call) {
    auto capture = std::make_shared<vx::console::Capture_Sink>();
    auto before = vx::console::Set_Sink(capture);
    call();
    vx::console::Set_Sink(before);
    return capture->Take();
  };
  // Two windows with one frame and 8 text lines each make 2 * 9 = 18 calls. Colour, column and
  // text must stay the same as in work, or the logged writes match nothing here.
  std::set<std::string> expected;
  for (const auto* w : {&left, &right}) {
    expected.insert(alone([&] { the_window.Draw(*w); }));
    for (int line = 1; line <= 8; ++line)
      expected.insert(alone([&] {
        the_window.Put_Text(*w, line, 2, ansi_console::Color_Type::WHITE, w == &left ? u"left \u00E9crit" : u"right side");
      }));
  }
  const std::vector<std::string> writes = log->Writes();
  // 2 threads * 200 rounds * 2 calls = 800 writes, one for each call.
  EXPECT_EQ(writes.size(), 4u * Rounds);
  for (const std::string& write : writes) EXPECT_EQ(expected.count(write), 1u) << write;
}

}  // namespace
