#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "center/mode_task.hpp"
#include "console/window.hpp"
#include "system/shells.hpp"

// The shell mode (F7): five dial-up shells, of which the selected one's
// result lines are shown over the whole screen with the prompt "# " after
// them. Typed characters are taken and not interpreted: nothing runs here.
namespace vx::center {

// The rows a shell's result lines take on a screen of Lines x Columns:
// each entry is a piece of a line and the window line it goes to (line 1
// is the window's first inner line). A blank line and one too long for the
// whole window take a row and show nothing.
struct Shell_Row {
  int Line;
  std::u16string Text;
  bool operator==(const Shell_Row&) const = default;
};
struct Shell_View {
  std::vector<Shell_Row> Rows;
  // The window line of the prompt.
  int Prompt_Line = 1;
};
Shell_View Shell_View_Of(const result::Unbounded_Array* lines, int screen_lines, int screen_columns);

class Shell_Proc : public mode_task::Mode_Task {
 public:
  explicit Shell_Proc(Center_Record& center);
  ~Shell_Proc() override;

  // Built by the first Start; never freed while the thread lives.
  std::shared_ptr<shells::Shells_Record> Shells() const;

 private:
  void On_Start(std::u16string_view input) override;
  bool On_Suspend() override;
  void On_Resume() override;
  void On_Redraw() override;
  void On_Halt() override;
  void Write_Halted_Message() override;
  bool Idle_Takes_Suspend_Resume() const override { return false; }
  void After_Rendezvous(mode_task::Entry entry) override;
  void Draw_View();

  window::Window_Record window_;
  std::shared_ptr<shells::Shells_Record> shells_;
  result::Wide_Result_Access shown_;
  bool started_ = false;
  bool drawing_ = false;
  bool frame_pending_ = false;
  bool framed_ = false;  // the frame is on the screen the mode owns
  bool draw_at_halt_ = false;
  mutable std::mutex shells_mutex_;
};

}  // namespace vx::center
