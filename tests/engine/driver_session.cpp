/*
 * Plays command lines through the engine on an emulated console and writes a labelled report after
 * each one. Run_Session keeps one terminal and one name variable for the whole session, so each
 * command starts from the state the previous one left. A failure becomes text in the report and
 * the session goes on. Window_Rows reads the emulator's cells back as text, and Error_Kind turns
 * an exception into a stable name that tests can compare.
 */
#include "tests/engine/driver_session.hpp"

#include <charconv>
#include <memory>

#include "classes/notes_class.hpp"
#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "engine/object_view.hpp"
#include "engine/organizer_screen.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::engine::test {

namespace {

std::string Trimmed_Utf8(std::u16string_view text) { return text::To_Utf8(classe::Trimmed(text)); }

// Writes the shortest digits that read back as the same float, so 100 prints as "100". No
// terminating zero is written, hence the string built from the two pointers; 32 characters are
// ample for a float in this form.
std::string Image(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// "ok", or the kind and message of what Step raised.
template <typename Step>
std::string Outcome(Step step) {
  try {
    step();
    return "ok";
  } catch (const std::exception& error) {
    return Error_Kind(error) + ": " + error.what();
  }
}

}  // namespace

// The first match wins, so a class derived from another on this list has to be tested before its
// base. A type that matches nothing is reported as "error".
std::string Error_Kind(const std::exception& error) {
  if (dynamic_cast<const intell::Is_Word*>(&error)) return "Is_Word";
  if (dynamic_cast<const intell::Cmd_Error*>(&error)) return "Cmd_Error";
  if (dynamic_cast<const windows_console::Metric_Error*>(&error)) return "Metric_Error";
  if (dynamic_cast<const errors::Capacity_Error*>(&error)) return "Capacity_Error";
  if (dynamic_cast<const errors::Length_Error*>(&error)) return "Length_Error";
  if (dynamic_cast<const errors::Reference_Error*>(&error)) return "Reference_Error";
  if (dynamic_cast<const errors::Range_Error*>(&error)) return "Range_Error";
  if (dynamic_cast<const errors::Data_Error*>(&error)) return "Data_Error";
  if (dynamic_cast<const errors::Spec_Error*>(&error)) return "Spec_Error";
  return "error";
}

std::vector<std::string> Window_Rows(const vx::test::Screen& screen, const Window_Type& window) {
  std::vector<std::string> rows;
  for (int line = window.Line + 1; line <= window.Line + window.Height - 2; ++line) {
    std::u32string row;
    for (int column = window.Column + 1; column <= window.Column + window.Width - 2; ++column) {
      const vx::test::Cell cell = screen.At(line, column);
      if (cell.Width == 0) continue;
      // An empty cell still takes up a column, so it becomes a blank and later text keeps its
      // place.
      row += cell.Text.empty() ? U" " : cell.Text;
      // A wide character covers the next cell too.
      if (cell.Width > 1) column += cell.Width - 1;
    }
    while (!row.empty() && row.back() == U' ') row.pop_back();
    std::u16string wide;
    for (char32_t c : row) {
      // Characters above 0xFFFF need two UTF-16 units. 0x1F600 less 0x10000 is 0xF600, which gives
      // 0xD83D and 0xDE00.
      if (c > 0xFFFF) {
        c -= 0x10000;
        wide += static_cast<char16_t>(0xD800 + (c >> 10));
        wide += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      } else {
        wide += static_cast<char16_t>(c);
      }
    }
    rows.push_back(text::To_Utf8(wide));
  }
  return rows;
}

void Run_Session(std::istream& in, std::ostream& out, int lines, int columns, bool show_screen) {
  classe::notes_class::Set_Width(columns);
  // The set-up stands outside the try blocks, so a geometry that is refused leaves this function
  // as an exception and does not become an outcome line. The console is made before the terminal
  // and therefore outlives it.
  vx::test::Console_Screen console(lines, columns);
  const auto shared = std::make_shared<const Engine_Screen>(lines, columns);
  Terminal_Record terminal(shared);
  // Declared outside the loop because a command may use the name an earlier one left.
  std::u16string name = classe::Blanks(classe::Name_Length);
  std::string input;
  while (std::getline(in, input)) {
    // Files with CR LF line ends would otherwise pass the CR on as part of the command.
    if (!input.empty() && input.back() == '\r') input.pop_back();
    out << "> " << input << '\n';
    std::string redraw = "ok";
    if (show_screen) redraw = Outcome([&] { Draw_Screen(terminal.Screen); });
    try {
      // Conversion, history and execution share one try block, so a failure in any of them is
      // reported as this line's outcome.
      Append_Command(terminal, name, text::From_Utf8(input));
      Execute_Command(terminal, terminal.Screen.User_View_Window, name);
      out << "outcome : ok\n";
    } catch (const std::exception& error) {
      out << "outcome : " << Error_Kind(error) << ": " << error.what() << '\n';
    }
    out << "name    : " << Trimmed_Utf8(name) << '\n';
    out << "current : " << (terminal.Current ? Trimmed_Utf8(terminal.Current->Name) : "(none)") << '\n';
    out << "path    :";
    // Path elements count from 1, and an empty path prints the bare label.
    for (std::int32_t i = 1; i <= terminal.Path.Length(); ++i)
      out << (i == 1 ? " " : " / ") << Trimmed_Utf8(terminal.Path.Element(i)->Name);
    out << '\n';
    if (terminal.Root)
      out << "costs   : " << Image(terminal.Root->Low) << ' ' << Image(terminal.Root->High) << '\n';
    else
      out << "costs   : (no root)\n";
    for (const std::string& row : Window_Rows(console.Shown(), terminal.Screen.User_View_Window))
      if (!row.empty()) out << "| " << row << '\n';
    if (!show_screen) continue;
    // Skipped when the redraw failed, so the first error is the one reported. A failed command
    // does not prevent it.
    if (terminal.Current && redraw == "ok")
      redraw = Outcome([&] { Show_Object(terminal.Screen, terminal.Current, terminal.Screen.User_Tree_Window, 0); });
    out << "screen  : " << redraw << '\n';
    const vx::test::Screen& shown = console.Shown();
    for (int row = 1; row <= shown.Lines(); ++row) out << "= " << shown.Row(row) << '\n';
  }
}

}  // namespace vx::engine::test
