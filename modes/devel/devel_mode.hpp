#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "center/mode_task.hpp"
#include "console/screen_lock.hpp"
#include "core/task.hpp"
#include "language/axiome.hpp"
#include "modes/devel/devel_clock.hpp"
#include "modes/devel/devel_command.hpp"
#include "modes/devel/devel_daemon.hpp"
#include "modes/devel/devel_editor.hpp"
#include "modes/devel/devel_panels.hpp"

// The devel mode: the editor with its three states (Command, Document,
// Search) on the devel screen, the information panels beside it, the clock
// with its blinking cursor and the goal-path view. The mode's thread serves
// every entry in every state (a key with no use in a state is dropped), so
// the keyboard never waits on it beyond the key it handles; an entry that
// fails rings the bell and the thread goes on. Every drawing is made under
// the devel lock, each whole-screen drawing in one write.
namespace vx::center::devel_mode {

struct Devel_Settings {
  Clock_Settings Clock;
  Goal_Deamon_Settings Goal;
  // The devel thread's wait, after a key, for the goal-path view to take a
  // refresh; a view busy longer draws on its own anyway.
  std::chrono::milliseconds Goal_Refresh_Limit{0};
  int Line_Capacity = Devel_Editor::Default_Capacity;
  // The pause in the keys after which the document is coloured, and how
  // often the devel thread looks for a run of the highlighter (or a write)
  // to end meanwhile; Idle_Poll is also how long a drawing left to keys
  // typed ahead waits for them.
  std::chrono::milliseconds Highlight_Pause{150};
  std::chrono::milliseconds Idle_Poll{25};
  // Seams for tests; the real ones when empty or null.
  Command_Services Command;        // Run, Bell (the center supplies the rest)
  Highlight_Function Highlight;
  Line_Dialogs* Dialogs = nullptr;  // the center's line dialogs
};

// What the clock reads of the devel thread: a copy taken after each entry.
struct Cursor_Snapshot {
  bool Fits = false;
  Editor_State_Type State = Editor_State_Type::COMMAND_STATE;
  bool Overwrite = false;
  std::u16string Command_Line;
  int Command_Cursor = 1;
  std::u16string Line_Text;
  int Line_Cursor = 0;
  int Cursor_Row = 1;
  int Cursor_Column = 1;
};

class Devel_Proc : public mode_task::Mode_Task, private Editor_Host {
 public:
  explicit Devel_Proc(Center_Record& center, Devel_Settings settings = {});
  ~Devel_Proc() override;

  // For tests, touched only while the thread waits for a call.
  const Devel_Editor& Editor() const { return editor_; }
  const Devel_Command& Command() const { return command_; }
  bool Screen_Fits() const { return fits_; }
  Cursor_Snapshot Snapshot() const;
  // The helper threads, seen from outside (tests).
  Clocking& Clock() { return clocking_; }
  Goal_Path_Deamon& Goal_View() { return goal_; }

 private:
  // Mode hooks.
  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  void On_Redraw() override;
  bool On_Suspend() override;
  void On_Halt() override;
  // Each document whose last lines are not on disk, named on the program's
  // output at the halt with the choice to retry or to go on.
  void Name_Unsaved_At_Halt();
  void On_Key(char16_t c) override;
  void On_Key_Page_Down() override;
  void On_Key_Page_Up() override;
  void On_Key_Up() override;
  void On_Key_Down() override;
  void On_Key_Left() override;
  void On_Key_Right() override;
  void On_Key_Home() override;
  void On_Key_End() override;
  void On_Key_Insert() override;
  void On_Get_Editor_State(std::uint8_t& state) override;
  void On_Show_Editor_State(std::uint8_t state) override;
  void On_Show_State_Panels() override;
  void On_Rank_Classes(const std::shared_ptr<Ranked_Array>& ranked) override;
  std::optional<task::Time_Span> Active_Timeout() const override;
  void On_Active_Timeout() override;
  // Ranked, sorted, as the class panels' own copy.
  void Copy_Ranked(const std::shared_ptr<Ranked_Array>& ranked);

  // Editor_Host.
  void Seize() override;
  void Release() override;
  void Draw_Document_Panel(const Devel_Editor&) override;
  void Draw_Screen(const Devel_Editor&) override;
  void Cursor_Changed(const Devel_Editor&) override;
  void Pause_Helpers() override;
  void Resume_Helpers() override;
  void Refresh_Helpers() override;
  bool Keys_Waiting() override;

  // Runs an entry's work: a failure rings the bell and is kept from the caller.
  void Guarded(const std::function<void()>& work);
  void Publish();

  // Drawings; the caller holds the devel lock.
  void Layout();
  void Draw_Too_Small();
  void Draw_Mode_Box();
  void Draw_Left_Side(bool right_panels, bool class_panels);
  // The document's frame (a frame that cannot be drawn is left out) and its info.
  void Draw_Document_Frame();
  // The whole devel screen under the devel lock, in one write.
  void Draw_Whole_Screen(bool lay_out, bool class_panels);
  void Draw_Status_Panel();
  void Draw_Document_Info();
  void Draw_Output(bool with_message);
  void Draw_Command_Line();
  void Draw_Clock(bool& blink);
  // Where the terminal's cursor stands in the editor's state: the frame,
  // the line and column in it, and the character under it.
  struct Editing_Cell {
    const window::Window_Record* Frame;
    int Line;
    int Column;
    char16_t Under;
  };
  std::optional<Editing_Cell> Editing_Cell_Of(const Cursor_Snapshot& shown) const;
  void Draw_Goal_Path();

  void Command_Key(char16_t c);
  void Command_Redrawn(Command_Redraw redraw);
  // A navigation key: Command serves it in the Command state, Document in
  // the Document state; the Search state has no use for it.
  void Navigate(const std::function<Command_Redraw()>& command, const std::function<void()>& document);
  void Set_Editor_State(Editor_State_Type state);
  void Document_Up();
  void Document_End();
  void After_Document_Move(bool save_cursor);
  void Refresh_Goal(bool timed);

  const Devel_Settings settings_;
  const window::Window& layer_;
  const int lines_;
  const int columns_;
  const bool fits_;
  console::Screen_Lock devel_lock_;
  std::optional<console::Screen_Lock::Hold> editor_hold_;  // the editor's drawing, between Seize and Release
  devel_panels::Devel_Frames frames_;
  window::Window_Record status_;
  bool laid_out_ = false;
  bool running_ = false;  // between Start or Resume and Suspend
  bool idle_work_ = false;  // the editor has work for when the keys pause
  axiome::main_work::Preuve_Record axiom_;
  std::shared_ptr<Ranked_Array> ranked_copy_;
  std::unique_ptr<Line_Dialogs> own_dialogs_;
  Devel_Editor editor_;
  Devel_Command command_;

  mutable std::mutex snapshot_mutex_;
  Cursor_Snapshot snapshot_;

  // Threads last: they end before what they draw with.
  Clocking clocking_;
  Goal_Path_Deamon goal_;
};

// The devel mode of Center, for the center's mode factory.
std::unique_ptr<mode_task::Mode_Task> Make_Devel(Center_Record& center, Devel_Settings settings = {});

}  // namespace vx::center::devel_mode
