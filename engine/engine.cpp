/*
 * Lays out the organizer screen from a terminal size and shares one immutable instance across the
 * process. A mutex guards the slot that holds it: Elaborate fills or replaces it, and
 * Default_Screen builds one of the default size if the slot is still empty. Terminals copy the
 * window descriptors and keep a shared pointer, so a screen lives as long as a terminal uses it.
 */
#include "engine/engine.hpp"

#include <array>
#include <mutex>

#include "core/enum_image.hpp"

namespace vx::engine {

namespace {

using windows_console::Color_Type;

// H, Q and Half of the organizer screen's layout.
std::int32_t Tree_Height(const intell::Layout& layout) { return (layout.Lines() - 21) / 2; }
// Integer division drops the remainder: 240 columns give 238 / 4 = 59 here and 238 / 2 = 119 in
// Half, so two quarters can be narrower than a half.
std::int32_t Quarter(const intell::Layout& layout) { return (layout.Columns() - 2) / 4; }
std::int32_t Half(const intell::Layout& layout) { return (layout.Columns() - 2) / 2; }

constexpr std::int32_t Accounting_Line = 21;

std::mutex& Default_Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const Engine_Screen>& Default_Slot() {
  static std::shared_ptr<const Engine_Screen> screen;
  return screen;
}

// In the order of Command_Item's enumerators: SWITCH has the value 4 and stands at index 4. A new
// command needs its word at the matching place.
constexpr std::array<std::string_view, 11> Command_Names = {
    "NULL_ITEM", "CREATE", "HELP", "LIST", "SWITCH", "ROOT", "PRINT", "SEARCH", "ATTRIBUTE", "DUMP", "WORD"};

}  // namespace

Engine_Screen::Engine_Screen(std::int32_t lines, std::int32_t columns, Style_Type style)
    : layout_(lines, columns),
      windows_(lines, columns),
      the_window_(windows_, style),
      Main_Window(windows_.Make_Window(1, 1, lines, columns, Color_Type::CYAN, Color_Type::RED)),
      Command_Window(windows_.Make_Window(4, 2, 3, columns - 2, Color_Type::BLUE, Color_Type::WHITE)),
      Output_Window(windows_.Make_Window(9, 2, 4, Half(layout_), Color_Type::GREEN, Color_Type::MAGENTA)),
      Response_Window(windows_.Make_Window(15, 2, 4, Half(layout_), Color_Type::WHITE, Color_Type::BLUE)),
      User_Tree_Window(windows_.Make_Window(21, 2, Tree_Height(layout_), Quarter(layout_), Color_Type::BLUE,
                                            Color_Type::WHITE)),
      User_View_Window(windows_.Make_Window(Tree_Height(layout_) + 22, 2, Tree_Height(layout_) - 1,
                                            Quarter(layout_), Color_Type::CYAN, Color_Type::YELLOW)),
      AI_Tree_Window(windows_.Make_Window(21, Quarter(layout_) + 3, Tree_Height(layout_), Quarter(layout_),
                                          Color_Type::BLUE, Color_Type::WHITE)),
      AI_View_Window(windows_.Make_Window(Tree_Height(layout_) + 22, Quarter(layout_) + 3, Tree_Height(layout_) - 1,
                                          Quarter(layout_), Color_Type::CYAN, Color_Type::YELLOW)),
      Start_State_Window(windows_.Make_Window(9, Half(layout_) + 3, 10, Quarter(layout_), Color_Type::CYAN,
                                              Color_Type::YELLOW)),
      End_State_Window(windows_.Make_Window(9, Quarter(layout_) + Half(layout_) + 3, 10, Quarter(layout_),
                                            Color_Type::CYAN, Color_Type::YELLOW)),
      Accounting(windows_, Accounting_Line, Half(layout_) + 3),
      View_Accounting(windows_, Accounting_Line, Half(layout_) + 3) {}

void Elaborate(std::int32_t lines, std::int32_t columns, Style_Type style) {
  // Built before the lock is taken, so a size that raises leaves the present screen in place.
  auto screen = std::make_shared<const Engine_Screen>(lines, columns, style);
  std::lock_guard lock(Default_Mutex());
  Default_Slot() = std::move(screen);
}

std::shared_ptr<const Engine_Screen> Default_Screen() {
  std::lock_guard lock(Default_Mutex());
  // Check and creation share one lock, so two first callers get the same screen.
  if (!Default_Slot())
    Default_Slot() = std::make_shared<const Engine_Screen>(intell::Layout::Default_Lines, intell::Layout::Default_Columns);
  return Default_Slot();
}

Main_Windows_Type::Main_Windows_Type() : Main_Windows_Type(Default_Screen()) {}

// The pointer must not be null. It is moved into Shared, the first member, so the other
// initializers read Shared and not the emptied parameter.
Main_Windows_Type::Main_Windows_Type(std::shared_ptr<const Engine_Screen> shared)
    : Shared(std::move(shared)),
      Main_Window(Shared->Main_Window),
      Command_Window(Shared->Command_Window),
      Output_Window(Shared->Output_Window),
      Response_Window(Shared->Response_Window),
      User_Tree_Window(Shared->User_Tree_Window),
      User_View_Window(Shared->User_View_Window),
      AI_Tree_Window(Shared->AI_Tree_Window),
      AI_View_Window(Shared->AI_View_Window),
      Start_State_Window(Shared->Start_State_Window),
      End_State_Window(Shared->End_State_Window),
      Accounting(Shared->Accounting) {}

Terminal_Record::Terminal_Record() : Terminal_Record(Default_Screen()) {}

Terminal_Record::Terminal_Record(std::shared_ptr<const Engine_Screen> shared)
    : Screen(std::move(shared)),
      Line(classe::Blanks(Screen.Layout().Line_Width())),
      Prompt(classe::Blanks(intell::Prompt_Length)) {}

Domain_Set::Domain_Set(std::int32_t n) : N(n), Items(1, n) {}

Engine_Record::Engine_Record(std::int32_t n) : N(n), Users(n), Domains(n) {}

std::string_view Image(Command_Item item) { return enum_image::Image(Command_Names, item); }

Command_Item Command_Item_Value(std::string_view image) {
  return enum_image::Value<Command_Item>(Command_Names, image);
}

}  // namespace vx::engine
