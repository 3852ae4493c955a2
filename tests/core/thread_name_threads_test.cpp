#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "core/task.hpp"

namespace {

// A thread class as the program writes them: its tasks are named after it.
class Clock_Task {
 public:
  enum class Entry : std::uint8_t { Name, Halt };
  Clock_Task() {
    task_.Start([this] {
      for (;;)
        if (task_.Accept({Entry::Name, Entry::Halt}) == Entry::Halt) return;
    });
  }
  // The name the thread itself sees.
  std::string Name() {
    char name[16] = {};
    task_.Call(Entry::Name, [&] { ::pthread_getname_np(::pthread_self(), name, sizeof name); });
    return name;
  }
  void Rename(std::string_view name) { task_.Set_Name(name); }
  void Halt() { task_.Call(Entry::Halt, [] {}); }

 private:
  vx::task::Task<Entry> task_;
};

struct A_Name_Longer_Than_Fifteen_Bytes {
  enum class Entry : std::uint8_t { Halt };
};

TEST(Thread_Name, FromTheClassThatDeclaresTheEntries) {
  EXPECT_EQ(vx::task::Thread_Name_Of(typeid(Clock_Task::Entry)), "clock_task");
  EXPECT_EQ(vx::task::Thread_Name_Of(typeid(A_Name_Longer_Than_Fifteen_Bytes::Entry)),
            "a_name_longer_than_fifteen_bytes");
  Clock_Task clock;
  EXPECT_EQ(clock.Name(), "clock_task");
  clock.Rename("vexmor_center.dialog_proc");
  EXPECT_EQ(clock.Name(), "vexmor_center.d") << "cut to the kernel's 15 bytes";
  clock.Halt();
  clock.Rename("after the end");  // nothing left to rename
}

}  // namespace
