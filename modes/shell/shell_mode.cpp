/*
 * Splits a shell's stored result lines into screen rows and draws them with a prompt after them.
 * The entry handlers draw no rows themselves: they set shown_ and the flags, and After_Rendezvous
 * paints when the entry is over. On_Start picks the result to show, drawing_ says whether the mode
 * may write its view, and frame_pending_ asks for the frame ahead of the next view.
 */
#include "modes/shell/shell_mode.hpp"

#include <algorithm>

#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "console/windows_console.hpp"

namespace vx::center {

namespace {

std::u16string_view Trim_Right(std::u16string_view text) {
  const std::size_t end = text.find_last_not_of(u' ');
  return end == std::u16string_view::npos ? std::u16string_view() : text.substr(0, end + 1);
}

shells::Dialup_Kind Kind_Of(std::u16string_view input) {
  // Only the first character counts: "3" gives 3, "42" gives 4, and an empty or other text gives
  // 0.
  if (!input.empty() && input.front() >= u'0' && input.front() <= u'4')
    return static_cast<shells::Dialup_Kind>(input.front() - u'0');
  return 0;
}

}  // namespace

Shell_View Shell_View_Of(const result::Unbounded_Array* lines, int screen_lines, int screen_columns) {
  Shell_View view;
  if (lines == nullptr || lines->Empty()) return view;
  // On a screen of 24 lines and 80 columns, wd is 73, h3 is 21 and limit is 17.
  const int wd = std::max(1, screen_columns - 7);
  const int h3 = std::max(0, screen_lines - 3);
  const int limit = screen_lines - 7;
  int r = 0;
  const int count = std::min(lines->Length(), h3);
  for (int i = 1; i <= count; ++i) {
    // Output is shown, not replayed: its control characters come as stand-ins.
    const std::u16string shown = console::Shown_Text((*lines)[i], console::Colours_Type::SHOWN);
    const std::u16string_view t = Trim_Right(shown);
    const int v = windows_console::Visible_Length(t);
    // A line shown as one empty row is one row, whatever its length.
    const bool skipped = v == 0 || v >= wd * h3;
    // With wd 73, a line of 150 gives extra 2 and three pieces, starting at 0, 73 and 146. A line
    // of exactly 73 gives extra 1: its second piece is empty but still takes a row.
    const int extra = skipped ? 0 : std::min(v / wd, h3);
    if (skipped) {
      ++r;
    } else {
      const int pieces = extra + 1;
      bool stop = false;
      for (int k = 1; k <= pieces; ++k) {
        std::u16string_view piece;
        if (v < wd) {
          piece = t;
        } else {
          const auto first = static_cast<std::size_t>((k - 1) * wd);
          const auto last = std::min({static_cast<std::size_t>(k * wd), static_cast<std::size_t>(v), t.size()});
          // The test keeps substr within the text when a piece would start at or past its end.
          if (first < last) piece = t.substr(first, last - first);
        }
        if (!piece.empty()) view.Rows.push_back({r + k, std::u16string(piece)});
        // The piece is stored before the test: with limit 17 and one-row lines, row 18 is the last
        // one filled. A line of several pieces stops earlier, by its extra.
        if (r + k > limit - extra) {
          stop = true;
          break;
        }
      }
      // All pieces are counted, even after an early stop.
      r += pieces;
      if (stop) break;
    }
    // Rows that show nothing skip the loop above, so the limit is tested again here.
    if (r > limit - extra) break;
  }
  // The prompt follows the last row shown, within the window.
  view.Prompt_Line = std::clamp(r + 1, 1, std::max(1, screen_lines - 2));
  return view;
}

Shell_Proc::Shell_Proc(Center_Record& center) : Mode_Task(center, "Shell halted") {
  center.Layer().Initialize(window_, 1, 1, center.Screen_Lines(), center.Screen_Columns(), window::Color_Type::CYAN,
                            window::Color_Type::YELLOW);
  // The window is set up before Launch because the thread draws into it.
  Launch();
}

Shell_Proc::~Shell_Proc() { Close(); }

std::shared_ptr<shells::Shells_Record> Shell_Proc::Shells() const {
  const std::lock_guard lock(shells_mutex_);
  return shells_;
}

void Shell_Proc::On_Start(std::u16string_view input) {
  const shells::Dialup_Kind kind = Kind_Of(input);
  if (!started_) {
    // Built before the lock is taken, so that Shells() is held up only for the pointer's move.
    auto made = std::make_shared<shells::Shells_Record>(shells::New_Shells(kind));
    const std::lock_guard lock(shells_mutex_);
    shells_ = std::move(made);
    started_ = true;
  } else {
    const std::lock_guard lock(shells_mutex_);
    shells_->Kind = kind;
    shells_->Current = shells_->Dialups[kind];
    // Only a repeated start asks for the frame; the first one draws just the rows and the prompt.
    frame_pending_ = true;
  }
  shown_ = shells_->Dialups[kind]->Dialup_Result;
  drawing_ = true;
}

bool Shell_Proc::On_Suspend() {
  // The next mode owns the screen until this one is resumed or started.
  drawing_ = false;
  return false;
}

void Shell_Proc::On_Resume() {
  drawing_ = true;
  // With framed_ off, a later On_Redraw does not ask for the frame again; another Start does.
  framed_ = false;
}

void Shell_Proc::On_Redraw() {
  if (!drawing_) return;
  ansi_console::Clear_Screen();
  // The view follows after the rendezvous, as after every entry.
  frame_pending_ = frame_pending_ || framed_;
}

// A thread halted before its first start has drawn no view yet, so one is drawn ahead of the
// halted line.
void Shell_Proc::On_Halt() { draw_at_halt_ = !started_; }

void Shell_Proc::Write_Halted_Message() {
  if (draw_at_halt_) Draw_View();
  Mode_Task::Write_Halted_Message();
}

void Shell_Proc::After_Rendezvous(mode_task::Entry) {
  if (!drawing_) return;
  if (frame_pending_) {
    frame_pending_ = false;
    // The frame goes first, so that the rows and the prompt are written over it.
    Center().Layer().Draw(window_);
    framed_ = true;
  }
  Draw_View();
}

void Shell_Proc::Draw_View() {
  const window::Window& layer = Center().Layer();
  const result::Unbounded_Array* lines = shown_ && shown_->Lines ? shown_->Lines.get() : nullptr;
  const Shell_View view = Shell_View_Of(lines, Center().Screen_Lines(), Center().Screen_Columns());
  const console::Output_Batch batch;
  for (const Shell_Row& row : view.Rows) layer.Put_Text_White(window_, row.Line, 2, row.Text);
  layer.Windows().Set_Cursor(window_.Window, view.Prompt_Line, 1);
  layer.Put_Text_White(window_, view.Prompt_Line, 2, u"# ");
  layer.Windows().Set_Cursor(window_.Window, view.Prompt_Line, 3);
}

}  // namespace vx::center
