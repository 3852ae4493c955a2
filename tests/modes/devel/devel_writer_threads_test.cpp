/*
 * Checks that saving and highlighting on other threads neither hold up the caller nor lose or
 * overwrite newer text. A Gate stops a worker inside its write or highlighter run, the test
 * submits lines or types keys meanwhile, then opens the gate and checks what was written or shown.
 * Document_Writer is tested alone with write functions that log, fail or really save; Devel_Editor
 * is tested with a highlighter that reads the saved file. The gate has to be opened before a test
 * waits for the held work, or that wait would not end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_editor.hpp"
#include "modes/devel/devel_highlight.hpp"
#include "modes/devel/devel_writer.hpp"
#include "tests/support/center_fixture.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A gate the workers wait at until the test opens it.
class Gate {
 public:
  // The count goes up before the wait, which is what lets Await see a worker that is already held.
  // It never goes down, so it counts passes begun, not threads waiting now.
  void Pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    // The gate stays open for good, so later passes go straight through, and a pass that comes
    // after Open does not block.
    open_ = true;
    // Passers and Await share one condition variable with different predicates, so notify_one
    // could wake the wrong one.
    changed_.notify_all();
  }
  // Returns once Count passes have begun.
  void Await(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

std::shared_ptr<const strings::Wide_String_Set> Lines_Of(std::u16string line) {
  // Items are used from index 1, so the single line goes in slot 1 and Last becomes 1.
  auto set = std::make_shared<strings::Wide_String_Set>(4);
  set->Items[1] = strings::New_Wide_Text(std::move(line));
  set->Set_Last(1);
  return set;
}

// Records each write: its first line, and how many were in flight at once.
struct Save_Log {
  std::mutex mutex;
  std::vector<std::u16string> written;
  std::atomic<int> in_flight{0};
  std::atomic<int> most_in_flight{0};
  void Write(const strings::Wide_String_Set& lines) {
    // Counted before the mutex is taken, so overlapping writes show up even if one of them is
    // waiting for the lock.
    const int now = ++in_flight;
    int most = most_in_flight.load();
    // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once
    // this value is stored or another thread has stored one at least as high.
    while (now > most && !most_in_flight.compare_exchange_weak(most, now)) {
    }
    {
      const std::lock_guard lock(mutex);
      written.push_back(*lines.Items[1]);
    }
    --in_flight;
  }
};

TEST(Document_Writer, Lines_Given_During_A_Write_Are_Coalesced_Into_One_Write_Of_The_Newest) {
  // Gate and log are declared before the writer, so they outlive it: its end may still run the
  // write function, which uses both.
  Gate gate;
  Save_Log log;
  Document_Writer writer([&](const fs::path&, const strings::Wide_String_Set& lines) {
    if (*lines.Items[1] == u"1") gate.Pass();
    log.Write(lines);
  });
  writer.Submit("doc.txt", Lines_Of(u"1"), 1);
  // Without this wait the later lines could replace "1" before its write began, and the log would
  // hold no "1".
  gate.Await(1);
  // The first write is in flight: none of these waits for it.
  for (int revision = 2; revision <= 5; ++revision)
    writer.Submit("doc.txt", Lines_Of(text::Widen(std::to_string(revision))), static_cast<std::uint64_t>(revision));
  EXPECT_TRUE(writer.Busy());
  gate.Open();
  const Save_Outcome outcome = writer.Drain();
  EXPECT_EQ(outcome.Revision, 5u);
  EXPECT_FALSE(outcome.Failure);
  EXPECT_EQ(writer.Saved_Revision(), 5u);
  EXPECT_FALSE(writer.Busy());
  // Revisions 2 to 4 were replaced while "1" was held, so they never reach the file. Reading the
  // log without its mutex is fine here because Drain has returned and the writer is idle.
  EXPECT_THAT(log.written, ElementsAre(u"1", u"5"));
  EXPECT_EQ(log.most_in_flight.load(), 1);
}

TEST(Document_Writer, The_Lines_Are_Copied_On_Its_Thread_When_A_Write_Starts_The_Newest_Then) {
  Gate gate;
  Save_Log log;
  std::mutex mutex;
  std::u16string document = u"1";
  std::uint64_t revision = 1;
  std::vector<std::thread::id> copied_on;
  // Runs on the writer's thread, so the mutex guards the document, its revision and the list of
  // thread ids. Taking lines and revision under one lock keeps them a matching pair.
  const Copy_Function copy = [&] {
    const std::lock_guard lock(mutex);
    copied_on.push_back(std::this_thread::get_id());
    return Document_Copy{"doc.txt", Lines_Of(document), revision};
  };
  Document_Writer writer([&](const fs::path&, const strings::Wide_String_Set& lines) {
    if (*lines.Items[1] == u"1") gate.Pass();
    log.Write(lines);
  });
  writer.Submit(copy);
  gate.Await(1);
  // Each change only tells the writer; nothing is copied while a write is in flight.
  for (std::uint64_t next = 2; next <= 5; ++next) {
    {
      const std::lock_guard lock(mutex);
      document = text::Widen(std::to_string(next));
      revision = next;
    }
    writer.Submit(copy);
  }
  {
    const std::lock_guard lock(mutex);
    // Four more submissions have come in, yet the one copy is still that of the write in flight.
    EXPECT_EQ(copied_on.size(), 1u);
  }
  gate.Open();
  EXPECT_EQ(writer.Drain().Revision, 5u);
  EXPECT_THAT(log.written, ElementsAre(u"1", u"5"));
  // One copy for "1" and one for "5", the newest when the second write started.
  ASSERT_EQ(copied_on.size(), 2u);
  for (const std::thread::id id : copied_on) EXPECT_NE(id, std::this_thread::get_id());
  // Lines a write took already are not written again.
  writer.Submit(copy);
  // The copy still carries revision 5, which is already saved, so the log below does not grow.
  EXPECT_EQ(writer.Drain().Revision, 5u);
  EXPECT_THAT(log.written, ElementsAre(u"1", u"5"));
}

TEST(Document_Writer, A_Failed_Write_Is_Reported_And_The_Next_Lines_Written) {
  Document_Writer writer([](const fs::path&, const strings::Wide_String_Set& lines) {
    if (*lines.Items[1] == u"bad") throw errors::Io_Error("disk full", ENOSPC);
  });
  writer.Submit("doc.txt", Lines_Of(u"bad"), 1);
  const Save_Outcome failed = writer.Drain();
  ASSERT_TRUE(failed.Failure);
  // The reason comes from the error code ENOSPC, not from the exception's own "disk full" text.
  EXPECT_EQ(*failed.Failure, u"Save document : document not saved (No space left on device).");
  EXPECT_EQ(writer.Saved_Revision(), 0u);
  writer.Submit("doc.txt", Lines_Of(u"good"), 2);
  // The earlier failure does not stick: the next good write clears it and moves the saved revision
  // from 0 to 2.
  EXPECT_FALSE(writer.Drain().Failure);
  EXPECT_EQ(writer.Saved_Revision(), 2u);
}

TEST(Document_Writer, Its_End_Writes_What_Is_Pending) {
  test::Temp_Home home;
  const fs::path file = home.Path() / "end.txt";
  {
    Gate gate;
    Document_Writer writer([&](const fs::path& path, const strings::Wide_String_Set& lines) {
      if (*lines.Items[1] == u"first") gate.Pass();
      Save_Lines(path, lines);
    });
    writer.Submit(file, Lines_Of(u"first"), 1);
    gate.Await(1);
    writer.Submit(file, Lines_Of(u"last"), 2);
    // Opened before the scope ends, since the writer's destructor has to finish the held write and
    // then the pending one.
    gate.Open();
  }
  EXPECT_EQ(test::Read_File(file), "last\n");
}

// An editor on a document whose highlighter reads the file, then waits at
// the gate before it answers.
class Slow_Highlighter : public ::testing::Test {
 protected:
  Slow_Highlighter() : windows_(67, 240), layer_(windows_, Style_Type::COLOR_AND_COLOR) {}

  Editor_Services Services() {
    Editor_Services services;
    services.Dialogs = &dialogs_;
    services.Working_Directory = [this] { return home_.Path(); };
    // Reads the file before stopping at the gate, so the answer reflects the file as it was when
    // the run began, however much is typed later. The leading ">" marks rows that came from the
    // highlighter.
    services.Highlight = [this](const fs::path& path, strings::Wide_String_Set& lines) {
      std::vector<std::string> read;
      text::For_Each_Line(test::Read_File(path), [&](std::string_view line) { read.emplace_back(line); });
      gate_.Pass();
      lines.Set_Free();
      int index = 0;
      for (const std::string& line : read) lines.Items[++index] = strings::New_Wide_Text(u">" + text::From_Utf8(line));
      lines.Set_Last(index);
      return true;
    };
    return services;
  }

  class Name_Dialog : public Line_Dialogs {
   public:
    std::u16string Get_Dialog_Line(std::u16string_view, std::u16string_view, int, int, int) override {
      return u"doc.txt";
    }
    std::u16string Get_Masked_Line(std::u16string_view, std::u16string_view, int, int, int, bool) override {
      return u"";
    }
  };

  test::Temp_Home home_;
  test::Console_Screen screen_{67, 240};
  windows_console::Windows_Console windows_;
  window::Window layer_;
  Name_Dialog dialogs_;
  Gate gate_;
};

TEST_F(Slow_Highlighter, A_Run_That_Ends_After_Another_Key_Does_Not_Replace_The_Newer_Rows) {
  test::Write_File(home_.Path() / "doc.txt", "one\ntwo\n");
  Devel_Editor editor(layer_, Services());
  // Key 15 opens a document, and Name_Dialog answers the question for its name with doc.txt.
  editor.Key(15);
  ASSERT_TRUE(editor.Document_Open());
  // The keys pause: a run starts on the file as opened, and holds at the gate.
  EXPECT_TRUE(editor.Idle());
  gate_.Await(1);
  editor.Key(u'x');
  EXPECT_EQ(*editor.View_Lines().Items[1], u"xone") << "the key is shown at once";
  gate_.Open();
  // Waits for the run to end without taking its result; the next Idle is the call that could apply
  // the stale rows.
  ASSERT_TRUE(test::Eventually([&] { return !editor.Working(); }));
  // The run's colours are of the lines before the key: they are dropped.
  editor.Idle();
  EXPECT_EQ(*editor.View_Lines().Items[1], u"xone");
  EXPECT_EQ(*editor.View_Lines().Items[2], u"two");
  // The next run sees the key.
  editor.Settle();
  // The highlighter takes its text from the file, so ">xone" also shows that the key was saved
  // before this run read it. The gate is still open, so the run does not stop there.
  EXPECT_EQ(*editor.View_Lines().Items[1], u">xone");
  EXPECT_EQ(*editor.View_Lines().Items[2], u">two");
  EXPECT_EQ(test::Read_File(home_.Path() / "doc.txt"), "xone\ntwo\n");
}

TEST_F(Slow_Highlighter, Keys_Go_On_While_The_Highlighter_Runs) {
  test::Write_File(home_.Path() / "doc.txt", "one\n");
  Devel_Editor editor(layer_, Services());
  editor.Key(15);
  editor.Idle();
  gate_.Await(1);
  // A run in flight holds neither the keys nor the writer.
  for (char16_t key : std::u16string_view(u"abc")) editor.Key(key);
  // Returns although the run is still held at the gate; if saving waited for the highlighter, the
  // test would hang here.
  editor.Finish_Saves();
  EXPECT_EQ(test::Read_File(home_.Path() / "doc.txt"), "abcone\n");
  EXPECT_TRUE(editor.Working());
  gate_.Open();
  editor.Settle();
  EXPECT_EQ(*editor.View_Lines().Items[1], u">abcone");
}

}  // namespace
}  // namespace vx::center
