/*
 * Runs the dialog mode's screen, its keys and the three helpers that work beside it: a ticking
 * clock, a self-talk timer and a background retraining. A key edits the input line under the
 * screen lock; Enter sends the line through Dialog_Requests and then draws the outcome. A typed
 * exchange that was answered goes to the deamon, which returns two samples, and these go to the
 * retraining, whose end the next exchange waits for before it asks the network. The helpers'
 * threads start in their constructors and meet their callers through task entries. Dialog_Proc
 * ties all of it to the center and starts, pauses and halts it.
 */
#include "modes/dialog/dialog_task.hpp"

#include <algorithm>

#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "core/text.hpp"
#include "language/cyborg.hpp"

namespace vx::center::dialog_task {

using dialog_view::Dialog_Lock;
using Hold = dialog_view::Dialog_Lock::Hold;

namespace {

// Covers 0 to 31 and 127 to 159, so 127 reaches the switch in Edit, where it deletes to the left,
// instead of being refused as a sign.
bool Is_Control(char16_t c) { return c < 32 || (c >= 127 && c < 160); }

// The space is one of the accepted signs; a comma or a colon is not, and makes Edit beep.
bool Is_Accepted_Sign(char16_t c) { return std::u16string_view(u" !'-.;?_").find(c) != std::u16string_view::npos; }

}  // namespace

Dialog_Editor::Dialog_Editor(const window::Window& layer, std::array<window::Window_Record*, 8> windows, int lines,
                             int columns, dialog_request::Dialog_Network& network,
                             dialog_request::Answer_Slots slots, dialog_view::View_Links view_links,
                             Editor_Links links, dialog_request::Deamon_Update update,
                             dialog_request::Learning learning)
    : state_(columns),
      lock_(lines, columns),
      view_(layer, windows, lines, columns, state_, std::move(view_links)),
      slots_(slots),
      links_(std::move(links)),
      requests_(view_, state_, lock_, network, slots, std::move(update), std::move(learning)) {}

void Dialog_Editor::Bell() { ansi_console::Beep(); }

// The caller holds the lock. Only the frame, status and side list are drawn here; the conversation
// and the input line are left to the caller.
void Dialog_Editor::Draw_Screen() {
  lock_.Forget();
  view_.Draw_Dialog_Skeleton();
  view_.Put_Status_Panel(false);
  view_.Load_Side_List();
  view_.Put_Side_Pane(view_.Side_Top());
}

void Dialog_Editor::Put_Conversation() {
  state_.Dialog_Rows = 0;
  view_.Put_Dialog_Pane();
  if (!state_.Input_Line.empty()) view_.Put_Input_Text();
}

// The windows are laid out before anything is drawn into them. The lock then stays held through
// the first request, since Process_Start draws its answers itself.
void Dialog_Editor::Start(std::u16string_view input) {
  view_.Layout_Dialog_Screen();
  const Hold hold(lock_);
  Draw_Screen();
  requests_.Process_Start(input);
  Put_Conversation();
}

void Dialog_Editor::Restart() {
  const Hold hold(lock_);
  Draw_Screen();
  if (!state_.Input_Line.empty()) view_.Put_Input_Text();
}

// Unlike Restart, this also puts back both answer windows and the conversation, from the lines
// kept in the center's slots and in the state; the network is not asked again.
void Dialog_Editor::Resume() {
  const Hold hold(lock_);
  Draw_Screen();
  view_.Put_Answer_Lines(dialog_view::RESPONSE, *slots_.Response_Lines);
  view_.Put_Answer_Lines(dialog_view::INTERNAL_DIALOG, *slots_.Internal_Lines);
  Put_Conversation();
}

void Dialog_Editor::Final_Redraw() {
  view_.Put_Dialog_Pane();
  view_.Draw_Frame(dialog_view::STATUS_PANEL);
  view_.Put_Status_Panel(true);
  view_.Redraw_Input_Line();
}

void Dialog_Editor::Clear_And_Redraw() {
  // The user's way back to a clean screen, whatever drew on it.
  lock_.Forget();
  ansi_console::Clear_Screen();
  view_.Draw_Dialog_Skeleton();
  view_.Put_Side_Pane(view_.Side_Top());
}

// The glossary is loaded again whenever it is shown, because coding a sentence may add words to
// it. The samples are loaded only while Samples_Loaded is unset.
void Dialog_Editor::Toggle_Side_Pane() {
  state_.Show_Glossary = !state_.Show_Glossary;
  view_.Draw_Frame(dialog_view::SIDE_PANE);
  if (state_.Show_Glossary)
    view_.Load_Glossary_List();
  else if (!state_.Samples_Loaded)
    view_.Load_Samples_List();
  view_.Put_Side_Pane(0);
}

// Changes the state without drawing the input line; Key holds the lock and redraws afterwards.
// Cursor counts from 1 and may stand one past the last character, so the character under it has
// index Cursor - 1.
void Dialog_Editor::Edit(char16_t c) {
  std::u16string& line = state_.Input_Line;
  const auto length = static_cast<int>(line.size());
  if (Is_Control(c)) {
    switch (c) {
      case u'\t':
        Toggle_Side_Pane();
        break;
      case u'\f':
        Clear_And_Redraw();
        break;
      case 127:
        if (line.empty() || state_.Cursor <= 1) {
          Bell();
        } else if (state_.Overwrite) {
          // The character left of the cursor has index Cursor - 2. With "abc" and Cursor 4 that is
          // index 2: overwriting gives "ab ", inserting mode gives "ab", and Cursor becomes 3 in
          // both. Chars_Typed drops only when the line gets shorter.
          line[static_cast<std::size_t>(state_.Cursor - 2)] = u' ';
          --state_.Cursor;
        } else {
          line.erase(static_cast<std::size_t>(state_.Cursor - 2), 1);
          --state_.Cursor;
          --state_.Chars_Typed;
        }
        break;
      default:
        break;
    }
    return;
  }
  // Digits never; of the other non-letters only the signs a sentence needs.
  if (text::Is_Digit(c) || (!text::Is_Letter(c) && !Is_Accepted_Sign(c))) {
    Bell();
    return;
  }
  if (length >= state_.Max_Line_Length) {
    Bell();
    return;
  }
  const auto at = static_cast<std::size_t>(state_.Cursor - 1);
  // At the end of the line a sign is appended in both modes, as there is nothing to overwrite.
  // Inside "abc" with Cursor 2, an x gives "axc" when overwriting and "axbc" when inserting;
  // Cursor moves to 3 either way.
  if (state_.Cursor == length + 1) {
    line.push_back(c);
    ++state_.Chars_Typed;
  } else if (state_.Overwrite) {
    line[at] = c;
  } else {
    line.insert(at, 1, c);
    ++state_.Chars_Typed;
  }
  ++state_.Cursor;
}

void Dialog_Editor::Key(char16_t c) {
  if (c == u'\n' || c == u'\r') {
    // Send_Line may wait for a retraining and for two queries, so it runs before the lock is taken
    // and the clock can go on drawing meanwhile. Draw_Sent needs the lock held.
    const bool answered = requests_.Send_Line();
    const Hold hold(lock_);
    requests_.Draw_Sent(answered);
    Final_Redraw();
    return;
  }
  const Hold hold(lock_);
  Edit(c);
  Final_Redraw();
}

void Dialog_Editor::Scroll_Redraw() {
  view_.Draw_Frame(dialog_view::DIALOG);
  view_.Put_Dialog_Pane();
  view_.Put_Input_Text();
  view_.Put_Cursor();
}

void Dialog_Editor::Side_Redraw() {
  view_.Draw_Frame(dialog_view::SIDE_PANE);
  view_.Put_Side_Pane(view_.Side_Top());
  view_.Put_Input_Text();
  view_.Put_Cursor();
}

void Dialog_Editor::Key_Down() {
  const Hold hold(lock_);
  if (state_.Dialog_Top < state_.Lines_Count)
    ++state_.Dialog_Top;
  else
    Bell();
  Scroll_Redraw();
}

void Dialog_Editor::Key_Up() {
  const Hold hold(lock_);
  if (state_.Dialog_Top > 0)
    --state_.Dialog_Top;
  else
    Bell();
  Scroll_Redraw();
}

void Dialog_Editor::Key_Page_Down() {
  const Hold hold(lock_);
  const int height = view_.Window_Of(dialog_view::SIDE_PANE).Window.Height;
  const std::int32_t count = view_.Side_Count();
  // A reference, so assigning to it moves the side pane's own position, which Side_Redraw reads
  // back through Side_Top.
  std::int32_t& top = view_.Side_Top();
  if (top < count) {
    // Moves half a window plus one line, but not past the count. With height 20 and 100 entries,
    // top goes from 0 to 11, and from 95 to 100; the next press beeps.
    top = std::min(top + height / 2 + 1, count);
  } else {
    top = count;
    Bell();
  }
  Side_Redraw();
}

void Dialog_Editor::Key_Page_Up() {
  const Hold hold(lock_);
  const int height = view_.Window_Of(dialog_view::SIDE_PANE).Window.Height;
  const std::int32_t count = view_.Side_Count();
  std::int32_t& top = view_.Side_Top();
  // Within this distance of the start the list jumps to its top and beeps; the glossary uses a
  // whole window height, the samples half of one. With height 20, top 30 goes to 21 in either
  // list, while top 15 goes to 0 in the glossary and to 6 in the samples.
  const int floor = state_.Show_Glossary ? height : height / 2;
  if (floor >= top) {
    top = 0;
    Bell();
  } else {
    top = std::min(top - (height / 2 - 1), count);
  }
  Side_Redraw();
}

void Dialog_Editor::Key_Left() {
  if (state_.Input_Line.empty()) return;
  const Hold hold(lock_);
  if (state_.Cursor <= 1) {
    Bell();
  } else {
    --state_.Cursor;
    view_.Redraw_Input_Line();
  }
}

void Dialog_Editor::Key_Right() {
  if (state_.Input_Line.empty()) return;
  const Hold hold(lock_);
  // The cursor may go one place past the last character, where the next sign is appended; for
  // "abc" the last position is 4.
  if (state_.Cursor >= static_cast<int>(state_.Input_Line.size()) + 1) {
    Bell();
  } else {
    ++state_.Cursor;
    view_.Redraw_Input_Line();
  }
}

void Dialog_Editor::Key_Home() {
  const Hold hold(lock_);
  state_.Cursor = 1;
  view_.Redraw_Input_Line();
}

void Dialog_Editor::Key_End() {
  const Hold hold(lock_);
  state_.Cursor = static_cast<int>(state_.Input_Line.size()) + 1;
  view_.Redraw_Input_Line();
}

void Dialog_Editor::Key_Insert() {
  const Hold hold(lock_);
  state_.Overwrite = !state_.Overwrite;
  view_.Draw_Frame(dialog_view::STATUS_PANEL);
  view_.Put_Status_Panel(true);
  view_.Put_Cursor();
}

void Dialog_Editor::Key_Delete() {
  const Hold hold(lock_);
  std::u16string& line = state_.Input_Line;
  if (line.empty() || state_.Cursor == static_cast<int>(line.size()) + 1) {
    Bell();
  } else {
    // Removes the character under the cursor, which stays where it is: "abc" with Cursor 2 becomes
    // "ac", the cursor now on the c. The overwrite mode makes no difference here.
    line.erase(static_cast<std::size_t>(state_.Cursor - 1), 1);
    --state_.Chars_Typed;
  }
  view_.Draw_Frame(dialog_view::INPUT);
  view_.Draw_Frame(dialog_view::STATUS_PANEL);
  view_.Put_Status_Panel(true);
  view_.Put_Input_Text();
  view_.Put_Cursor();
}

void Dialog_Editor::Escape_Pending(bool pending) {
  // The flag is stored before anything is drawn, since the view has its own link to the same flag
  // in the center.
  links_.Set_Escape(pending);
  const Hold hold(lock_);
  const errors::Mode_Type mode = links_.Mode();
  if (mode == errors::Mode_Type::QUIT_MODE || mode == errors::Mode_Type::DIALOG_MODE) view_.Put_Escape_Text();
  view_.Redraw_Input_Line();
}

// Takes no lock here, because Answer_Again asks the network first and takes the lock itself for
// the drawing.
void Dialog_Editor::Answer() { requests_.Answer_Again(); }

void Dialog_Editor::Tick(std::chrono::system_clock::time_point now) {
  const Hold hold(lock_);
  view_.Put_Clock(now);
}

Clock_Tasking::Clock_Tasking(std::chrono::milliseconds tick, std::function<void()> on_tick,
                             std::function<void()> on_halt)
    : tick_(tick), on_tick_(std::move(on_tick)), on_halt_(std::move(on_halt)) {
  task_.Start([this] { Body(); });
}

void Clock_Tasking::Body() {
  for (;;) {
    // Only a running clock waits with a time limit, and an empty result means that the limit ran
    // out, which is the tick. A paused clock therefore just waits for its next entry.
    const auto served = task_.Accept({Entry::Halt, Entry::Pause, Entry::Run},
                                     running_ ? std::optional<task::Time_Span>(tick_) : std::nullopt);
    if (!served) {
      try {
        on_tick_();
      } catch (const std::exception&) {
        // A clock that cannot be drawn waits for the next tick.
      }
      continue;
    }
    if (*served == Entry::Halt) return;
  }
}

Deamon_Network::Deamon_Network(std::chrono::milliseconds self_talk, std::function<bool()> should_talk,
                               std::function<void()> answer)
    : self_talk_(self_talk), should_talk_(std::move(should_talk)), answer_(std::move(answer)) {
  task_.Start([this] { Body(); });
}

// Pairs the second answer with the question and the question with the first answer. The caller's
// samples are filled only while the call is served, so they count only when the status is SERVED.
task::Call_Status Deamon_Network::Update(const Vector& answer_2, const Vector& question, const Vector& answer_1,
                                         dialog_request::Samples_Set& samples,
                                         std::optional<task::Time_Span> limit) {
  return task_.Call(
      Entry::Update,
      [&] {
        samples_ = {{answer_2, question}, {question, answer_1}};
        samples = samples_;
      },
      limit);
}

void Deamon_Network::Body() {
  for (;;) {
    // A served Update starts the wait afresh, so self-talk comes only after a full self_talk_ span
    // without an exchange. While answer_ runs no entry is accepted, and an Update made then waits
    // up to its limit.
    const auto served = task_.Accept({Entry::Update, Entry::Halt}, self_talk_);
    if (served && *served == Entry::Halt) return;
    if (!served && should_talk_()) answer_();
  }
}

Retraining::Retraining(dialog_request::Dialog_Network& network) : network_(network) {
  task_.Start([this] { Body(); });
}

Retraining::~Retraining() { Stop(); }

// Returns once the samples are handed over, not when they are learnt. running_ is set inside the
// call, so it is already true when Learn returns.
void Retraining::Learn(dialog_request::Samples_Set samples) {
  task_.Call(Entry::Learn, [&] {
    samples_ = std::move(samples);
    running_.store(true);
  });
}

// The empty call can be accepted only when Body is back at its Accept, that is, after a training
// under way has ended and noted any failure.
void Retraining::Wait() { task_.Call(Entry::Wait, [] {}); }

void Retraining::Body() {
  for (;;) {
    if (task_.Accept({Entry::Learn, Entry::Wait}) != Entry::Learn) continue;
    try {
      network_.Retrain(samples_, stop_);
    } catch (const dialog_request::Storage_Failure& error) {
      const std::lock_guard lock(failure_mutex_);
      failure_ = dialog_request::Failure_Text(error);
    } catch (const std::exception&) {
      // The next answers come from the weights as they were.
    }
    running_.store(false);
  }
}

// Moves the failure out, so it is reported once. The mutex is needed because Body writes it on the
// retraining's thread.
std::optional<std::u16string> Retraining::Take_Failure() {
  const std::lock_guard lock(failure_mutex_);
  return std::exchange(failure_, std::nullopt);
}

namespace {

std::array<window::Window_Record*, 8> Dialog_Windows(Center_Record& center) {
  std::array<window::Window_Record*, 8> windows{};
  // Screen frames count from 1 and the array from 0: index 0 holds frame 1, index 7 frame 8. The
  // pointers lead into the center, which must outlive the editor.
  for (int i = 0; i < 8; ++i) windows[static_cast<std::size_t>(i)] = &center.Screen_Frame(i + 1).Window;
  return windows;
}

dialog_view::View_Links Links_To(Center_Record& center) {
  dialog_view::View_Links links;
  links.Samples_File = [&center] { return center.Samples_File; };
  links.Escape = [&center] { return center.Escape.load(); };
  return links;
}

}  // namespace

Dialog_Proc::Dialog_Proc(Center_Record& center, Dialog_Settings settings,
                         std::unique_ptr<dialog_request::Dialog_Network> network)
    : Mode_Task(center, "Dialog halted"),
      settings_(settings),
      network_(network ? std::move(network)
                       : dialog_request::Hander_Network(cyborg::Hander(), settings.Retrain_Epochs)),
      editor_(center.Layer(), Dialog_Windows(center), center.Screen_Lines(), center.Screen_Columns(), *network_,
              dialog_request::Answer_Slots{&center.Answer_1, &center.Response_Lines, &center.Answer_2,
                                           &center.Internal_Lines},
              Links_To(center),
              Editor_Links{[&center] { return center.Mode.load(); },
                           [&center](bool pending) { center.Escape.store(pending); }},
              [this](const Vector& answer_2, const Vector& question,
                     const Vector& answer_1) -> std::optional<dialog_request::Samples_Set> {
                dialog_request::Samples_Set samples;
                // When the deamon does not take the exchange within the limit, the empty result
                // makes Exchange skip the retraining; the answers are shown all the same.
                if (deamon_.Update(answer_2, question, answer_1, samples, settings_.Update_Limit) !=
                    task::Call_Status::SERVED)
                  return std::nullopt;
                return samples;
              },
              dialog_request::Learning{
                  [this](dialog_request::Samples_Set samples) { retraining_.Learn(std::move(samples)); },
                  [this] { retraining_.Wait(); }, [this] { return retraining_.Take_Failure(); }}),
      clock_(
          settings.Clock_Tick,
          [this] {
            // The tick comes on the clock's own thread, so the mode is checked each time to keep
            // the clock from drawing over another mode's screen.
            if (Center().Mode.load() == errors::Mode_Type::DIALOG_MODE)
              editor_.Tick(std::chrono::system_clock::now());
          },
          [this] {
            const task::Seize lock(Center().Console_Lock);
            Put_Line("Clocking halted");
          }),
      deamon_(
          settings.Self_Talk, [this] { return editor_.Requests().Deamon_Armed() && !inhibited_.load(); },
          [this] { Answer(settings_.Answer_Limit); }),
      retraining_(*network_) {
  // Comes last, once the editor, clock, deamon and retraining that the mode's handlers use have
  // been built.
  Launch();
}

Dialog_Proc::~Dialog_Proc() { Close(); }

task::Call_Status Dialog_Proc::Answer(std::optional<task::Time_Span> limit) {
  return Call_Own(1, [this] { editor_.Answer(); }, limit);
}

void Dialog_Proc::On_Start(std::u16string_view input) {
  // A dialog already running is only redrawn; the input is then not sent.
  if (running_) {
    editor_.Restart();
    return;
  }
  running_ = true;
  editor_.Start(input);
  clock_.Run();
}

void Dialog_Proc::On_Resume() {
  inhibited_.store(false);
  running_ = true;
  editor_.Resume();
  clock_.Run();
}

bool Dialog_Proc::On_Suspend() {
  // Self-talk is barred before the clock is paused, so the deamon starts no new answer while the
  // dialog is leaving the screen.
  inhibited_.store(true);
  clock_.Pause();
  running_ = false;
  return true;
}

void Dialog_Proc::On_Halt() {
  clock_.Halt();
  deamon_.Halt();
  // Stop goes before Wait: a training told to stop ends with an epoch, while Wait alone would last
  // until all its epochs were done.
  retraining_.Stop();
  retraining_.Wait();
}

std::unique_ptr<mode_task::Mode_Task> Make_Dialog(Center_Record& center, Dialog_Settings settings,
                                                  std::unique_ptr<dialog_request::Dialog_Network> network) {
  return std::make_unique<Dialog_Proc>(center, settings, std::move(network));
}

}  // namespace vx::center::dialog_task
