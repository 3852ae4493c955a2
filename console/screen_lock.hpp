#pragma once

#include "console/output_sink.hpp"
#include "console/screen_diff.hpp"
#include "core/task.hpp"

// The lock around every drawing on one mode's screen. A hold also gathers
// what is drawn meanwhile and writes it in one piece when it ends, and what
// is sent is only what changed on the screen since the last hold: a pane
// drawn again whole costs the bytes of the cells that changed.
namespace vx::console {

class Screen_Lock {
 public:
  Screen_Lock(int lines, int columns) : diff_(lines, columns) {}
  Screen_Lock(const Screen_Lock&) = delete;
  Screen_Lock& operator=(const Screen_Lock&) = delete;

  class Hold {
   public:
    explicit Hold(Screen_Lock& lock)
        : seize_(lock.semaphore_), batch_([&lock](std::string_view bytes) { return lock.diff_.Reduce(bytes); }) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    task::Seize seize_;
    Output_Batch batch_;
  };

  // Other writers drew on the screen: the next hold sends all it draws.
  // Called with the lock held.
  void Forget() { diff_.Forget(); }

 private:
  task::Binary_Semaphore semaphore_{1};
  Screen_Diff diff_;
};

}  // namespace vx::console
