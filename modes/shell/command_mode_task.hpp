#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "center/mode_task.hpp"
#include "console/screen_diff.hpp"
#include "console/window.hpp"
#include "core/result.hpp"
#include "modes/shell/command_mode.hpp"

// The thread of the multi mode's command shell and its screen: a status
// window, the output window, the input line and, in the split view, four
// empty frames beside them. Only the multi mode calls it.
namespace vx::center {

// Where the shell's windows go for a screen of Lines x Columns.
struct Command_Layout {
  struct Place {
    int Line;
    int Column;
    int Lines;
    int Columns;
  };
  Place Status;
  Place Output;
  Place Input;
  // Lower, right top, right middle, right bottom: split view only.
  std::array<Place, 4> Others;
};
Command_Layout Command_Layout_Of(int lines, int columns, bool full_view);

class Command_Proc : public mode_task::Mode_Task {
 public:
  // Services left empty are the center's: its working directory, home,
  // the logged-in user's aliases and the logout flag.
  explicit Command_Proc(Center_Record& center, Shell_Services services = {});
  ~Command_Proc() override;

  // For tests, from the mode's own thread or once it is idle or ended.
  const Command_Shell& Shell() const { return shell_; }
  bool Full_View() const { return full_view_; }

  // The program the start-up directory's hello.adb builds.
  static constexpr std::string_view Hello_Source = "hello.adb";
  static constexpr std::string_view Hello_Program = "bin/hello";

 private:
  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  void On_Halt() override;
  void Write_Halted_Message() override;
  void On_Key(char16_t c) override;
  void On_Key_Page_Down() override;
  void On_Key_Page_Up() override;
  void On_Key_Up() override;
  void On_Key_Down() override;
  void On_Key_Home() override;
  void On_Key_End() override;
  void On_Key_F12() override;
  void On_Redraw() override;

  // Runs Body; an error rings the bell and shows its message, and the
  // screen is drawn again as far as it can be.
  void Guarded(const std::function<void()>& work);

  void Place_Windows();
  // F12: the other view, the newest output kept in sight.
  void Toggle_View();
  // What the shell's scrolling counts on in the view now chosen.
  void Set_Shell_View();
  // Rows of output the output window shows.
  int Output_Rows() const { return output_.Window.Height - 5; }
  void Draw_Frames();
  void Show_Labels();
  // The whole screen of the view now chosen, as it stands.
  void Draw_All();
  void Show_Status();
  void Show_Output(const result::Result_Record* result);
  void Show_Input();
  void Refresh();
  // What is drawn inside goes out as the cells that changed; Afresh when
  // another mode may have drawn since.
  console::Output_Batch Diff_Batch(bool afresh = false);
  // Builds hello.adb (first start only) and runs bin/hello when it can be
  // run, both in the start-up directory; true when something was shown.
  bool Hello_Hook(bool build);

  const int lines_;
  const int columns_;
  Command_Shell shell_;
  bool started_ = false;
  bool resumed_ = false;
  bool full_view_ = false;
  window::Window_Record status_;
  window::Window_Record output_;
  window::Window_Record input_;
  std::array<window::Window_Record, 4> others_;
  console::Screen_Diff diff_;
};

}  // namespace vx::center
