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

task::Call_Status Speed_Cross::Show() {
  return task_.Call(Entry::Show, [this] {
    if (stepped_) Put_Unmoved(*screen_, Clock_Column(*screen_, 22), std::u16string(1, Spinner_Char[spin_index_]));
  });
}

void Speed_Cross::Draw() {
  spin_index_ = spin_index_ == 3 ? 0 : spin_index_ + 1;
  stepped_ = true;
  Put_Unmoved(*screen_, Clock_Column(*screen_, 22), std::u16string(1, Spinner_Char[spin_index_]));
}

void Speed_Cross::Body() {
  for (;;) {
    // Accept returns the entry it served. Halt does no work of its own; this comparison is what
    // ends the task.
    if (task_.Accept({Entry::Step, Entry::Halt, Entry::Show}) == Entry::Halt) return;
  }
}

std::u16string Clock_Line(const std::string& version, std::chrono::system_clock::time_point now) {
  const auto time = std::chrono::time_point_cast<std::chrono::microseconds>(now);
  return text::Widen("vexmor verion " + version + " " + classe::text_record::Calendar_Image(time));
}

// Compares from the front, then from the back. From "10:09:30" to "10:10:30" the first difference
// is at 3 and the common ":30" is dropped, giving {3, "10"}. The back is trimmed only for equal
// lengths, where the same index means the same screen cell. From "abcd" to "ab" the result is {2,
// two blanks}.
Line_Change Changed_Part(std::u16string_view shown, std::u16string_view next) {
  std::size_t first = 0;
  while (first < next.size() && first < shown.size() && shown[first] == next[first]) ++first;
  if (first == next.size() && shown.size() <= next.size()) return {first, {}};
  std::size_t end = next.size();
  if (shown.size() == next.size())
    while (end > first && shown[end - 1] == next[end - 1]) --end;
  else if (shown.size() > next.size())
    // A shorter line: what is left of the longer one is blanked.
    return {first, std::u16string(next.substr(first)) + std::u16string(shown.size() - next.size(), u' ')};
  return {first, std::u16string(next.substr(first, end - first))};
}

Oclock::Oclock(task::Binary_Semaphore& lock, std::shared_ptr<const engine::Engine_Screen> screen, Clock now)
    : lock_(lock),
      screen_(std::move(screen)),
      now_(std::move(now)),
      speed_cross_(screen_) {
  // Started in the constructor's body, once the members that Body uses are initialised.
  task_.Start([this] { Body(); });
}

task::Call_Status Oclock::Tick() {
  return task_.Call(Entry::Tick, [this] {
    // Tested inside the rendezvous, so once Pause has returned no tick draws until Resume.
    if (!running_) return;
    Draw_Clock();
    Draw_Face(true);
  });
}

task::Call_Status Oclock::Redraw() {
  return task_.Call(Entry::Redraw, [this] {
    if (!running_) return;
    redrawn_.store(true);
    Draw_Clock();
    Draw_Face(false);
  });
}

void Oclock::Draw_Face(bool step) {
  try {
    // Draw_Clock has released the lock by now; it is seized afresh here and held until the
    // spinner's rendezvous ends.
    const task::Seize hold(lock_);
    if (step)
      speed_cross_.Step();
    else
      speed_cross_.Show();
  } catch (const std::exception&) {
    // A spinner that cannot be drawn (a screen too narrow) stays still.
  }
}

task::Call_Status Oclock::Pause() {
  return task_.Call(Entry::Pause, [this] {
    running_ = false;
    // running_ is touched only within rendezvous; this atomic copy is what Running reads from
    // other threads.
    running_seen_.store(false);
  });
}

task::Call_Status Oclock::Resume() {
  return task_.Call(Entry::Resume, [this] {
    // Other drawing may have covered the line during the pause, so the next tick must not trust
    // shown_.
    redrawn_.store(true);
    running_ = true;
    running_seen_.store(true);
  });
}

task::Call_Status Oclock::Halt() {
  return task_.Call(Entry::Halt, [this] {
    // Body tests this after the rendezvous and accepts no further entry.
    done_ = true;
    running_ = false;
    running_seen_.store(false);
    speed_cross_.Halt();
  });
}

// The version is read at each drawing, so a changed version file shows at the next tick. Reading
// and formatting come before the lock, so file access does not hold up other drawing.
void Oclock::Draw_Clock() {
  // A version file that does not read leaves the last version read on show.
  try {
    last_version_ = shared::Version().Read().Image();
  } catch (const std::exception&) {
  }
  const std::u16string line = Clock_Line(last_version_, now_());
  const task::Seize hold(lock_);
  // The exchange tests and clears the flag in one step, so a Redrawn arriving just afterwards is
  // kept for the next drawing.
  if (redrawn_.exchange(false)) shown_.clear();
  const Line_Change change = Changed_Part(shown_, line);
  // Two drawings within the same second give the same line, and nothing is written.
  if (!shown_.empty() && change.Text.empty()) return;
  const int column = Clock_Column(*screen_, -23);
  if (shown_.empty())
    Put_Unmoved(*screen_, column, line);
  else
    Put_Unmoved(*screen_, column + static_cast<int>(change.At), change.Text);
  // Reached only when the write did not throw, so shown_ never claims text that failed to be
  // drawn.
  shown_ = line;
}

void Oclock::Body() {
  const task::Entry_Set<Entry> all{Entry::Tick, Entry::Pause, Entry::Resume, Entry::Halt, Entry::Redraw};
  while (!done_) task_.Accept(all);
}

}  // namespace vx::center
