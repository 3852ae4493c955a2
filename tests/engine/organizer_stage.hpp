#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes/notes_class.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "tests/engine/driver_session.hpp"
#include "tests/engine/tree_fixture.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::engine::test {

// A user terminal on an emulated screen, run as the organizer runs it.
struct Organizer_Stage {
  explicit Organizer_Stage(int lines = 67, int columns = 240)
      : console(lines, columns),
        shared((classe::notes_class::Set_Width(columns), std::make_shared<const Engine_Screen>(lines, columns))),
        terminal(shared) {}

  // Appends Line to the history and executes it; errors pass.
  void Run(std::u16string_view line) {
    Append_Command(terminal, name, line);
    Execute_Command(terminal, terminal.Screen.User_View_Window, name);
  }
  // "ok", or the kind of the error Run raised.
  std::string Outcome(std::u16string_view line) {
    try {
      Run(line);
      return "ok";
    } catch (const std::exception& error) {
      return Error_Kind(error);
    }
  }
  // Window line K of the view window (from 1), as seen.
  std::string View_Row(int k) { return View()[static_cast<std::size_t>(k - 1)]; }
  std::vector<std::string> View() { return Window_Rows(console.Shown(), terminal.Screen.User_View_Window); }
  // The view's text, non-blank lines joined by line feeds.
  std::string View_Text() {
    std::string all;
    for (const std::string& row : View())
      if (!row.empty()) all += row + "\n";
    return all;
  }
  std::string Name() const { return text::To_Utf8(classe::Trimmed(name)); }
  std::string Current() const { return terminal.Current ? text::To_Utf8(classe::Trimmed(terminal.Current->Name)) : ""; }

  vx::test::Console_Screen console;
  std::shared_ptr<const Engine_Screen> shared;
  Terminal_Record terminal;
  std::u16string name = classe::Blanks(classe::Name_Length);
};

}  // namespace vx::engine::test
