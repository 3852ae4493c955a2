#pragma once

#include <memory>
#include <string>

#include "console/output_sink.hpp"
#include "tests/support/screen.hpp"

namespace vx::test {

// For the life of the object the console's default output goes to an
// in-process emulator of the given size; Shown() is what a person would
// see so far. Header-only: only tests that link the console library use it.
class Console_Screen {
 public:
  Console_Screen(int lines, int columns)
      : screen_(lines, columns),
        sink_(std::make_shared<vx::console::Capture_Sink>()),
        previous_(vx::console::Set_Sink(sink_)) {}
  Console_Screen(const Console_Screen&) = delete;
  Console_Screen& operator=(const Console_Screen&) = delete;
  ~Console_Screen() { vx::console::Set_Sink(previous_); }

  // The emulator, with every byte written so far fed in.
  vx::test::Screen& Shown() {
    screen_.Feed(sink_->Take());
    return screen_;
  }
  // The bytes written since the last call of Bytes or Shown (fed to the
  // emulator as well).
  std::string Bytes() {
    std::string bytes = sink_->Take();
    screen_.Feed(bytes);
    return bytes;
  }
  std::size_t Writes() const { return sink_->Writes(); }

 private:
  vx::test::Screen screen_;
  std::shared_ptr<vx::console::Capture_Sink> sink_;
  std::shared_ptr<vx::console::Output_Sink> previous_;
};

}  // namespace vx::test
