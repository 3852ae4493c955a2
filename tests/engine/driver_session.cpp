#include "tests/engine/driver_session.hpp"

#include <charconv>
#include <memory>
#include <typeinfo>

#include "classes/notes_class.hpp"
#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::engine::test {

namespace {

std::string Trimmed_Utf8(std::u16string_view text) { return text::To_Utf8(classe::Trimmed(text)); }

std::string Image(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// What failed, named for a reader.
std::string Outcome(const std::exception& error) {
  const char* kind = "error";
  if (dynamic_cast<const intell::Is_Word*>(&error)) kind = "Is_Word";
  else if (dynamic_cast<const intell::Cmd_Error*>(&error)) kind = "Cmd_Error";
  else if (dynamic_cast<const windows_console::Metric_Error*>(&error)) kind = "Metric_Error";
  else if (dynamic_cast<const errors::Capacity_Error*>(&error)) kind = "Capacity_Error";
  else if (dynamic_cast<const errors::Length_Error*>(&error)) kind = "Length_Error";
  else if (dynamic_cast<const errors::Reference_Error*>(&error)) kind = "Reference_Error";
  else if (dynamic_cast<const errors::Range_Error*>(&error)) kind = "Range_Error";
  else if (dynamic_cast<const errors::Spec_Error*>(&error)) kind = "Spec_Error";
  return std::string(kind) + ": " + error.what();
}

// The inside of Window as a person sees it, one row a line.
void Put_Window(std::ostream& out, vx::test::Screen& screen, const Window_Type& window) {
  for (int line = window.Line + 1; line <= window.Line + window.Height - 2; ++line) {
    std::u32string row;
    for (int column = window.Column + 1; column <= window.Column + window.Width - 2; ++column) {
      const vx::test::Cell cell = screen.At(line, column);
      if (cell.Width == 0) continue;
      row += cell.Text.empty() ? U" " : cell.Text;
    }
    while (!row.empty() && row.back() == U' ') row.pop_back();
    if (row.empty()) continue;
    std::u16string wide;
    for (char32_t c : row) {
      if (c > 0xFFFF) {
        c -= 0x10000;
        wide += static_cast<char16_t>(0xD800 + (c >> 10));
        wide += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      } else {
        wide += static_cast<char16_t>(c);
      }
    }
    out << "| " << text::To_Utf8(wide) << '\n';
  }
}

}  // namespace

void Run_Session(std::istream& in, std::ostream& out, int lines, int columns) {
  classe::notes_class::Set_Width(columns);
  vx::test::Console_Screen console(lines, columns);
  const auto shared = std::make_shared<const Engine_Screen>(lines, columns);
  Terminal_Record terminal(shared);
  std::u16string name = classe::Blanks(classe::Name_Length);
  std::string input;
  while (std::getline(in, input)) {
    if (!input.empty() && input.back() == '\r') input.pop_back();
    out << "> " << input << '\n';
    try {
      Append_Command(terminal, name, text::From_Utf8(input));
      Execute_Command(terminal, terminal.Screen.User_View_Window, name);
      out << "outcome : ok\n";
    } catch (const std::exception& error) {
      out << "outcome : " << Outcome(error) << '\n';
    }
    out << "name    : " << Trimmed_Utf8(name) << '\n';
    out << "current : " << (terminal.Current ? Trimmed_Utf8(terminal.Current->Name) : "(none)") << '\n';
    out << "path    :";
    for (std::int32_t i = 1; i <= terminal.Path.Length(); ++i)
      out << (i == 1 ? " " : " / ") << Trimmed_Utf8(terminal.Path.Element(i)->Name);
    out << '\n';
    if (terminal.Root)
      out << "costs   : " << Image(terminal.Root->Low) << ' ' << Image(terminal.Root->High) << '\n';
    else
      out << "costs   : (no root)\n";
    Put_Window(out, console.Shown(), terminal.Screen.User_View_Window);
  }
}

}  // namespace vx::engine::test
