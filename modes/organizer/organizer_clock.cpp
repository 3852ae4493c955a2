#include "modes/organizer/organizer_clock.hpp"

#include "classes/text_record.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"

namespace vx::center {

namespace {

// Column C / 2 + Offset of the main window's line 1, C the screen columns.
int Clock_Column(const engine::Engine_Screen& screen, int offset) { return screen.Layout().Columns() / 2 + offset; }

// Text at line 1 of the main window, the cursor left where it was, in one write.
void Put_Unmoved(const engine::Engine_Screen& screen, int column, std::u16string_view text) {
  const console::Output_Batch batch;
  ansi_console::Save_Cursor_Position();
  screen.Windows().Put_Text(screen.Main_Window, 1, column, ansi_console::Color_Type::YELLOW, text);
  ansi_console::Restore_Cursor_Position();
}

}  // namespace

Speed_Cross::Speed_Cross(std::shared_ptr<const engine::Engine_Screen> screen) : screen_(std::move(screen)) {
  task_.Start([this] { Body(); });
}

task::Call_Status Speed_Cross::Step() {
  return task_.Call(Entry::Step, [this] { Draw(); });
}

task::Call_Status Speed_Cross::Halt() {
  return task_.Call(Entry::Halt, [] {});
}

void Speed_Cross::Draw() {
  spin_index_ = spin_index_ == 3 ? 0 : spin_index_ + 1;
  Put_Unmoved(*screen_, Clock_Column(*screen_, 22), std::u16string(1, Spinner_Char[spin_index_]));
}

void Speed_Cross::Body() {
  for (;;) {
    if (task_.Accept({Entry::Step, Entry::Halt}) == Entry::Halt) return;
  }
}

std::u16string Clock_Line(const std::string& version, std::chrono::system_clock::time_point now) {
  const auto time = std::chrono::time_point_cast<std::chrono::microseconds>(now);
  return text::Widen("vexmor verion " + version + " " + classe::text_record::Calendar_Image(time));
}

Oclock::Oclock(task::Binary_Semaphore& lock, std::shared_ptr<const engine::Engine_Screen> screen,
               task::Time_Span spin_period, Clock now)
    : lock_(lock),
      screen_(std::move(screen)),
      spin_period_(spin_period),
      now_(std::move(now)),
      speed_cross_(screen_) {
  task_.Start([this] { Body(); });
}

task::Call_Status Oclock::Tick() {
  return task_.Call(Entry::Tick, [this] {
    if (running_) Draw_Clock();
  });
}

task::Call_Status Oclock::Pause() {
  return task_.Call(Entry::Pause, [this] {
    running_ = false;
    running_seen_.store(false);
  });
}

task::Call_Status Oclock::Resume() {
  return task_.Call(Entry::Resume, [this] {
    running_ = true;
    running_seen_.store(true);
  });
}

task::Call_Status Oclock::Halt() {
  return task_.Call(Entry::Halt, [this] {
    done_ = true;
    running_ = false;
    running_seen_.store(false);
    speed_cross_.Halt();
  });
}

void Oclock::Draw_Clock() {
  // A version file that does not read leaves the last version read on show.
  try {
    last_version_ = shared::Version().Read().Image();
  } catch (const std::exception&) {
  }
  const task::Seize hold(lock_);
  Put_Unmoved(*screen_, Clock_Column(*screen_, -23), Clock_Line(last_version_, now_()));
}

void Oclock::Body() {
  const task::Entry_Set<Entry> all{Entry::Tick, Entry::Pause, Entry::Resume, Entry::Halt};
  while (!done_) {
    const auto served = task_.Accept(all, running_ ? std::optional<task::Time_Span>(spin_period_) : std::nullopt);
    if (served) continue;
    try {
      const task::Seize hold(lock_);
      speed_cross_.Step();
    } catch (const std::exception&) {
      // A spinner that cannot be drawn (a screen too narrow) stays still.
    }
  }
}

}  // namespace vx::center
