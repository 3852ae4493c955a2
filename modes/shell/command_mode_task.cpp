/*
 * Puts the command shell on the screen and feeds it the keys of the multi mode. Each key handler
 * runs inside Guarded: it changes shell_ first, then Refresh redraws the status, output and input
 * windows from the shell's state. Drawing is collected in an Output_Batch whose bytes pass through
 * diff_, so diff_ has to be told to forget when the screen may hold something else. full_view_
 * selects the layout, the shell's scrolling figures and the center's Command_Running flag, and
 * these have to change together.
 */
#include "modes/shell/command_mode_task.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "center/center.hpp"
#include "center/line_output.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/files.hpp"
#include "system/operat.hpp"

namespace vx::center {

namespace fs = std::filesystem;
using window::Color_Type;

namespace {

constexpr std::string_view Hello_Output_Name = ".Out_File.txt";

bool Is_Regular_File(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A directory that may be searched passes X_OK as well, so the file type is tested first.
bool Is_Executable_File(const fs::path& path) {
  return Is_Regular_File(path) && ::access(path.c_str(), X_OK) == 0;
}

// The error_code form returns an empty path instead of throwing when the current directory cannot
// be found.
fs::path Start_Directory() {
  if (!files::Start_Directory().empty()) return files::Start_Directory();
  std::error_code error;
  return fs::current_path(error);
}

// Fill_From_Center has to come before the Outfile default, which copies services.Home into its
// closure. The closure holds center by reference, so the center must outlive the services; its
// outfile is asked for at each call and wins over the home directory when not empty.
Shell_Services Services_Of(Center_Record& center, Shell_Services given) {
  Shell_Services services = std::move(given);
  Fill_From_Center(center, services);
  if (!services.Outfile)
    services.Outfile = [&center, home = services.Home] {
      const std::string outfile = center.Shell_Outfile();
      if (!outfile.empty()) return fs::path(outfile);
      return home() / Shell_Outfile_Name;
    };
  return services;
}

}  // namespace

// For 49 lines and 160 columns, half is 80 and part is 20. The split view has status on rows 1 to
// 5, output on 6 to 25, the lower frame on 26 to 45 and input on 46 to 48; the full view stretches
// output over rows 6 to 45. The last screen row stays free.
Command_Layout Command_Layout_Of(int lines, int columns, bool full_view) {
  const int half = columns / 2;
  const int part = (lines - 9) / 2;
  if (full_view)
    return {{1, 1, 5, columns}, {6, 1, lines - 9, columns}, {lines - 3, 1, 3, columns}, {}};
  return {{1, 1, 5, half},
          {6, 1, part, half},
          {lines - 3, 1, 3, half},
          {{{part + 6, 1, part, half}, {1, half + 1, 5, half}, {6, half + 1, lines - 9, half}, {lines - 3, half + 1, 3, half}}}};
}

Command_Proc::Command_Proc(Center_Record& center, Shell_Services services)
    : Mode_Task(center, "Multi Command halted"),
      lines_(center.Screen_Lines()),
      columns_(center.Screen_Columns()),
      shell_(lines_, columns_, Services_Of(center, std::move(services))),
      diff_(std::clamp(lines_, 1, 1024), std::clamp(columns_, 1, 1024)) {
  // Last in the constructor, since the handlers need shell_ and diff_ fully built.
  Launch();
}

// The batch calls back into diff_ through this, so it must not outlive the object; callers hold it
// as a local for the length of one drawing.
console::Output_Batch Command_Proc::Diff_Batch(bool afresh) {
  if (afresh) diff_.Forget();
  return console::Output_Batch([this](std::string_view bytes) { return diff_.Reduce(bytes); });
}

// Closed here rather than left to the base class: shell_, the windows and diff_ are destroyed
// before the base destructor runs.
Command_Proc::~Command_Proc() { Close(); }

// By the time the handler runs, unwinding has destroyed the batch opened inside work, so Refresh
// starts one of its own.
void Command_Proc::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    shell_.Report(error);
    try {
      Refresh();
    } catch (const std::exception&) {
      // The screen itself fails: the bell has said enough.
    }
  }
}

void Command_Proc::Place_Windows() {
  const window::Window& layer = Center().Layer();
  const Command_Layout layout = Command_Layout_Of(lines_, columns_, full_view_);
  const auto place = [&](window::Window_Record& w, const Command_Layout::Place& p, Color_Type frame, Color_Type box) {
    layer.Initialize(w, p.Line, p.Column, p.Lines, p.Columns, frame, box);
  };
  place(status_, layout.Status, Color_Type::YELLOW, Color_Type::RED);
  place(output_, layout.Output, Color_Type::GREEN, Color_Type::YELLOW);
  place(input_, layout.Input, Color_Type::CYAN, Color_Type::WHITE);
  // The four side frames keep their former places in the full view; Draw_Frames skips them there
  // too.
  if (full_view_) return;
  place(others_[0], layout.Others[0], Color_Type::CYAN, Color_Type::RED);
  place(others_[1], layout.Others[1], Color_Type::CYAN, Color_Type::WHITE);
  place(others_[2], layout.Others[2], Color_Type::BLUE, Color_Type::YELLOW);
  place(others_[3], layout.Others[3], Color_Type::CYAN, Color_Type::GREEN);
}

void Command_Proc::Draw_Frames() {
  const window::Window& layer = Center().Layer();
  layer.Draw(status_);
  layer.Draw(output_);
  layer.Draw(input_);
  if (!full_view_)
    for (const window::Window_Record& w : others_) layer.Draw(w);
}

// The split figures equal those the Command_Shell constructor works out: 49 lines and 160 columns
// give a width of 80 and 18 rows.
void Command_Proc::Set_Shell_View() {
  shell_.Set_View(full_view_ ? columns_ : columns_ / 2, full_view_ ? lines_ - 11 : (lines_ - 9) / 2 - 2);
}

void Command_Proc::Toggle_View() {
  // Read before Place_Windows, because Output_Rows() depends on the height of output_, which that
  // call changes.
  const int rows_before = Output_Rows();
  full_view_ = !full_view_;
  // The double escape stays in the shell while it covers the whole width.
  Center().Command_Running.store(full_view_);
  Place_Windows();
  shell_.Resize_View(full_view_ ? columns_ : columns_ / 2, full_view_ ? lines_ - 12 : (lines_ - 9) / 2 - 2,
                     rows_before, Output_Rows());
}

void Command_Proc::Draw_All() {
  Draw_Frames();
  Show_Status();
  Show_Output(shell_.Result().get());
  Show_Input();
}

void Command_Proc::Show_Labels() {
  const window::Window& layer = Center().Layer();
  layer.Put_Text_White(status_, 1, 1, u"cmd: ");
  layer.Put_Text_White(status_, 2, 1, u"arg: ");
  layer.Put_Text_White(status_, 3, 1, u"err: ");
}

void Command_Proc::Show_Status() {
  const window::Window& layer = Center().Layer();
  layer.Draw(status_);
  layer.Put_Text_White(status_, 1, 1, shell_.Command_Status());
  layer.Put_Text_White(status_, 2, 1, shell_.Argument_Status());
  layer.Put_Text_White(status_, 3, 1, shell_.Error_Status());
}

// Takes the result as a parameter so that output can be drawn without becoming the shell's own
// result.
void Command_Proc::Show_Output(const result::Result_Record* result) {
  Center().Layer().Draw(output_);
  Put_Unbounded_Lines(Center().Layer(), result, output_, shell_.First_Shown());
}

void Command_Proc::Show_Input() {
  const window::Window& layer = Center().Layer();
  layer.Draw(input_);
  // A line typed in the full view may be wider than the split one: its end shows.
  const std::u16string shown = console::Shown_Text(shell_.Line(), console::Colours_Type::SHOWN);
  layer.Put_Text_White(input_, 1, 1, Clip_Visible_End(shown, std::max(0, input_.Columns - 2)));
}

// Redraws only the three windows whose content follows the shell's state; the side frames are left
// as they are.
void Command_Proc::Refresh() {
  const console::Output_Batch batch = Diff_Batch();
  Show_Status();
  Show_Output(shell_.Result().get());
  Show_Input();
}

// The build's output becomes the shell's result and so survives later refreshes, whereas the
// program's output is only drawn. If no executable is there after the build, the build's messages
// are shown and nothing is run.
bool Command_Proc::Hello_Hook(bool build) {
  const fs::path start = Start_Directory();
  if (build && Is_Regular_File(start / Hello_Source)) {
    shell_.Set_Result(std::make_shared<result::Spawn_Result_Record>(operat::Execute_Program(
        "gnatmake", {"-D", "obj", "-o", std::string(Hello_Program), std::string(Hello_Source)}, Hello_Output_Name,
        start)));
    if (!Is_Executable_File(start / Hello_Program)) {
      Show_Output(shell_.Result().get());
      return true;
    }
  }
  const fs::path program = start / Hello_Program;
  if (!Is_Executable_File(program)) return false;
  // By its full name, with no search and no shell: only the program of the
  // start-up directory ever runs unasked.
  const result::Spawn_Result_Record ran = operat::Execute_Program(program.string(), {}, Hello_Output_Name, start);
  Show_Output(&ran);
  return true;
}

void Command_Proc::On_Start(std::u16string_view) {
  Guarded([&] {
    const console::Output_Batch batch = Diff_Batch(true);
    // Kept in a local because started_ is set just below, while the build further down still
    // depends on it.
    const bool first = !started_;
    if (first) {
      started_ = true;
      full_view_ = false;
      Center().Command_Running.store(false);
      Place_Windows();
    }
    Center().Command_Running.store(full_view_);
    Draw_Frames();
    if (Hello_Hook(first)) Show_Input();
    Show_Labels();
    Set_Shell_View();
    Show_Input();
  });
}

// Setting started_ here means that a later On_Start neither builds nor goes back to the split
// view. The windows are placed before anything is drawn, as the view may just have changed.
void Command_Proc::On_Resume() {
  Guarded([&] {
    const console::Output_Batch batch = Diff_Batch(true);
    started_ = true;
    // The first entry into the mode opens the full view; after it the view
    // the user chose stays, and the double escape with it.
    if (!resumed_) full_view_ = true;
    resumed_ = true;
    Place_Windows();
    Set_Shell_View();
    Center().Command_Running.store(full_view_);
    Draw_Frames();
    Hello_Hook(false);
    Draw_All();
  });
}

void Command_Proc::On_Redraw() {
  Guarded([&] {
    const console::Output_Batch batch = Diff_Batch(true);
    // Cleared inside the batch and after diff_ has forgotten the old cells, so that the full
    // drawing that follows is sent again.
    ansi_console::Clear_Screen();
    Draw_All();
  });
}

void Command_Proc::On_Key_F12() {
  Guarded([&] {
    const console::Output_Batch batch = Diff_Batch();
    Toggle_View();
    Draw_All();
  });
}

// Only the shared flag is cleared; full_view_ keeps its value, from which On_Resume sets the flag
// again.
void Command_Proc::On_Halt() {
  Put_Line("Halting Multi command");
  Center().Command_Running.store(false);
}

void Command_Proc::Write_Halted_Message() {
  // Written without the console lock: the multi mode holds the call.
  Put_Line(Halted_Message());
}

// The refresh follows even when the shell only rang the bell. A command entered here runs to its
// end inside Key, and its output appears with the refresh.
void Command_Proc::On_Key(char16_t c) {
  Guarded([&] {
    shell_.Key(c);
    Refresh();
  });
}

void Command_Proc::On_Key_Page_Down() {
  Guarded([&] {
    shell_.Key_Page_Down();
    Refresh();
  });
}

void Command_Proc::On_Key_Page_Up() {
  Guarded([&] {
    shell_.Key_Page_Up();
    Refresh();
  });
}

// A recalled line also changes the command and argument rows, so drawing the input window alone
// would not do.
void Command_Proc::On_Key_Up() {
  Guarded([&] {
    shell_.Key_Up();
    Refresh();
  });
}

void Command_Proc::On_Key_Down() {
  Guarded([&] {
    shell_.Key_Down();
    Refresh();
  });
}

// Home and End move through the output, not along the typed line.
void Command_Proc::On_Key_Home() {
  Guarded([&] {
    shell_.Key_Home();
    Refresh();
  });
}

void Command_Proc::On_Key_End() {
  Guarded([&] {
    shell_.Key_End();
    Refresh();
  });
}

}  // namespace vx::center
