/*
 * Runs the development screen. A key goes to the command line or to the document editor, as the
 * editor's state says, and the resulting change is drawn into the frames under the screen lock
 * devel_lock_. The clock and the goal path are drawn by two helpers, which read the cursor from a
 * published snapshot rather than from the editor, so a change must be published before a helper is
 * refreshed. The frames come from Layout, which has to run before they are drawn; on a screen that
 * is too small a message takes their place and keys are ignored.
 */
#include "modes/devel/devel_mode.hpp"

#include <algorithm>
#include <chrono>

#include "center/astar_proc.hpp"
#include "center/center.hpp"
#include "center/line_output.hpp"
#include "console/ansi_console.hpp"
#include "console/get_line.hpp"
#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_header.hpp"
#include "modes/shell/builtins.hpp"
#include "system/operat.hpp"

namespace vx::center::devel_mode {

namespace fs = std::filesystem;
using namespace devel_panels;
using Colour = ansi_console::Color_Type;
using Hold = console::Screen_Lock::Hold;

namespace {

// The name of the current user comes first, then the one in the authentication record; with
// neither, the text is empty.
std::string Logname_Of(const Center_Record& center) {
  if (const player::User_Access user = center.Current_User(); user && user->Logname) return *user->Logname;
  const Auth_Record auth = center.Auth();
  return auth.Logname ? *auth.Logname : std::string();
}

// A home directory may hold bytes that are not UTF-8. From_Utf8 then throws and the path is
// widened instead, so that one odd name does not stop the drawing of the user panel.
std::u16string Home_Text(const Center_Record& center) {
  try {
    return text::From_Utf8(center.Home());
  } catch (const std::exception&) {
    return text::Widen(center.Home());
  }
}

// Works on a copy, so the settings stay as they were given. A Run supplied by the caller is kept;
// otherwise lines go to the shell, with the devel log name and the directory of the call.
Command_Services Command_Services_Of(Center_Record& center, const Command_Services& given) {
  Command_Services services = given;
  if (!services.Run)
    services.Run = [](std::u16string_view line, const fs::path& directory) {
      return Run_Shell_Line(line, Devel_Log_Name, directory);
    };
  Fill_From_Center(center, services);
  return services;
}

// The character the cursor stands on, shown in its cell: a blank past the
// end and for what takes no single cell (a TAB, half of a pair).
char16_t Cell_Character(std::u16string_view line, int index) {
  // Index counts from 0, while the command cursor counts from 1 and is lowered by one before it
  // comes here. In "ab", index 1 gives 'b' and index 2, past the end, a blank.
  if (index < 0 || index >= static_cast<int>(line.size())) return u' ';
  const char16_t c = line[static_cast<std::size_t>(index)];
  if (c < 32 || (c >= 0xD800 && c <= 0xDFFF)) return u' ';
  return c;
}

// The command line is shown with its stand-ins: its cursor stands after the
// columns of what comes before it.
int Command_Column(std::u16string_view line, int cursor) {
  // Cursor counts from 1. With cursor 4 on "abcd" the three characters before it take three
  // columns, so the result is 4; cursors 0 and 1 both give column 1, and one far past the end is
  // held to the line's size.
  const auto before = static_cast<std::size_t>(std::clamp(cursor - 1, 0, static_cast<int>(line.size())));
  return console::Shown_Columns(line.substr(0, before), console::Colours_Type::SHOWN) + 1;
}

}  // namespace

// Members are initialised in the order of their declaration, so settings_, lines_ and columns_
// must stay declared before what is built from them; the initialisers read settings_ because the
// parameter has been moved from. The command's second argument uses whole divisions: 50 lines give
// (33 / 8) * 3 = 12. Console dialogs are made here only when the settings bring none.
Devel_Proc::Devel_Proc(Center_Record& center, Devel_Settings settings)
    : Mode_Task(center, "Devel halted"),
      settings_(std::move(settings)),
      layer_(center.Layer()),
      lines_(center.Screen_Lines()),
      columns_(center.Screen_Columns()),
      fits_(devel_panels::Screen_Fits(lines_, columns_)),
      devel_lock_(std::clamp(lines_, 1, 1024), std::clamp(columns_, 1, 1024)),
      axiom_(axiome::main_work::Preuve_Record::Analyse(axiome::main_work::Peace_Axiom)),
      own_dialogs_(settings_.Dialogs ? nullptr : std::make_unique<Console_Line_Dialogs>(center.Layer())),
      editor_(center.Layer(),
              Editor_Services{settings_.Dialogs ? settings_.Dialogs : own_dialogs_.get(),
                              this,
                              {},
                              {},
                              [&center] { return center.Working_Directory(); },
                              [&center] { return Logname_Of(center); },
                              settings_.Highlight},
              settings_.Line_Capacity),
      command_(columns_ / 2 - 5, ((lines_ - 17) / 8) * 3,
               Command_Services_Of(center, settings_.Command)),
      clocking_([this](bool& blink) { Draw_Clock(blink); }, settings_.Clock),
      goal_([this](task::Time_Span limit) { return Center().astar_proc().Poll(limit) == task::Call_Status::SERVED; },
            [this] { Draw_Goal_Path(); }, settings_.Goal) {
  // The first snapshot is in place before the task is launched, so that a reader finds the state
  // of the editor and not an empty record.
  Publish();
  Launch();
}

// Close is called here, while the members of this class still exist; by the time the base's
// destructor runs they are gone.
Devel_Proc::~Devel_Proc() { Close(); }

// Returns a copy made under the mutex, so that the state, the texts and the cursor a reader sees
// belong together.
Cursor_Snapshot Devel_Proc::Snapshot() const {
  const std::lock_guard lock(snapshot_mutex_);
  return snapshot_;
}

// Collects what the helpers need to find the editing cell. The strings are copied before the mutex
// is taken and the finished record is moved in under it, so readers wait for the move alone. The
// editor and the command line are read without a lock, so this belongs on the side that handles
// the keys.
void Devel_Proc::Publish() {
  Cursor_Snapshot next;
  // Both conditions in one flag: a helper that finds Fits false draws nothing, which keeps it off
  // frames that Layout has not filled.
  next.Fits = fits_ && laid_out_;
  next.State = editor_.State();
  next.Overwrite = editor_.Overwrite();
  next.Command_Line = command_.Line();
  next.Command_Cursor = command_.Cursor();
  const Document_Cursor& cursor = editor_.Cursor();
  next.Line_Text = cursor.Line_Text;
  next.Line_Cursor = cursor.Line_Cursor;
  next.Cursor_Row = cursor.Cursor_Row;
  next.Cursor_Column = cursor.Cursor_Column;
  const std::lock_guard lock(snapshot_mutex_);
  snapshot_ = std::move(next);
}

// The wrapper for work started by a key or a request. A standard exception becomes a beep instead
// of ending the mode, and the state is published in either case, since the work may have moved the
// cursor before it failed.
void Devel_Proc::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception&) {
    ansi_console::Beep();
  }
  // Whatever the work did may have left something for the editor's idle time, so the next wait
  // gets a limit.
  idle_work_ = true;
  Publish();
}

std::optional<task::Time_Span> Devel_Proc::Active_Timeout() const {
  // Keys seen waiting that never came (another mode took them): the drawing is made anyway.
  if (editor_.Drawing_Due()) return settings_.Idle_Poll;
  // With no drawing due and no idle work there is no time limit, and the mode sleeps until
  // something is asked of it.
  if (!idle_work_) return std::nullopt;
  // Every entry restarts the wait: the pause is counted from the last key.
  return editor_.Working() ? settings_.Idle_Poll : settings_.Highlight_Pause;
}

// A drawing that is due goes first, and the idle work waits for a later timeout: Guarded sets
// idle_work_, so that timeout will come.
void Devel_Proc::On_Active_Timeout() {
  if (editor_.Drawing_Due()) {
    Guarded([&] { editor_.Draw_Due(); });
    return;
  }
  bool more = false;
  try {
    more = editor_.Idle();
  } catch (const std::exception&) {
    ansi_console::Beep();
  }
  // If Idle threw, more is still false: the failing work is not tried again at each timeout, but
  // only after another guarded call.
  idle_work_ = more;
  Publish();
}

// --- the lock and the helpers, as the editor sees them ------------------

void Devel_Proc::Seize() { editor_hold_.emplace(devel_lock_); }
// Drops the hold that Seize put in editor_hold_. There is room for one hold, so the two calls do
// not nest.
void Devel_Proc::Release() { editor_hold_.reset(); }

void Devel_Proc::Draw_Document_Panel(const Devel_Editor&) {
  if (laid_out_) Draw_Document_Frame();
}

// Takes no hold itself and leaves the document's text out, unlike Draw_Whole_Screen. The cursor is
// saved and restored around the panels, so the editor finds it where it was.
void Devel_Proc::Draw_Screen(const Devel_Editor&) {
  if (!laid_out_) return;
  // After a dialog or a cleared screen: every cell is sent again.
  devel_lock_.Forget();
  ansi_console::Save_Cursor_Position();
  Draw_Left_Side(true, true);
  Draw_Output(true);
  Draw_Command_Line();
  Draw_Document_Frame();
  ansi_console::Restore_Cursor_Position();
}

// The information is written even when the frame could not be drawn.
void Devel_Proc::Draw_Document_Frame() {
  try {
    layer_.Draw(frames_[Document_Frame]);
  } catch (const std::exception&) {
  }
  Draw_Document_Info();
}

// Class_panels false leaves out the contents of the class panels. Lay_out must be true as long as
// the frames have not been laid out, because the drawings below use them.
void Devel_Proc::Draw_Whole_Screen(bool lay_out, bool class_panels) {
  const Hold hold(devel_lock_);
  // Another mode drew last.
  devel_lock_.Forget();
  // Comes before the first drawing, since it fills the frames and gives the command line the size
  // of its output.
  if (lay_out) Layout();
  Draw_Left_Side(true, class_panels);
  Draw_Document_Frame();
  editor_.Show_Text();
  Draw_Output(false);
  Draw_Command_Line();
}

void Devel_Proc::Cursor_Changed(const Devel_Editor&) { Publish(); }

void Devel_Proc::Pause_Helpers() {
  clocking_.Pause();
  goal_.Pause();
}

void Devel_Proc::Resume_Helpers() {
  // On_Suspend lowers running_ before it calls the editor, so a resume asked for during the
  // leaving dialog does not wake the helpers of a mode that is being left.
  if (!running_) return;
  clocking_.Resume();
  goal_.Resume();
}

void Devel_Proc::Refresh_Helpers() {
  clocking_.Refresh();
  Refresh_Goal(true);
}

bool Devel_Proc::Keys_Waiting() { return console::Keys_Waiting(); }

// Timed passes Goal_Refresh_Limit to the helper, for refreshes that follow single keys; the other
// form is used after larger changes of the screen.
void Devel_Proc::Refresh_Goal(bool timed) {
  if (timed)
    goal_.Nudge(settings_.Goal_Refresh_Limit);
  else
    goal_.Refresh();
}

// --- drawings -------------------------------------------------------------

void Devel_Proc::Layout() {
  const Devel_Layout layout = Layout_Devel_Screen(lines_, columns_);
  Initialize_Frames(layer_, layout, frames_, status_);
  command_.Set_Output_Frame(frames_[Output_Frame].Window.Height, frames_[Output_Frame].Window.Width);
  // Set last: if a step above throws, the flag does not announce frames that are only half
  // prepared.
  laid_out_ = true;
}

// Computes a layout of its own and touches none of frames_, because On_Start draws this box before
// Layout has run.
void Devel_Proc::Draw_Mode_Box() {
  const Devel_Layout layout = Layout_Devel_Screen(lines_, columns_);
  Initialize_Mode_Box(layer_, layout, Center().Mode_Box);
  layer_.Draw(Center().Mode_Box);
  Put_Clipped(layer_, Center().Mode_Box, 1, 15, Colour::WHITE, u"Devel mode");
}

void Devel_Proc::Draw_Too_Small() {
  const Hold hold(devel_lock_);
  devel_lock_.Forget();
  try {
    Devel_Layout layout = Layout_Devel_Screen(lines_, columns_);
    // The box grows to the message, centred where the mode box stands.
    const std::u16string why = Too_Small(lines_, columns_);
    const int width = static_cast<int>(why.size()) + 4;
    // Half the difference in width moves the left edge, so the box grows evenly. A box of 20
    // columns at column 60 that must become 30 wide moves by (20 - 30) / 2 = -5 to column 55, and
    // its end goes from 80 to 85.
    layout.Mode_Box.Column += (layout.Mode_Box.Columns - width) / 2;
    layout.Mode_Box.Columns = width;
    Initialize_Mode_Box(layer_, layout, Center().Mode_Box);
    layer_.Draw(Center().Mode_Box);
    Put_Clipped(layer_, Center().Mode_Box, 1, 2, Colour::WHITE, why);
  } catch (const std::exception&) {
    // A screen smaller than the box itself shows nothing of the mode.
  }
}

// The word limit is asked for at each drawing of the panel, so the panel keeps no value of its
// own.
void Devel_Proc::Draw_Status_Panel() {
  int max_words = 1023;
  try {
    max_words = shared::Sh_Max_Words().Read();
  } catch (const std::exception&) {
    // A damaged variable file shows the default.
  }
  Put_Status_Panel(layer_, status_,
                   Status_Values{State_Label(editor_.State()), columns_, editor_.Cursor().Line_Length,
                                 editor_.Overwrite(), max_words});
}

// Draw_Frames runs whatever the flags say; a flag left false leaves out contents only. No hold is
// taken here: the caller must have the screen and, where it matters, save the cursor.
void Devel_Proc::Draw_Left_Side(bool right_panels, bool class_panels) {
  Draw_Frames(layer_, frames_, status_);
  if (right_panels) {
    Put_Axiom_State(layer_, frames_[Axiom_Frame], axiom_);
    const aiinfo::AIInfo_Record& info = Center().AI_Info;
    Put_Neural_State(layer_, frames_[Neural_Frame], info.NN_First, info.NN_Second);
  }
  if (class_panels) {
    Put_Class_Info(layer_, frames_[Class_Frame], ranked_copy_.get());
    Put_Class_Costs(layer_, frames_[Costs_Frame], ranked_copy_.get(), columns_);
  }
  try {
    layer_.Draw(status_);
  } catch (const std::exception&) {
  }
  Draw_Status_Panel();
  // Without a login the panel gets a null user. The handle stays in a local, so that the raw
  // pointer passed on is good for the whole call.
  const player::User_Access user = Center().Logged_In.load() ? Center().Current_User() : nullptr;
  Put_User_Info(layer_, frames_[User_Frame], user.get(), Home_Text(Center()), columns_);
}

void Devel_Proc::Draw_Document_Info() {
  Put_Document_Info(layer_, frames_[Document_Frame], editor_.Document().get(), columns_, editor_.Save_Failed());
}

// A listing wins over a command's result and is shown from its start, without the message row.
// With neither, the frame is left as it stands. With_message adds the status line above the
// result.
void Devel_Proc::Draw_Output(bool with_message) {
  const std::shared_ptr<result::Spawn_Result_Record>& listing = command_.Listing();
  if (listing && listing->Lines) {
    try {
      layer_.Draw(frames_[Output_Frame]);
    } catch (const std::exception&) {
      return;
    }
    Put_Unbounded_Lines(layer_, listing.get(), frames_[Output_Frame], 0);
    return;
  }
  const std::shared_ptr<result::Spawn_Result_Record>& result = command_.Result();
  if (!result) return;
  if (with_message) {
    try {
      layer_.Draw(frames_[Message_Frame]);
    } catch (const std::exception&) {
    }
    if (const std::optional<std::u16string> message = command_.Message())
      Put_Clipped(layer_, frames_[Message_Frame], 1, 1, Colour::WHITE, *message);
  }
  try {
    layer_.Draw(frames_[Output_Frame]);
  } catch (const std::exception&) {
    // Without its frame the text would land on whatever the screen held there, so nothing is
    // written.
    return;
  }
  // The offset is where the page keys have brought the output.
  Put_Unbounded_Lines(layer_, result.get(), frames_[Output_Frame], command_.Output_Offset());
}

// Drawing the frame first blanks the old text; a line that became shorter would otherwise leave
// its tail on the screen.
void Devel_Proc::Draw_Command_Line() {
  try {
    layer_.Draw(frames_[Command_Frame]);
  } catch (const std::exception&) {
    return;
  }
  Put_Clipped(layer_, frames_[Command_Frame], 1, 1, Colour::WHITE, command_.Line());
}

void Devel_Proc::Draw_Clock(bool& blink) {
  // The snapshot stands in for the editor, whose cursor may be changing under a key at this
  // moment.
  const Cursor_Snapshot shown = Snapshot();
  if (!shown.Fits) return;
  const Hold hold(devel_lock_);
  ansi_console::Save_Cursor_Position();
  const window::Window_Record& editor_frame = frames_[Editor_Frame];
  const auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  // Placed from the right edge: a frame 100 columns wide gets the time at column 79.
  Put_Clipped(layer_, editor_frame, 1, static_cast<int>(editor_frame.Window.Width) - 21, Colour::CYAN,
              text::Widen(Time_Image(now)));
  ansi_console::Restore_Cursor_Position();
  const std::optional<Editing_Cell> cell = Editing_Cell_Of(shown);
  // No editing cell, as in the search state: the cursor stays where it was restored, and blink
  // keeps its value.
  if (!cell) return;
  // In overwrite mode the character under the cursor is sent in reverse video when blink is false
  // and plain when it is true; as blink turns over after each drawing, the cell flashes. KEPT is
  // needed because the text carries its own escape sequences.
  if (shown.Overwrite) {
    std::u16string shown_cell;
    if (!blink) shown_cell = u"\x1b[7m";
    shown_cell += cell->Under;
    if (!blink) shown_cell += u"\x1b[0m";
    Put_Clipped(layer_, *cell->Frame, cell->Line, cell->Column, Colour::WHITE, shown_cell,
                console::Colours_Type::KEPT);
  }
  blink = !blink;
  // The terminal's cursor back on the editing cell.
  Put_Clipped(layer_, *cell->Frame, cell->Line, cell->Column, Colour::WHITE, u"");
}

// The cell points into frames_, so it must not outlive this object. The search state has no cell,
// and the result is then empty.
std::optional<Devel_Proc::Editing_Cell> Devel_Proc::Editing_Cell_Of(const Cursor_Snapshot& shown) const {
  switch (shown.State) {
    case Editor_State_Type::SEARCH_STATE:
      break;
    case Editor_State_Type::COMMAND_STATE:
      // Column and character come from the same cursor: with cursor 2 on "ls" the column is 2 and
      // the character, at index 1, is 's'. The document's Line_Cursor already counts from 0 and
      // needs no such step.
      return Editing_Cell{&frames_[Command_Frame], 1, Command_Column(shown.Command_Line, shown.Command_Cursor),
                          Cell_Character(shown.Command_Line, shown.Command_Cursor - 1)};
    case Editor_State_Type::DOCUMENT_STATE:
      return Editing_Cell{&frames_[Text_Frame], shown.Cursor_Row, shown.Cursor_Column,
                          Cell_Character(shown.Line_Text, shown.Line_Cursor)};
  }
  return std::nullopt;
}

void Devel_Proc::Draw_Goal_Path() {
  if (!Snapshot().Fits) return;
  const Hold hold(devel_lock_);
  ansi_console::Save_Cursor_Position();
  Put_Goal_Path(layer_, frames_[Goal_Frame], Center().Goal_Path(), lines_, columns_);
  // Left in the colour of the editing text, as the clock leaves it: a path
  // drawn again unchanged then sends nothing at all.
  Put_Clipped(layer_, frames_[Goal_Frame], 1, 1, Colour::WHITE, u"");
  ansi_console::Restore_Cursor_Position();
}

// --- lifecycle --------------------------------------------------------------

void Devel_Proc::On_Start(std::u16string_view) {
  // A start may come while the mode is already running. It then skips the mode box and, if the
  // frames are there, the layout, and just draws the screen again.
  const bool was_running = running_;
  running_ = true;
  Guarded([&] {
    if (!fits_) {
      Draw_Too_Small();
      return;
    }
    if (!was_running) {
      // The mode box first, on its own, then the whole screen in one piece.
      const Hold hold(devel_lock_);
      devel_lock_.Forget();
      Draw_Mode_Box();
    }
    // The class panels show the table the program started with until the
    // console ranks them again.
    if (!ranked_copy_) Copy_Ranked(Center().Ranked);
    Draw_Whole_Screen(!was_running || !laid_out_, true);
  });
  clocking_.Resume();
  if (was_running) goal_.Resume();
  Publish();
}

void Devel_Proc::On_Resume() {
  // The mode is already on the screen, so there is nothing to bring back.
  if (running_) return;
  running_ = true;
  Guarded([&] {
    if (!fits_) {
      Draw_Too_Small();
      return;
    }
    if (!ranked_copy_) Copy_Ranked(Center().Ranked);
    // Lays out again and draws everything, since the mode that ran meanwhile has used the screen.
    Draw_Whole_Screen(true, true);
  });
  clocking_.Resume();
  goal_.Resume();
  Refresh_Goal(false);
  Publish();
}

void Devel_Proc::On_Redraw() {
  Guarded([&] {
    if (!fits_) {
      Draw_Too_Small();
      return;
    }
    {
      // The hold ends with this block; Draw_Whole_Screen takes its own.
      const Hold hold(devel_lock_);
      ansi_console::Clear_Screen();
    }
    Draw_Whole_Screen(false, true);
    // The last command's status line above its output too.
    const Hold hold(devel_lock_);
    ansi_console::Save_Cursor_Position();
    Draw_Output(true);
    ansi_console::Restore_Cursor_Position();
  });
  // The clock's and the goal path's frames, without waiting for their turn.
  clocking_.Refresh();
  Refresh_Goal(false);
}

// The order matters: running_ goes down and the helpers pause before the dialog, so that neither
// draws over it, and saves under way are finished before the user is asked about leaving. A dialog
// that throws costs a beep, and the mode is left all the same.
bool Devel_Proc::On_Suspend() {
  running_ = false;
  clocking_.Pause();
  goal_.Pause();
  editor_.Finish_Saves();
  // Leaving is asked by a key: the keyboard is ours until we return.
  try {
    editor_.Confirm_Leaving();
  } catch (const std::exception&) {
    ansi_console::Beep();
  }
  return true;
}

// The helpers stop first, so that no clock or goal path is drawn into the console lines that may
// follow.
void Devel_Proc::On_Halt() {
  clocking_.Halt();
  goal_.Halt();
  editor_.Finish_Saves();
  Name_Unsaved_At_Halt();
}

// Asks again as long as the editor names an unsaved document. The loop ends when the saves
// succeed, on an interrupt, when no answer can be read, or on an answer other than yes.
void Devel_Proc::Name_Unsaved_At_Halt() {
  while (const std::optional<std::u16string> unsaved = editor_.Not_Saved()) {
    {
      // The console lock covers the message alone, so it is not held while the user thinks about
      // the answer.
      const task::Seize lock(Center().Console_Lock);
      Put_Line("Devel : cannot save " + text::To_Utf8(*unsaved));
    }
    // A signal or a closed input ends the program: no one is left to answer.
    if (console::Input_Interrupt() != 0) return;
    std::string answer;
    try {
      console::Frame prompt;
      prompt.Bytes("Retry ? (y/o or n) : ").Send();
      answer = dovevero::Get_Line(console::Console_Stream());
    } catch (const std::exception&) {
      // Ends the line on which the prompt was left standing.
      Put_Line("");
      return;
    }
    // The first character decides: "yes", "Oui" and "o" retry, while an empty answer counts as no.
    if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y' && answer[0] != 'o' && answer[0] != 'O')) return;
    editor_.Retry_Save();
  }
}

// --- keys -------------------------------------------------------------------

void Devel_Proc::On_Key(char16_t c) {
  if (!fits_) return;
  // The box of a failed write comes before the state: until it is answered, characters reach
  // neither the command line nor the document.
  if (editor_.Failure_Box_Shown()) {
    Guarded([&] { editor_.Answer_Failure_Box(c); });
    return;
  }
  switch (editor_.State()) {
    case Editor_State_Type::COMMAND_STATE:
      Guarded([&] { Command_Key(c); });
      return;
    case Editor_State_Type::DOCUMENT_STATE:
      Guarded([&] { editor_.Key(c); });
      return;
    case Editor_State_Type::SEARCH_STATE:
      return;
  }
}

void Devel_Proc::Command_Key(char16_t c) {
  if (c == 10) {
    // The frames go blank while the command runs.
    const Hold hold(devel_lock_);
    // The hold ends with this block, before command_.Key runs the line, so a long command does not
    // keep the clock from drawing.
    ansi_console::Save_Cursor_Position();
    try {
      layer_.Draw(frames_[Message_Frame]);
      layer_.Draw(frames_[Command_Frame]);
    } catch (const std::exception&) {
    }
    ansi_console::Restore_Cursor_Position();
  }
  // The command line has no insert flag of its own and is handed the editor's.
  const Command_Redraw redraw = command_.Key(c, editor_.Overwrite());
  Command_Redrawn(redraw);
}

// Turns the command line's answer into the smallest drawing that covers the change. The snapshot
// is published first, because the cell computed below and the refreshed clock both read the cursor
// from it.
void Devel_Proc::Command_Redrawn(Command_Redraw redraw) {
  Publish();
  switch (redraw) {
    case Command_Redraw::NONE:
      return;
    case Command_Redraw::LINE: {
      {
        const Hold hold(devel_lock_);
        Draw_Command_Line();
        // The cursor left where the clock puts it: its refresh then sends nothing more.
        if (const std::optional<Editing_Cell> cell = Editing_Cell_Of(Snapshot()))
          Put_Clipped(layer_, *cell->Frame, cell->Line, cell->Column, Colour::WHITE, u"");
      }
      clocking_.Refresh();
      Refresh_Goal(true);
      return;
    }
    // Paging changes the offset alone, so the message and the command line are left as they are.
    case Command_Redraw::OUTPUT_PAGE: {
      const Hold hold(devel_lock_);
      ansi_console::Save_Cursor_Position();
      try {
        layer_.Draw(frames_[Output_Frame]);
        Put_Unbounded_Lines(layer_, command_.Result().get(), frames_[Output_Frame], command_.Output_Offset());
      } catch (const std::exception&) {
      }
      ansi_console::Restore_Cursor_Position();
      return;
    }
    case Command_Redraw::SCREEN:
    case Command_Redraw::SCREEN_PANELS: {
      const bool panels = redraw == Command_Redraw::SCREEN_PANELS;
      {
        const Hold hold(devel_lock_);
        // The screen is wiped before the cursor is saved. SCREEN then brings back the frames
        // without the contents of the axiom, neural and class panels; SCREEN_PANELS draws those
        // too.
        ansi_console::Clear_Screen();
        ansi_console::Save_Cursor_Position();
        Draw_Left_Side(panels, panels);
        Draw_Output(true);
        Draw_Document_Frame();
        editor_.Show_Text();
        ansi_console::Restore_Cursor_Position();
      }
      clocking_.Refresh();
      if (!panels) Refresh_Goal(false);
      // VIEW still has to draw the command line, which has not been written since the screen was
      // cleared.
      [[fallthrough]];
    }
    case Command_Redraw::VIEW: {
      {
        const Hold hold(devel_lock_);
        ansi_console::Save_Cursor_Position();
        Draw_Output(true);
        Draw_Command_Line();
        ansi_console::Restore_Cursor_Position();
      }
      clocking_.Refresh();
      clocking_.Refresh();
      Refresh_Goal(true);
      return;
    }
  }
}

// Page keys turn the command's output; in the document state they do nothing here.
void Devel_Proc::On_Key_Page_Down() {
  if (fits_ && !editor_.Failure_Box_Shown() && editor_.State() == Editor_State_Type::COMMAND_STATE)
    Guarded([&] { Command_Redrawn(command_.Key_Page_Down()); });
}

void Devel_Proc::On_Key_Page_Up() {
  if (fits_ && !editor_.Failure_Box_Shown() && editor_.State() == Editor_State_Type::COMMAND_STATE)
    Guarded([&] { Command_Redrawn(command_.Key_Page_Up()); });
}

// One path for the arrow, Home and End keys: the state picks the command line or the document, and
// the search state picks neither. The command's move returns what to draw, while the document's
// move does its own drawing.
void Devel_Proc::Navigate(const std::function<Command_Redraw()>& command, const std::function<void()>& document) {
  // The box of a failed write answers to characters only.
  if (!fits_ || editor_.Failure_Box_Shown()) return;
  if (editor_.State() == Editor_State_Type::COMMAND_STATE) Guarded([&] { Command_Redrawn(command()); });
  if (editor_.State() == Editor_State_Type::DOCUMENT_STATE) Guarded(document);
}

// Up and End in the document are worked out in this class, on the editor's cursor; the other moves
// are the editor's own.
void Devel_Proc::On_Key_Up() {
  Navigate([&] { return command_.Key_Up(); }, [&] { Document_Up(); });
}

void Devel_Proc::On_Key_Down() {
  Navigate([&] { return command_.Key_Down(); }, [&] { editor_.Key_Down(); });
}

void Devel_Proc::On_Key_Left() {
  Navigate([&] { return command_.Key_Left(); }, [&] { editor_.Key_Left(); });
}

void Devel_Proc::On_Key_Right() {
  Navigate([&] { return command_.Key_Right(); }, [&] { editor_.Key_Right(); });
}

void Devel_Proc::On_Key_Home() {
  Navigate([&] { return command_.Key_Home(); }, [&] { editor_.Key_Home(); });
}

void Devel_Proc::On_Key_End() {
  Navigate([&] { return command_.Key_End(); }, [&] { Document_End(); });
}

// The flag serves the command line and the document alike, so the key works in either state. The
// status box is drawn anew before its values go in.
void Devel_Proc::On_Key_Insert() {
  if (!fits_ || editor_.Failure_Box_Shown()) return;
  Guarded([&] {
    editor_.Set_Overwrite(!editor_.Overwrite());
    const Hold hold(devel_lock_);
    try {
      layer_.Draw(status_);
    } catch (const std::exception&) {
    }
    ansi_console::Save_Cursor_Position();
    Draw_Status_Panel();
    ansi_console::Restore_Cursor_Position();
  });
}

// One screen row up: within a wrapped line, else to the start of the line above.
void Devel_Proc::Document_Up() {
  Document_Cursor& cursor = editor_.Cursor();
  // Gives the position one row higher within the same wrapped line, or nothing when the cursor is
  // on the line's first row.
  if (const std::optional<int> above = editor_.Cursor_A_Row_Away(-1)) {
    cursor.Line_Cursor = *above;
  } else if (cursor.Current_Line <= 1) {
    ansi_console::Beep();
  } else {
    --cursor.Current_Line;
    cursor.Line_Cursor = 0;
  }
  After_Document_Move(true);
}

void Devel_Proc::Document_End() {
  const Document_Cursor& cursor = editor_.Cursor();
  const strings::Wide_String_Set& lines = editor_.Document_Lines();
  // Lines count from 1 and an entry may be null. A line that is not there puts the cursor at 0;
  // for "abc" it goes to 3, just after the last character.
  const bool present = cursor.Current_Line >= 1 && cursor.Current_Line <= lines.Last() && lines.Items[cursor.Current_Line];
  editor_.Cursor().Line_Cursor = present ? static_cast<int>(lines.Items[cursor.Current_Line]->size()) : 0;
  After_Document_Move(false);
}

// Completes a move: the caller sets Current_Line and Line_Cursor, and everything that depends on
// them is derived here. The order counts, as the cursor is held to the new line's text and the row
// and column are placed before the text is drawn.
void Devel_Proc::After_Document_Move(bool save_cursor) {
  Document_Cursor& cursor = editor_.Cursor();
  const strings::Wide_String_Set& lines = editor_.Document_Lines();
  const bool present = cursor.Current_Line >= 1 && cursor.Current_Line <= lines.Last() && lines.Items[cursor.Current_Line];
  cursor.Line_Text = present ? *lines.Items[cursor.Current_Line] : std::u16string();
  // The new line may be shorter than the old one: position 12 on a line of 5 characters becomes 5,
  // and 0 on an empty line.
  cursor.Line_Cursor = std::clamp(cursor.Line_Cursor, 0, static_cast<int>(cursor.Line_Text.size()));
  // Counted in columns as shown, which can differ from the number of characters; the status panel
  // displays it.
  cursor.Line_Length = console::Shown_Columns(cursor.Line_Text, console::Colours_Type::SHOWN);
  editor_.Place_Cursor();
  {
    const Hold hold(devel_lock_);
    if (save_cursor) ansi_console::Save_Cursor_Position();
    editor_.Redraw_Text();
    if (save_cursor) ansi_console::Restore_Cursor_Position();
  }
  // Published before the helpers are refreshed, or the clock would put the terminal's cursor back
  // on the old cell.
  Publish();
  Refresh_Helpers();
}

// Hands the state out as a number, in the form On_Show_Editor_State accepts.
void Devel_Proc::On_Get_Editor_State(std::uint8_t& state) { state = static_cast<std::uint8_t>(editor_.State()); }

void Devel_Proc::On_Show_Editor_State(std::uint8_t state) {
  // The value is checked before the cast, which would accept any number. The test relies on
  // SEARCH_STATE staying the last state of the enumeration.
  if (state > static_cast<std::uint8_t>(Editor_State_Type::SEARCH_STATE)) return;
  Guarded([&] { Set_Editor_State(static_cast<Editor_State_Type>(state)); });
}

void Devel_Proc::Set_Editor_State(Editor_State_Type state) {
  // The state changes even on a screen that is too small; only the drawing is left out.
  editor_.Enter_State(state);
  if (!fits_) return;
  {
    const Hold hold(devel_lock_);
    ansi_console::Save_Cursor_Position();
    try {
      layer_.Draw(frames_[Document_Frame]);
    } catch (const std::exception&) {
    }
    if (state == Editor_State_Type::COMMAND_STATE) editor_.Show_Text();
    Draw_Document_Info();
    Put_Clipped(layer_, status_, 1, 2, Colour::CYAN, State_Label(state));
    ansi_console::Restore_Cursor_Position();
  }
  // Guarded publishes only after this method returns, and the clock refreshed on the next line
  // needs the new state now.
  Publish();
  clocking_.Refresh();
  Refresh_Goal(false);
}

// Rewrites the contents of the axiom and neural panels from the current values, inside frames that
// are already on the screen.
void Devel_Proc::On_Show_State_Panels() {
  if (!fits_ || !laid_out_) return;
  Guarded([&] {
    const Hold hold(devel_lock_);
    ansi_console::Save_Cursor_Position();
    Put_Axiom_State(layer_, frames_[Axiom_Frame], axiom_);
    const aiinfo::AIInfo_Record& info = Center().AI_Info;
    Put_Neural_State(layer_, frames_[Neural_Frame], info.NN_First, info.NN_Second);
    ansi_console::Restore_Cursor_Position();
  });
}

// Sorts a copy, so the caller's table keeps its order. The copy replaces the old one once it is
// sorted; a null table leaves the previous ranking in place.
void Devel_Proc::Copy_Ranked(const std::shared_ptr<Ranked_Array>& ranked) {
  if (!ranked) return;
  auto copy = std::make_shared<Ranked_Array>(*ranked);
  Sort_Ranked(copy);
  ranked_copy_ = std::move(copy);
}

// The ranking is kept even when nothing can be drawn yet: a later drawing of the whole screen
// shows it, and On_Start and On_Resume fetch the centre's table only when there is no copy.
void Devel_Proc::On_Rank_Classes(const std::shared_ptr<Ranked_Array>& ranked) {
  Guarded([&] {
    Copy_Ranked(ranked);
    if (!fits_ || !laid_out_) return;
    const Hold hold(devel_lock_);
    ansi_console::Save_Cursor_Position();
    Put_Class_Info(layer_, frames_[Class_Frame], ranked_copy_.get());
    Put_Class_Costs(layer_, frames_[Costs_Frame], ranked_copy_.get(), columns_);
    ansi_console::Restore_Cursor_Position();
  });
}

// The constructor launches the task, so the mode handed back is already started.
std::unique_ptr<mode_task::Mode_Task> Make_Devel(Center_Record& center, Devel_Settings settings) {
  return std::make_unique<Devel_Proc>(center, std::move(settings));
}

}  // namespace vx::center::devel_mode
