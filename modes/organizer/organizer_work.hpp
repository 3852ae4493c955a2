#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classes/classe.hpp"
#include "console/window.hpp"
#include "engine/engine.hpp"

// What the organizer mode does with each key and function key, without a
// thread: the command line on the user's, the AI's and the goal terminal,
// the goal-path keys, the screens of Start and Resume and the saves. The
// organizer thread calls it under its screen lock; tests drive it directly.
namespace vx::center::organizer {

using engine::Window_Type;

// The command line's state, from the two goal flags.
enum class Line_State : std::uint8_t { NORMAL, GOAL_ENTRY, PATH_SHOWN, BOTH };

// What the organizer uses of the rest of the program. Each one left empty
// falls back to a default: the engine's screen and object view, the
// program's network, and a goal path that stays empty.
struct Organizer_Links {
  // The whole organizer screen.
  std::function<void()> Draw_Screen;
  // Object in a tree window from Line on; the next free line.
  std::function<int(const classe::Object_Access&, const Window_Type&, int)> Show_Object;
  // The network's two answers to Sentence: to the sentence, then to its
  // own first answer.
  std::function<std::pair<std::u16string, std::u16string>(std::u16string_view)> Ask_Network;
  // A copy of the goal path last found, and its clearing.
  std::function<classe::Abstracted_Vectors()> Found_Path;
  std::function<void()> Clear_Found_Path;
  // Whether the search asked last is over (no search asked: over).
  std::function<bool()> Search_Done;
};

// The center's data the organizer works on; all must outlive the organizer.
struct Organizer_Fields {
  engine::Terminal_Record& User_Terminal;
  engine::Terminal_Record& AI_Terminal;
  // Every line run in the normal and path-shown states, with its prompt.
  std::vector<std::u16string>& Center_Expressions;
  std::vector<std::u16string>& Center_Prompts;
  // The 16-character prompt given with each line.
  std::u16string& Prompt_Text;
  // The box that announces the mode.
  window::Window_Record& Mode_Box;
  std::string User_Objects_File = "user_objects_file.txt";
  std::string AI_Objects_File = "ai_objects_file.txt";
};

// A search to ask of the goal-path relay, once the screen lock is released.
struct Goal_Request {
  classe::Object_Access Start;
  classe::Object_Access Goal;
};

inline constexpr std::u16string_view Error_Message = u"Error : cannot exec cmd";
// What a line handed to the network is told, beside the network's answer.
inline constexpr std::u16string_view Sentence_Message = u"Right Exec : exception : Is word";

// Error_Message with what failed, where the failure says it in words.
std::u16string Failure_Message(const std::exception& error);
inline constexpr std::u16string_view Saved_Message = u"Objects saved";
// Why F10 or F11 shows no path.
inline constexpr std::u16string_view No_Path_Message = u"no goal path";
inline constexpr std::u16string_view Running_Message = u"search still running";
// Why a tree is not saved: another program keeps its file; its file did not
// read at start and waits for the user's save key.
inline constexpr std::string_view Read_Only_Reason = "read-only here, another vexmor keeps it";
inline constexpr std::string_view Held_Reason = "kept as it was, it did not read at start (Ctrl+A saves over it)";

class Organizer_Work {
 public:
  // Draws on the screen of the user's terminal, which every terminal shares.
  explicit Organizer_Work(Organizer_Fields fields, Organizer_Links links = {});
  Organizer_Work(const Organizer_Work&) = delete;
  Organizer_Work& operator=(const Organizer_Work&) = delete;

  // The first screen (First: the mode's first start) and the screen of a
  // start or resume later on.
  void Start_Screen(bool first);
  void Resume_Screen();
  // The screen cleared and drawn whole as it stands: frames, the kept
  // message, the tree windows and the command line with what is typed.
  void Redraw_Screen();

  // One typed character. A goal line that asks for a search gives it back.
  // Any error rings the bell and shows its Failure_Message; a command line
  // that failed is cleared, so the next one does not run on after it.
  std::optional<Goal_Request> Key(char16_t c);
  void Key_F9();
  void Key_F10();
  void Key_F11();

  // Writes both objects files, each on its own, never over a file with an
  // empty tree; the messages of the saves that failed ("<file> : <reason>").
  // Changed_Only: a tree whose change count has not moved since its last
  // save is left as it is. A read-only tree is never written; a held one
  // only when not Changed_Only (the save key), and is then saved as usual.
  std::vector<std::string> Save_Trees(bool changed_only = false);

  // The locks on both objects files released, once nothing saves them.
  void Release_Files();

  // "Organizer : cannot save <file> : <reason>" for one of Save_Trees' failures.
  void Show_Save_Failure(const std::string& failure);

  // Line in the Output/Error window, where it stays through every redraw
  // until the next command is entered (cut to the window's two lines).
  void Show_Message(std::u16string_view line);
  const std::u16string& Message() const { return message_; }

  // Seen by tests.
  Line_State State() const;
  std::u16string Typed() const { return input_line_.substr(0, static_cast<std::size_t>(input_count_)); }
  const std::u16string& Sentence() const { return sentence_; }
  const std::shared_ptr<engine::Terminal_Record>& Goal_Terminal() const { return goal_terminal_; }
  bool Redraw_Pending() const { return redraw_pending_; }
  // Characters the line takes: the screen's columns − 26.
  int Line_Limit() const { return columns_ - 26; }

 private:
  engine::Terminal_Record& Working_Terminal();
  const engine::Main_Windows_Type& Windows() const { return fields_.User_Terminal.Screen; }
  const windows_console::Windows_Console& Console() const { return Windows().The_Window().Windows(); }

  // Command line.
  void Edit(char16_t c);
  std::optional<Goal_Request> Enter();
  void Put_Sentence_Line();
  // Says in the Output/Error window why there is no path to show.
  void Say_No_Path();
  void Refuse_Sentence(engine::Terminal_Record& working);
  void Show_Answers();
  void Page(int step);
  void Save_Key();
  // The command line after a key; an edit of the typed text rewrites only
  // the cells that changed when the line on the screen is the one last drawn.
  void Redraw_Line(bool edit = false);
  void Put_Prompt(std::u16string_view prompt, std::u16string_view separator, bool typed);
  void Show_Error(std::u16string_view message);
  // The bell and the error message, after a key's work failed.
  void Report_Failure(const std::exception& error);
  // The Output/Error window: Answer, then the message kept for the user.
  // What they say may hold the user's or a file's text: it is shown with
  // its stand-ins, never replayed.
  void Show_Output(std::u16string_view answer);
  // At most the two rows of an answer window a Shown text takes, cut by
  // columns.
  std::vector<std::u16string_view> Answer_Rows(std::u16string_view shown) const;
  void Append_Center_History();
  std::optional<Goal_Request> Goal_Test(const classe::Object_Access& made);

  // Screens.
  void Draw_Screen();
  int Show(const classe::Object_Access& object, const Window_Type& window, int line);
  void Show_Trees(const engine::Terminal_Record& terminal);
  // The same from the top of both tree windows.
  void Show_Trees_From_Top(const engine::Terminal_Record& terminal);
  // Appends Objects to Parent's children, skipping with a bell every one
  // that would close a loop or is already there, and stopping with a bell
  // at a full parent; how many were appended.
  int Append_Path(const classe::Object_Access& parent, const classe::Abstracted_Vectors& objects, int first);

  Organizer_Fields fields_;
  Organizer_Links links_;
  const int columns_;
  const int line_width_;

  std::u16string input_line_;
  int input_count_ = 0;
  std::u16string sentence_;
  std::u16string answer_1_;
  std::u16string answer_2_;
  std::u16string message_;
  // Each tree's change count as last written to its file.
  std::uint64_t user_saved_changes_;
  std::uint64_t ai_saved_changes_;
  bool redraw_pending_ = false;
  int user_tree_line_ = 0;
  int ai_tree_line_ = 0;
  // What the tree windows show since the screen was last drawn: each
  // object shown, where, from which line; a redraw shows them again.
  struct Shown_Object {
    classe::Object_Access Object;
    const Window_Type* Window;
    int Line;
  };
  std::vector<Shown_Object> tree_shows_;

  // What the command line shows, as last drawn, while nothing else has
  // drawn over it.
  bool line_intact_ = false;
  std::u16string shown_prompt_;
  std::u16string shown_separator_;
  std::u16string shown_typed_;

  std::shared_ptr<engine::Terminal_Record> goal_terminal_;
  bool goal_entry_ = false;
  bool path_shown_ = false;
  classe::Object_Access goal_object_;
  classe::Object_Access start_object_;
};

// Whether Line's command word is LIST, in any letter case.
bool Is_List_Line(std::u16string_view line);

}  // namespace vx::center::organizer
