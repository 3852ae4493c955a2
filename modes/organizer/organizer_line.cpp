/*
 * Edits the organizer's command line and runs it. Edit keeps the typed characters twice: in
 * input_line_, a fixed buffer padded with blanks whose used length is input_count_, and in
 * sentence_, which is what the network is asked. Enter gives the line to the working terminal and,
 * outside goal entry, to the AI's as well; a line refused as a sentence goes to the network
 * instead. Redraw_Line then brings the screen up to date, rewriting just the changed cells where
 * it can.
 */
#include "modes/organizer/organizer_work.hpp"

#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "engine/intell.hpp"
#include "engine/objects_file.hpp"

namespace vx::center::organizer {

using ansi_console::Color_Type;

namespace {

inline constexpr char16_t Ctrl_A = 1;
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Ctrl_L = 12;
inline constexpr char16_t Ctrl_N = 14;
inline constexpr char16_t Ctrl_P = 16;
inline constexpr char16_t Delete = 127;

// Appends Line, dropping the oldest once Capacity lines are kept.
void Append_Bounded(std::vector<std::u16string>& lines, const std::u16string& line, std::size_t capacity) {
  // With capacity 0 the loop below would stay true for an empty list and erase from nothing.
  if (capacity == 0) return;
  while (lines.size() >= capacity) lines.erase(lines.begin());
  lines.push_back(line);
}

// A message as the system gives it (UTF-8, or bytes of another file name).
std::u16string Wide(const std::string& message) {
  try {
    return text::From_Utf8(message);
  } catch (const errors::Data_Error&) {
    return text::Widen(message);
  }
}

}  // namespace

void Organizer_Work::Edit(char16_t c) {
  const int limit = Line_Limit();
  // The sentence is measured in visible length, the input line in characters, so one can be full
  // before the other.
  const auto sentence_room = [&] { return windows_console::Visible_Length(sentence_) < limit; };
  if (c == u' ') {
    // A full line takes no more blanks, silently.
    if (input_count_ < limit) input_line_[static_cast<std::size_t>(input_count_++)] = u' ';
    if (sentence_room()) sentence_.push_back(u' ');
  } else if ((c >= u'!' && c <= u'~') || c > Delete) {
    if (input_count_ < limit)
      input_line_[static_cast<std::size_t>(input_count_++)] = c;
    else
      ansi_console::Beep();
    if (sentence_room())
      sentence_.push_back(c);
    else
      ansi_console::Beep();
  } else if (c == Delete) {
    if (input_count_ < 1) {
      ansi_console::Beep();
    } else {
      // Blanking the cell keeps the rule that everything from input_count_ on is a blank.
      input_line_[static_cast<std::size_t>(--input_count_)] = u' ';
    }
    if (windows_console::Visible_Length(sentence_) != 0) sentence_.pop_back();
  } else if (c == Backspace) {
    if (input_count_ > 0) input_line_[static_cast<std::size_t>(--input_count_)] = u' ';
  } else if (c == Ctrl_A) {
    // Saving works in the normal state alone; during goal entry or with a path shown the key does
    // nothing.
    if (State() == Line_State::NORMAL) Save_Key();
  } else if (c == Ctrl_L) {
    Draw_Screen();
    user_tree_line_ = 0;
    ai_tree_line_ = 0;
    if (const auto& current = Working_Terminal().Current) {
      user_tree_line_ = Show(current, Windows().User_Tree_Window, user_tree_line_);
      ai_tree_line_ = Show(current, Windows().AI_Tree_Window, ai_tree_line_);
    }
  } else if (c == Ctrl_N) {
    Page(+1);
  } else if (c == Ctrl_P) {
    Page(-1);
  }
}

// Logs both terminals and then saves both trees. A failed log costs a bell but still ends in the
// saved message; of several save failures the first is shown.
void Organizer_Work::Save_Key() {
  bool logged = true;
  try {
    engine::Log_Command(fields_.User_Terminal);
    engine::Log_Command(fields_.AI_Terminal);
  } catch (const std::exception&) {
    // The listing only traces the lines: the trees are saved all the same.
    logged = false;
  }
  const auto failures = Save_Trees();
  if (!logged || !failures.empty()) ansi_console::Beep();
  if (failures.empty())
    Show_Message(Saved_Message);
  else
    Show_Save_Failure(failures.front());
}

void Organizer_Work::Show_Save_Failure(const std::string& failure) {
  Show_Message(Wide("Organizer : cannot save " + failure));
}

void Organizer_Work::Page(int step) {
  engine::Terminal_Record& working = Working_Terminal();
  engine::Terminal_Record& ai = fields_.AI_Terminal;
  // Already at the first page: no bell, as nothing was wrong with the line.
  if (step < 0 && working.List_Start < 1) return;
  // Only a listing pages: any other line run again would act twice.
  const auto lists = [](const engine::Terminal_Record& t) {
    return t.Line_Count > 0 && !t.Expressions.empty() && Is_List_Line(t.Expressions.back());
  };
  if (!lists(working)) {
    ansi_console::Beep();
    return;
  }
  working.List_Start += step;
  engine::Execute_Command(working, Windows().User_View_Window, fields_.Prompt_Text);
  // The AI's last line is tested on its own, because goal lines are not appended to its terminal
  // and the two can differ. Its start must not go below 0 either.
  if (&working != &ai && lists(ai) && ai.List_Start + step >= 0) {
    ai.List_Start += step;
    engine::Execute_Command(ai, Windows().AI_View_Window, fields_.Prompt_Text);
  }
}

namespace {

// Text whose every character takes one cell.
bool Narrow(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 0xFF) return false;
  return true;
}

// A prompt padded with blanks shows as the one without them.
std::u16string_view Shown_Part(std::u16string_view prompt) {
  while (!prompt.empty() && prompt.back() == u' ') prompt.remove_suffix(1);
  return prompt;
}

}  // namespace

// Rewrites the line from the first character that differs. From "lis" to "list" three characters
// agree, so "t" alone goes to column 23. The short way needs an edit, an undamaged line, the same
// prompt and separator, and text of one-cell characters, since an index is used as a column;
// otherwise Put_Prompt draws it all.
void Organizer_Work::Redraw_Line(bool edit) {
  const bool goal = State() == Line_State::GOAL_ENTRY;
  const std::u16string_view prompt = goal ? u"Goal object" : std::u16string_view(fields_.Prompt_Text);
  const std::u16string typed = Typed();
  if (!edit || !line_intact_ || Shown_Part(prompt) != Shown_Part(shown_prompt_) || shown_separator_ != u" : " ||
      !Narrow(typed) || !Narrow(shown_typed_)) {
    Put_Prompt(prompt, u" : ", true);
    return;
  }
  std::size_t same = 0;
  while (same < typed.size() && same < shown_typed_.size() && typed[same] == shown_typed_[same]) ++same;
  std::u16string changed = typed.substr(same);
  // A shorter line needs blanks over its old tail: from "list ab" to "list a" one blank goes to
  // column 26.
  if (shown_typed_.size() > typed.size()) changed.append(shown_typed_.size() - typed.size(), u' ');
  const Window_Type& window = Windows().Command_Window;
  // Column 20 is where Put_Prompt starts the typed text; both must change together.
  const int column = 20 + static_cast<int>(same);
  if (!changed.empty()) Console().Put_Text(window, 1, column, Color_Type::WHITE, changed);
  // The cursor waits after the typed text.
  if (typed.size() < shown_typed_.size() || changed.empty())
    Console().Put_Text(window, 1, 20 + static_cast<int>(typed.size()), Color_Type::WHITE, u"");
  shown_typed_ = typed;
}

void Organizer_Work::Append_Center_History() {
  // One capacity for both lists, and one entry added to each, keeps a prompt in step with its
  // line.
  const auto capacity = static_cast<std::size_t>(fields_.User_Terminal.Layout().Max_History() + 1);
  Append_Bounded(fields_.Center_Expressions, input_line_, capacity);
  Append_Bounded(fields_.Center_Prompts, fields_.Prompt_Text, capacity);
}

// Runs the typed line and returns a request when it made a goal. A failure other than Is_Word
// leaves through Key, which clears the line there.
std::optional<Goal_Request> Organizer_Work::Enter() {
  const bool goal = State() == Line_State::GOAL_ENTRY;
  engine::Terminal_Record& working = Working_Terminal();
  engine::Terminal_Record& ai = fields_.AI_Terminal;
  // A message is kept until the next command, which this is.
  message_.clear();
  // Left by a goal request, a refused sentence or an error, whose text stays on the screen until
  // this command.
  if (redraw_pending_) {
    Draw_Screen();
    redraw_pending_ = false;
  }
  user_tree_line_ = 0;
  ai_tree_line_ = 0;
  std::optional<Goal_Request> request;
  if (input_count_ < 1) {
    Show_Trees(working);
  } else {
    // Appended before the run, since Execute_Command is handed the terminal and not the line.
    engine::Append_Command(working, fields_.Prompt_Text, input_line_);
    if (!goal) engine::Append_Command(ai, fields_.Prompt_Text, input_line_);
    // What the line makes, for the goal test: a new last child of Current.
    const classe::Object_Access parent = working.Current;
    // Counted before the run: if Current had 2 children and has 3 afterwards, the third is what
    // the line made.
    const int children = parent ? parent->Children.Length() : 0;
    bool refused = false;
    try {
      // SWITCH, ROOT and SEARCH name the new current object: it becomes the prompt.
      engine::Execute_Command(working, Windows().User_View_Window, fields_.Prompt_Text);
      if (!goal) engine::Execute_Command(ai, Windows().AI_View_Window, fields_.Prompt_Text);
    } catch (const intell::Is_Word&) {
      refused = true;
      Put_Sentence_Line();
    }
    if (refused) {
      Refuse_Sentence(working);
    } else {
      Show_Trees(working);
      if (!goal) Append_Center_History();
      // Cleared only after Append_Center_History has copied the line.
      std::fill(input_line_.begin(), input_line_.end(), u' ');
      input_count_ = 0;
      // The next listing starts at its first page again.
      working.List_Start = 0;
      ai.List_Start = 0;
      if (goal) {
        // Stays null when the line moved Current or added no child; Goal_Test then makes no
        // request.
        classe::Object_Access made;
        if (parent && working.Current == parent && parent->Children.Length() > children)
          made = parent->Children.Element(parent->Children.Length());
        else if (!parent && working.Root)
          made = working.Root;
        request = Goal_Test(made);
      }
    }
  }
  // Not earlier: Refuse_Sentence still asks the network with it.
  sentence_.clear();
  Show_Answers();
  return request;
}

void Organizer_Work::Put_Sentence_Line() {
  // The interpreter's word on a sentence is a line of standard output, not
  // a result: it goes where the sentence was typed, which the command line
  // drawn again after Enter covers, never into a window that shows results.
  const Window_Type& window = Windows().Command_Window;
  ansi_console::Set_Cursor_Position(window.Line + 1, window.Column + 1);
  Put_Line(text::To_Utf8(Sentence_Message));
  // Makes the next Redraw_Line draw the whole line, which covers this text.
  line_intact_ = false;
}

void Organizer_Work::Refuse_Sentence(engine::Terminal_Record& working) {
  // Emptied before the question, so that a network that throws leaves no old answer to be shown.
  answer_1_.clear();
  answer_2_.clear();
  auto answers = links_.Ask_Network(sentence_);
  answer_1_ = std::move(answers.first);
  answer_2_ = std::move(answers.second);
  std::fill(input_line_.begin(), input_line_.end(), u' ');
  input_count_ = 0;
  redraw_pending_ = true;
  Show_Trees(working);
}

// Shows the first answer in the output window, together with any message, and the second in the
// response window. Both are emptied once shown, so an Enter without a new answer blanks the old
// ones.
void Organizer_Work::Show_Answers() {
  Show_Output(answer_1_);
  answer_1_.clear();
  const Window_Type& window = Windows().Response_Window;
  Console().Draw_Window(window);
  // The rows are views into this string, which has to live until they are drawn.
  const std::u16string shown = console::Shown_Text(answer_2_, console::Colours_Type::SHOWN);
  const std::vector<std::u16string_view> rows = Answer_Rows(shown);
  if (rows.empty()) Console().Put_Text(window, 1, 1, Color_Type::WHITE, u"");
  for (std::size_t i = 0; i < rows.size(); ++i)
    Console().Put_Text(window, static_cast<int>(i) + 1, 1, Color_Type::WHITE, rows[i]);
  answer_2_.clear();
}

}  // namespace vx::center::organizer
