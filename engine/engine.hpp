#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "classes/classe.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/arrays.hpp"
#include "core/player.hpp"
#include "engine/intell.hpp"
#include "engine/intell_records.hpp"

// The organizer engine: the terminal through which the organizer works (a
// command history and a position in a tree of organizer objects), the
// windows of the organizer screen, the tree walks and the command
// interpreter.
namespace vx::engine {

using windows_console::Window_Type;

// The window layer, colour style and window descriptors of the organizer
// screen, laid out once from the terminal geometry and shared by every
// terminal. Not copyable: the style instance refers to the layer.
class Engine_Screen {
 public:
  // Range_Error for a geometry below the organizer's minimum (see Layout).
  Engine_Screen(std::int32_t lines, std::int32_t columns, Style_Type style = Style_Type::COLOR_AND_COLOR);
  Engine_Screen(const Engine_Screen&) = delete;
  Engine_Screen& operator=(const Engine_Screen&) = delete;

  const intell::Layout& Layout() const { return layout_; }
  const windows_console::Windows_Console& Windows() const { return windows_; }
  const window::Window& The_Window() const { return the_window_; }

 private:
  intell::Layout layout_;
  windows_console::Windows_Console windows_;
  window::Window the_window_;

 public:
  // With H = (L − 21)/2, Q = (C − 2)/4 and Half = (C − 2)/2.
  const Window_Type Main_Window;
  const Window_Type Command_Window;
  const Window_Type Output_Window;
  const Window_Type Response_Window;
  const Window_Type User_Tree_Window;
  const Window_Type User_View_Window;
  const Window_Type AI_Tree_Window;
  const Window_Type AI_View_Window;
  const Window_Type Start_State_Window;
  const Window_Type End_State_Window;
  // The accounting table's frames drawn with the screen, and those the
  // object view writes deal lines into: the same frames, two objects.
  const classe::Accounting_Windows_Type Accounting;
  const classe::Accounting_Windows_Type View_Accounting;
};

// Lays out the process-wide organizer screen (67 × 240 until called); the
// program calls it once at start-up, before any terminal exists.
void Elaborate(std::int32_t lines, std::int32_t columns, Style_Type style = Style_Type::COLOR_AND_COLOR);
std::shared_ptr<const Engine_Screen> Default_Screen();

// The windows of one terminal's organizer screen: copies of the shared
// descriptors, so every terminal draws in the same places.
class Main_Windows_Type {
 public:
  Main_Windows_Type();
  explicit Main_Windows_Type(std::shared_ptr<const Engine_Screen> shared);
  virtual ~Main_Windows_Type() = default;
  Main_Windows_Type(const Main_Windows_Type&) = default;
  Main_Windows_Type& operator=(const Main_Windows_Type&) = default;

  std::shared_ptr<const Engine_Screen> Shared;
  Window_Type Main_Window;
  Window_Type Command_Window;
  Window_Type Output_Window;
  Window_Type Response_Window;
  Window_Type User_Tree_Window;
  Window_Type User_View_Window;
  Window_Type AI_Tree_Window;
  Window_Type AI_View_Window;
  Window_Type Start_State_Window;
  Window_Type End_State_Window;
  classe::Accounting_Windows_Type Accounting;

  const window::Window& The_Window() const { return Shared->The_Window(); }
  const intell::Layout& Layout() const { return Shared->Layout(); }

  bool operator==(const Main_Windows_Type&) const = default;
};

class Objects_Lock;

// How the organizer treats the objects file of a terminal's tree.
enum class Objects_Keeping : std::uint8_t {
  // Saved as the mode saves it.
  SAVED,
  // The file did not read at start: it stays as it is until the user saves
  // the tree on purpose (the save key), never at a halt or on leaving.
  HELD,
  // Another program keeps the file: this one never writes it.
  READ_ONLY
};

// The organizer terminal. A copy has its own history and path and shares the
// objects, which belong to the tree.
class Terminal_Record {
 public:
  // On the process-wide screen.
  Terminal_Record();
  explicit Terminal_Record(std::shared_ptr<const Engine_Screen> shared);
  virtual ~Terminal_Record() = default;
  Terminal_Record(const Terminal_Record&) = default;
  Terminal_Record& operator=(const Terminal_Record&) = default;

  std::int32_t Number = 1;  // carried, never read
  Main_Windows_Type Screen;
  // Children a listing skips.
  std::int32_t List_Start = 0;
  // Window line of the next history line, below Max_Lines.
  std::int32_t Cursor_Line = 1;
  std::int32_t Spare_Line = 1;  // carried, never read
  // First history line to show; moves on once the history passes 80 lines.
  std::int32_t First_Line = 0;
  // Lines appended, 0 .. Max_History.
  std::int32_t Line_Count = 0;
  intell::Expr_Vectors Expressions;
  std::u16string Line;  // Line_Width blanks, never read
  intell::Prompt_Vectors Prompts;
  std::u16string Prompt;  // carried, never read
  classe::Object_Access Root;
  // The ancestors of Current, the root first.
  classe::Abstracted_Vectors Path;
  classe::Object_Access Current;
  // Current as it was before the last search.
  classe::Object_Access Saved;
  // Objects visited by the searches so far.
  std::int32_t Search_Count = 0;
  // Changes made to the tree below Root so far (objects linked, attributes
  // added): whoever keeps the tree in a file saves it when this has moved.
  std::uint64_t Changes = 0;
  Objects_Keeping Keeping = Objects_Keeping::SAVED;
  // The lock on the tree's objects file, held for the life of the program.
  std::shared_ptr<const Objects_Lock> File_Lock;

  const intell::Layout& Layout() const { return Screen.Layout(); }
  const window::Window& The_Window() const { return Screen.The_Window(); }

  bool operator==(const Terminal_Record&) const = default;
};

// One terminal with an identity, per user of the server.
class Identified_Domain_Record {
 public:
  virtual ~Identified_Domain_Record() = default;
  player::Identity_Record Identity;
  Terminal_Record Terminal;
  intell::AI_Domain_Record Domain;
  bool operator==(const Identified_Domain_Record&) const = default;
};

class Domain_Set {
 public:
  // Range_Error for a negative capacity.
  explicit Domain_Set(std::int32_t n);
  virtual ~Domain_Set() = default;

  const std::int32_t N;
  arrays::Array<Identified_Domain_Record> Items;
};

// The engine level of the server object: its users and their domains.
class Engine_Record : public intell::Intell_Record {
 public:
  explicit Engine_Record(std::int32_t n);
  virtual ~Engine_Record() = default;
  Engine_Record(const Engine_Record&) = delete;
  Engine_Record& operator=(const Engine_Record&) = delete;

  const std::int32_t N;
  player::User_Set Users;
  Domain_Set Domains;
};

// --- The history and the tree -------------------------------------------

// Appends a command line and its prompt to the history. Once the history
// holds Max_History lines the oldest line and prompt make room and the
// counters stay where they are. Length_Error, with nothing appended, for a
// line longer than Line_Width or a prompt longer than 16 (blanks beyond
// them aside).
void Append_Command(Terminal_Record& terminal, std::u16string_view prompt, std::u16string_view expression);

// Makes child N of Current current, Current going onto the path, and gives
// its name; False with 16 blank characters and nothing changed when Current
// is absent or has fewer than N children. Capacity_Error on a full path,
// Reference_Error for an absent child.
bool Switch_Object(Terminal_Record& terminal, std::int32_t n, std::u16string& name);

// Makes the last ancestor on the path current and gives its name; the root
// stays on the path. Nothing happens on an empty path.
void Go_Up(Terminal_Record& terminal, std::u16string& name);

// Appends Child to Parent's children with its place there as its Index: the
// objects files read an Index of 1 as "first child of the object before".
// Range_Error, with nothing changed, on a parent that is full.
void Link_Child(classe::Abstracted_Class& parent, classe::Object_Access child);

struct Search_Result {
  std::int32_t Count;
  bool Found;
};
// Depth-first search, Current first, for an object named Name (all 16
// characters). Found: that object becomes current and the chain above it
// joins the path. Not found: the terminal is unchanged and Found_Name holds
// the last name visited. Count grows by the number of objects visited below
// Current. Reference_Error without Current; Capacity_Error when the path
// would pass 24 entries (the terminal is then unchanged).
Search_Result Search_Object(Terminal_Record& terminal, std::u16string_view name, std::int32_t count,
                            std::u16string& found_name);

struct Costs {
  float Low;
  float High;
  bool operator==(const Costs&) const = default;
};
// Low and High plus the sums of Low and of High over every descendant of
// Object, in depth-first pre-order. Reference_Error for an absent object.
Costs Sum_Costs(const classe::Object_Access& object, float low, float high);
// A running sum of class ranges along the depth-first pre-order: every
// object of the subtree gets the pair so far plus its own class range;
// returns the last object's pair. Reference_Error for an absent object,
// Range_Error for the tag NULL_TAG.
Costs Propagate_Costs(const classe::Object_Access& object, float low, float high);

// --- Showing objects ----------------------------------------------------

// Draws Object by its class's print view from window line Line on; returns
// the last line the view wrote, or Line when the class has no view.
std::int32_t Print_Object(const window::Window& the_window, const classe::Object_Access& object,
                          const Window_Type& window, std::int32_t line);

// The organizer's general help: class tags, command words, attribute kinds
// and Boolean values. Word receives "help" padded to 16.
bool Print_Help(const window::Window& the_window, const Window_Type& window, std::u16string& word);

// --- Commands -----------------------------------------------------------

enum class Command_Item : std::uint8_t {
  NULL_ITEM,
  CREATE,
  HELP,
  LIST,
  SWITCH,
  ROOT,
  PRINT,
  SEARCH,
  ATTRIBUTE,
  DUMP,
  WORD
};
std::string_view Image(Command_Item item);
// Any letter case, blanks around; Range_Error for another word.
Command_Item Command_Item_Value(std::string_view image);

// Runs the newest history line as one organizer command, drawing in Window
// (one of the terminal's view windows), then recomputes the tree's costs
// from the root. Name is the 16-character name that SWITCH, ROOT and SEARCH
// report. Is_Word for a line that is a sentence, Cmd_Error for NULL_ITEM,
// Range_Error naming an unknown command word; the commands raise their own
// errors. It writes nothing outside Window: the caller says what failed.
void Execute_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string& name);

}  // namespace vx::engine
