/*
 * Keeps the state of the organizer's screen and trees and takes each typed character through Key,
 * which calls Enter or Edit, redraws the line and turns exceptions into a bell and a message.
 * Draw_Screen wipes the screen and forgets what the trees showed, so its callers show the trees
 * and the prompt again afterwards. Show records what it draws, which lets Redraw_Screen repeat it.
 * Save_Trees compares change counters with those of the last save to find what has to be written.
 */
#include "modes/organizer/organizer_work.hpp"

#include <algorithm>
#include <cstring>

#include "center/line_output.hpp"
#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/text.hpp"
#include "core/errors.hpp"
#include "engine/object_view.hpp"
#include "engine/objects_file.hpp"
#include "engine/organizer_screen.hpp"
#include "language/coding.hpp"
#include "language/cyborg.hpp"

namespace vx::center::organizer {

using ansi_console::Color_Type;

namespace {

// Asks the network twice: the sentence gives the first answer, and the raw output of that pass,
// fed back as input, gives the second.
std::pair<std::u16string, std::u16string> Ask_Program_Network(std::u16string_view sentence) {
  auto& hander = cyborg::Hander();
  neural::Neural& network = hander.Neural_Retrain;
  lexics::Glossary_Record& glossary = hander.Words_Glossary;
  neural::Vector input(static_cast<std::size_t>(network.Settings().Num_Inputs), 0.0L);
  neural::Vector output(static_cast<std::size_t>(network.Settings().Num_Outputs), 0.0L);
  hander::Encode_Text(input, sentence, glossary);
  network.Request(&input, &output);
  // Decoded now, because the second request writes into the same output vector.
  std::u16string first = lexics::Decode_Output(output, glossary);
  // The answer goes back in as the next question: both layers have one size.
  input = output;
  // Should the layers differ in size, this cuts the input or fills it with zeros to what the
  // network takes.
  input.resize(static_cast<std::size_t>(network.Settings().Num_Inputs), 0.0L);
  std::fill(output.begin(), output.end(), 0.0L);
  network.Request(&input, &output);
  return {std::move(first), lexics::Decode_Output(output, glossary)};
}

}  // namespace

// Fills the links left empty with working defaults. Search_Done is the exception: it may stay
// empty, and Say_No_Path tests for that.
Organizer_Work::Organizer_Work(Organizer_Fields fields, Organizer_Links links)
    : fields_(fields),
      links_(std::move(links)),
      columns_(fields.User_Terminal.Layout().Columns()),
      line_width_(fields.User_Terminal.Layout().Line_Width()),
      input_line_(static_cast<std::size_t>(line_width_), u' '),
      // The trees as they stand are those of their files.
      user_saved_changes_(fields.User_Terminal.Changes),
      ai_saved_changes_(fields.AI_Terminal.Changes) {
  // This lambda and the next capture this object's address, so the object must stay where it was
  // built.
  if (!links_.Draw_Screen) links_.Draw_Screen = [this] { engine::Draw_Screen(Windows()); };
  if (!links_.Show_Object)
    links_.Show_Object = [this](const classe::Object_Access& object, const Window_Type& window, int line) {
      return engine::Show_Object(Windows(), object, window, line);
    };
  if (!links_.Ask_Network) links_.Ask_Network = Ask_Program_Network;
  if (!links_.Found_Path) links_.Found_Path = [] { return classe::Abstracted_Vectors(); };
  if (!links_.Clear_Found_Path) links_.Clear_Found_Path = [] {};
}

Line_State Organizer_Work::State() const {
  if (goal_entry_ && path_shown_) return Line_State::BOTH;
  if (goal_entry_) return Line_State::GOAL_ENTRY;
  if (path_shown_) return Line_State::PATH_SHOWN;
  return Line_State::NORMAL;
}

// Gives the terminal that typed lines act on. With a path shown, as during goal entry, that is the
// goal terminal, so commands leave the user's tree alone.
engine::Terminal_Record& Organizer_Work::Working_Terminal() {
  if (State() == Line_State::NORMAL || !goal_terminal_) return fields_.User_Terminal;
  return *goal_terminal_;
}

void Organizer_Work::Draw_Screen() {
  // Cleared before drawing: if drawing fails halfway, the next Redraw_Line still draws the whole
  // command line.
  line_intact_ = false;
  tree_shows_.clear();
  links_.Draw_Screen();
  // The screen's frames blank the message that is kept for the user.
  if (!message_.empty()) Show_Output(u"");
}

// Shows an object from Line on and returns the line that the next show in this window goes on
// from. The window's address is kept for Redraw_Screen, so it must stay valid.
int Organizer_Work::Show(const classe::Object_Access& object, const Window_Type& window, int line) {
  // A show below the window's last line leaves nothing to show again; one
  // from the same line covers the one before.
  if (line < static_cast<long>(window.Height)) {
    std::erase_if(tree_shows_, [&](const Shown_Object& s) { return s.Window == &window && s.Line == line; });
    tree_shows_.push_back({object, &window, line});
  }
  return links_.Show_Object(object, window, line);
}

// The second window always gets the AI's own object, whichever terminal is passed in.
void Organizer_Work::Show_Trees(const engine::Terminal_Record& terminal) {
  if (terminal.Current) user_tree_line_ = Show(terminal.Current, Windows().User_Tree_Window, user_tree_line_);
  if (fields_.AI_Terminal.Current)
    ai_tree_line_ = Show(fields_.AI_Terminal.Current, Windows().AI_Tree_Window, ai_tree_line_);
}

void Organizer_Work::Show_Trees_From_Top(const engine::Terminal_Record& terminal) {
  user_tree_line_ = 0;
  ai_tree_line_ = 0;
  Show_Trees(terminal);
}

// Lays the line out as a prompt of 16 cells from column 1, a separator at 17 and the typed text at
// 20. What was drawn is remembered, so that Redraw_Line can compare against it.
void Organizer_Work::Put_Prompt(std::u16string_view prompt, std::u16string_view separator, bool typed) {
  const Window_Type& window = Windows().Command_Window;
  line_intact_ = false;
  Console().Draw_Window(window);
  Console().Put_Text(window, 1, 1, Color_Type::MAGENTA, prompt);
  Console().Put_Text(window, 1, 17, Color_Type::WHITE, separator);
  // Stays empty when the typed text is not drawn; a later edit then finds that text missing and
  // writes it.
  shown_typed_.clear();
  if (typed) {
    shown_typed_ = Typed();
    Console().Put_Text(window, 1, 20, Color_Type::WHITE, shown_typed_);
  }
  shown_prompt_ = prompt;
  shown_separator_ = separator;
  // Set last, so a drawing that throws leaves the line marked as damaged.
  line_intact_ = true;
}

void Organizer_Work::Start_Screen(bool first) {
  const console::Output_Batch batch;
  const auto& layer = Windows().The_Window();
  const int lines = fields_.User_Terminal.Layout().Lines();
  layer.Initialize(fields_.Mode_Box, lines / 2 - 1, columns_ / 2 - 20, 3, 40, Color_Type::CYAN, Color_Type::WHITE);
  layer.Draw(fields_.Mode_Box);
  layer.Put_Text(fields_.Mode_Box, 1, 13, Color_Type::WHITE, u"Organizer mode");
  Draw_Screen();
  user_tree_line_ = 0;
  ai_tree_line_ = 0;
  if (first) {
    // The first screen says where a tree is missing.
    if (fields_.User_Terminal.Current)
      user_tree_line_ = Show(fields_.User_Terminal.Current, Windows().User_Tree_Window, user_tree_line_);
    else
      Console().Put_Text(Windows().User_Tree_Window, 1, 1, Color_Type::WHITE, u"Obj_Cur = null");
    if (fields_.AI_Terminal.Current)
      ai_tree_line_ = Show(fields_.AI_Terminal.Current, Windows().AI_Tree_Window, ai_tree_line_);
    else
      Console().Put_Text(Windows().AI_Tree_Window, 1, 1, Color_Type::WHITE, u"Obj_Cur = null");
    fields_.Prompt_Text = u"Subject";
    // Padded to 16, the prompt reaches exactly to the separator at column 17.
    fields_.Prompt_Text.resize(16, u' ');
    Put_Prompt(fields_.Prompt_Text, u" : ", false);
    return;
  }
  Show_Trees(fields_.User_Terminal);
  // Prompt_Text keeps its value here. If it is not "Subject", Redraw_Line sees the difference at a
  // later key and puts the kept prompt back.
  Put_Prompt(u"Subject", u" : ", false);
}

void Organizer_Work::Resume_Screen() {
  const console::Output_Batch batch;
  Draw_Screen();
  user_tree_line_ = 0;
  ai_tree_line_ = 0;
  // The user's object in both tree windows, as the mode has always shown it.
  if (const auto& current = fields_.User_Terminal.Current) {
    user_tree_line_ = Show(current, Windows().User_Tree_Window, 0);
    ai_tree_line_ = Show(current, Windows().AI_Tree_Window, 0);
  }
  Put_Prompt(u"Subject", u" : ", false);
}

void Organizer_Work::Redraw_Screen() {
  const console::Output_Batch batch;
  // A copy is needed: Draw_Screen empties the list, and each Show below fills it again.
  const std::vector<Shown_Object> shows = tree_shows_;
  ansi_console::Clear_Screen();
  Draw_Screen();
  for (const Shown_Object& shown : shows) Show(shown.Object, *shown.Window, shown.Line);
  Redraw_Line();
}

void Organizer_Work::Show_Error(std::u16string_view message) {
  user_tree_line_ = 0;
  ai_tree_line_ = 0;
  // The error text lies over the main window until the next Enter draws the screen afresh.
  redraw_pending_ = true;
  Console().Put_Text(Windows().Main_Window, 1, (columns_ - 2) / 2 - 12, Color_Type::WHITE, Error_Message);
  Show_Message(message);
  Redraw_Line();
}

// Cuts the text into at most two rows of half the screen less 4 cells, 36 on 80 columns and never
// under 1. The rows point into Shown, which the caller must keep alive.
std::vector<std::u16string_view> Organizer_Work::Answer_Rows(std::u16string_view shown) const {
  std::vector<std::u16string_view> rows = Split_Visible_Rows(shown, std::max(1, columns_ / 2 - 4));
  if (rows.size() > 2) rows.resize(2);
  return rows;
}

// The message is stored as well as shown, so Draw_Screen can put it back until Enter clears it.
void Organizer_Work::Show_Message(std::u16string_view line) {
  message_ = line;
  Show_Output(u"");
}

// Fills two rows, the answer first. An answer of one row leaves room for the message's first row;
// an answer of two hides the message, which is still kept.
void Organizer_Work::Show_Output(std::u16string_view answer) {
  const Window_Type& window = Windows().Output_Window;
  const std::u16string shown_answer = console::Shown_Text(answer, console::Colours_Type::SHOWN);
  const std::u16string shown_message = console::Shown_Text(message_, console::Colours_Type::SHOWN);
  // The message takes the lines the answer leaves.
  std::vector<std::u16string_view> rows = Answer_Rows(shown_answer);
  for (const std::u16string_view row : Answer_Rows(shown_message)) {
    if (rows.size() < 2) rows.push_back(row);
  }
  Console().Draw_Window(window);
  if (rows.empty()) Console().Put_Text(window, 1, 1, Color_Type::WHITE, u"");
  for (std::size_t i = 0; i < rows.size(); ++i)
    Console().Put_Text(window, static_cast<int>(i) + 1, 1, Color_Type::WHITE, rows[i]);
}

std::optional<Goal_Request> Organizer_Work::Key(char16_t c) {
  const console::Output_Batch batch;
  // Both goal flags set: no line works; the key is taken and dropped.
  if (State() == Line_State::BOTH) return std::nullopt;
  try {
    if (c == u'\n' || c == u'\r') {
      auto request = Enter();
      Redraw_Line();
      return request;
    }
    Edit(c);
    // Blanks, backspace and everything from "!" up, Delete included, change only the typed text.
    // Other control keys may have drawn over the line, so they get a full redraw.
    const bool edit = c == u' ' || c == u'\b' || c >= u'!';
    Redraw_Line(edit);
    return std::nullopt;
  } catch (const std::exception& error) {
    if (c == u'\n' || c == u'\r') {
      // Kept, the failed line would run on into the next command typed.
      std::fill(input_line_.begin(), input_line_.end(), u' ');
      input_count_ = 0;
      sentence_.clear();
    }
    Report_Failure(error);
    return std::nullopt;
  }
}

// Rings before drawing, so the user is told even when the message cannot be shown.
void Organizer_Work::Report_Failure(const std::exception& error) {
  ansi_console::Beep();
  try {
    Show_Error(Failure_Message(error));
  } catch (const std::exception&) {
    // The screen itself refuses: the bell has said it.
  }
}

// Saves both trees and returns a text for each one that could not be kept; one failure does not
// stop the other tree. With changed_only, a tree whose counter equals the one last saved is passed
// over.
std::vector<std::string> Organizer_Work::Save_Trees(bool changed_only) {
  std::vector<std::string> failures;
  struct Tree {
    engine::Terminal_Record& terminal;
    const std::string& file;
    std::uint64_t& saved_changes;
  };
  // The entries hold references, so setting saved_changes or Keeping below changes the members
  // themselves.
  const Tree trees[] = {{fields_.User_Terminal, fields_.User_Objects_File, user_saved_changes_},
                        {fields_.AI_Terminal, fields_.AI_Objects_File, ai_saved_changes_}};
  for (const Tree& tree : trees) {
    // An empty tree leaves the file as it is.
    if (!tree.terminal.Root) continue;
    if (changed_only && tree.terminal.Changes == tree.saved_changes) continue;
    // What stays unsaved is said, at each leaving and at the halt.
    if (tree.terminal.Keeping == engine::Objects_Keeping::READ_ONLY) {
      failures.push_back(tree.file + " : " + std::string(Read_Only_Reason));
      continue;
    }
    // A held file is refused only when saving on leaving or at the halt; a save without
    // changed_only writes it and marks it SAVED.
    if (tree.terminal.Keeping == engine::Objects_Keeping::HELD && changed_only) {
      failures.push_back(tree.file + " : " + std::string(Held_Reason));
      continue;
    }
    try {
      engine::Save_Objects(tree.terminal.Root, tree.file);
      // Reached only if the save did not throw, so a failed tree still counts as changed and is
      // tried again next time.
      tree.saved_changes = tree.terminal.Changes;
      // Saved on purpose: from now on the file follows the tree.
      tree.terminal.Keeping = engine::Objects_Keeping::SAVED;
    } catch (const errors::Io_Error& error) {
      // The system's reason alone: the file is named already.
      failures.push_back(tree.file + " : " +
                         (error.Error_Number() != 0 ? std::strerror(error.Error_Number()) : error.what()));
    } catch (const std::exception& error) {
      failures.push_back(tree.file + " : " + error.what());
    }
  }
  return failures;
}

// Belongs after the last Save_Trees, as On_Halt does it: the locks are given up here.
void Organizer_Work::Release_Files() {
  fields_.User_Terminal.File_Lock.reset();
  fields_.AI_Terminal.File_Lock.reset();
}

// Builds the text shown for a failure: "engine: no room" becomes Error_Message followed by " : no
// room". An empty cause leaves Error_Message alone.
std::u16string Failure_Message(const std::exception& error) {
  std::string_view cause = error.what();
  // The unit a cause comes from means nothing to the user.
  for (const std::string_view unit : {"engine: ", "organizer: "})
    if (cause.starts_with(unit)) cause.remove_prefix(unit.size());
  std::u16string message(Error_Message);
  if (!cause.empty()) message += u" : " + text::Widen(cause);
  return message;
}

// Tells whether the first word is "list" in any mix of cases. "  LIST all" is one, "lists" is not,
// having five letters, and neither is a blank line.
bool Is_List_Line(std::u16string_view line) {
  const auto first = line.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return false;
  line.remove_prefix(first);
  const auto end = line.find(u' ');
  // If no blank follows, End is npos and the word runs to the end of the line.
  const std::u16string_view word = line.substr(0, end);
  if (word.size() != 4) return false;
  static constexpr std::u16string_view list = u"list";
  for (std::size_t i = 0; i < 4; ++i) {
    char16_t c = word[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != list[i]) return false;
  }
  return true;
}

}  // namespace vx::center::organizer
