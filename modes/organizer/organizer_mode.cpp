#include "modes/organizer/organizer_mode.hpp"

#include "center/astar_proc.hpp"
#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"

namespace vx::center {

namespace {

organizer::Organizer_Fields Fields_Of(Center_Record& center) {
  return organizer::Organizer_Fields{center.User_Terminal, center.AI_Terminal, center.Expr_Vector,
                                     center.Prompt_Vector,  center.Prompt,      center.Mode_Box,
                                     center.User_Objects_File, center.AI_Objects_File};
}

}  // namespace

Organizer_Proc::Organizer_Proc(Center_Record& center, organizer::Organizer_Links links, Organizer_Timing timing,
                               Oclock::Clock now)
    : Mode_Task(center, "Organizer halted"),
      timing_(timing),
      work_(Fields_Of(center), Center_Links(std::move(links))),
      oclock_(organizer_lock_, center.User_Terminal.Screen.Shared, std::move(now)) {
  Launch();
}

Organizer_Proc::~Organizer_Proc() { Close(); }

organizer::Organizer_Links Organizer_Proc::Center_Links(organizer::Organizer_Links links) {
  Center_Record& center = Center();
  // The relay writes the path under the center's own lock: a copy is read.
  if (!links.Found_Path) links.Found_Path = [&center] { return center.Goal_Path().Objects; };
  if (!links.Clear_Found_Path) links.Clear_Found_Path = [&center] { center.Clear_Goal_Path_Objects(); };
  if (!links.Search_Done) links.Search_Done = [&center] { return center.Goal_Path().Done; };
  return links;
}

void Organizer_Proc::Set_Terminal() {
  const console::Output_Batch batch;
  ansi_console::Set_Screen_Mode(ansi_console::Screen_Mode_Type::COLOR_TEXT_MODE_80X25);
  ansi_console::Line_Wrap_Off();
  ansi_console::Set_Background_Color(ansi_console::Color_Type::BLACK);
  ansi_console::Set_Text_Attribute(ansi_console::Text_Attribute_Type::DEFAULT_TEXT_ATTRIBUTES);
}

void Organizer_Proc::On_Start(std::u16string_view) {
  const bool first = !started_;
  started_ = true;
  {
    const task::Seize hold(organizer_lock_);
    work_.Start_Screen(first);
  }
  // The first start leaves the clock paused: the console suspends the mode
  // at once.
  if (!first) oclock_.Resume();
}

void Organizer_Proc::On_Resume() {
  {
    const task::Seize hold(organizer_lock_);
    work_.Resume_Screen();
    // What the last leaving could not save: tried again at the halt.
    if (!save_failures_.empty()) work_.Show_Save_Failure(save_failures_.front());
  }
  oclock_.Resume();
}

void Organizer_Proc::On_Redraw() {
  {
    const task::Seize hold(organizer_lock_);
    work_.Redraw_Screen();
  }
  oclock_.Redraw();
}

bool Organizer_Proc::On_Suspend() {
  oclock_.Pause();
  {
    // Every way out of the program leaves the mode first: what was made in
    // it is kept now.
    const task::Seize hold(organizer_lock_);
    save_failures_ = work_.Save_Trees(true);
  }
  Set_Terminal();
  return true;
}

void Organizer_Proc::On_Halt() {
  oclock_.Halt();
  // Active or not: the trees may have changed since they were last saved.
  const task::Seize hold(organizer_lock_);
  save_failures_ = work_.Save_Trees(true);
  // Nothing saves them after the halt: a program started from here (a
  // restart) may keep them.
  work_.Release_Files();
}

void Organizer_Proc::Write_Halted_Message() {
  const task::Seize lock(Center().Console_Lock);
  for (const std::string& failure : save_failures_) Put_Line("Organizer : cannot save " + failure);
  Put_Line(Halted_Message());
}

void Organizer_Proc::On_Key(char16_t c) {
  std::optional<organizer::Goal_Request> request;
  {
    const task::Seize hold(organizer_lock_);
    request = work_.Key(c);
  }
  // A command may have drawn over the clock line.
  oclock_.Redrawn();
  // The relay is called with the screen lock released.
  if (request) Center().astar_proc().Start(request->Start, request->Goal);
}

void Organizer_Proc::On_Key_F9() {
  const task::Seize hold(organizer_lock_);
  work_.Key_F9();
  oclock_.Redrawn();
}

void Organizer_Proc::Fetch_Path() {
  // The relay is asked for the newest path itself, with the screen lock
  // released: no other mode has to be visited for it to arrive.
  Center().astar_proc().Poll(Center().Timing().Path_Limit);
}

void Organizer_Proc::On_Key_F10() {
  Fetch_Path();
  const task::Seize hold(organizer_lock_);
  work_.Key_F10();
  oclock_.Redrawn();
}

void Organizer_Proc::On_Key_F11() {
  Fetch_Path();
  const task::Seize hold(organizer_lock_);
  work_.Key_F11();
  oclock_.Redrawn();
}

void Organizer_Proc::On_Active_Timeout() {
  ticks_.fetch_add(1);
  oclock_.Tick();
}

}  // namespace vx::center
