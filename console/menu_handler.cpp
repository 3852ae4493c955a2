/*
 * Draws a numbered menu centred on the screen, then reads lines until one starts with a number the
 * menu shows or, where there is a default, is empty. Menu_Record checks its texts and numbers
 * against the handler's limits as they are set, so Get_Choice has only to check that header and
 * choices can be centred. Prompt and error message have fixed rows, 23 and 22, and are rewritten
 * in place while the menu stays.
 */
#include "console/menu_handler.hpp"

#include <algorithm>
#include <optional>

#include "console/get_line.hpp"
#include "console/output_sink.hpp"
#include "console/terminal_control.hpp"
#include "core/errors.hpp"
#include "core/numbers.hpp"

namespace dovevero::menu_handler {

namespace {

using vx::errors::Require_In_Range;

namespace tc = terminal_control;
using vx::console::Frame;

// The integer at the start of the answer, blanks before it skipped and
// whatever follows it ignored; empty when there is none or it is too large.
std::optional<std::int64_t> Leading_Integer(std::string_view answer) {
  // Traced: " 1_2x" starts at index 1, the underscore counts since a digit follows it, and "1_2"
  // goes to Read_Integer. In "1_x" the scan stops at the underscore and leaves "1".
  std::size_t first = answer.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t last = first;
  if (answer[last] == '+' || answer[last] == '-') ++last;
  while (last < answer.size() &&
         ((answer[last] >= '0' && answer[last] <= '9') ||
          (answer[last] == '_' && last + 1 < answer.size() && answer[last + 1] >= '0' && answer[last + 1] <= '9')))
    ++last;
  return vx::numbers::Read_Integer(answer.substr(first, last - first));
}

}  // namespace

// The check comes before the assignment, so a refused number leaves the earlier default in place.
Menu_Record::Choice_Number& Menu_Record::Choice_Number::operator=(int number) {
  Require_In_Range(number >= 1 && number <= last_, "default choice out of the menu's choices");
  value_ = number;
  return *this;
}

Menu_Record::Menu_Record(const Menu_Handler& handler, int num_choices)
    : Default_Choice(num_choices), max_length_(handler.Max_Length()) {
  // This must come before the resize: a negative count cast to size_t would ask for an enormous
  // vector.
  Require_In_Range(num_choices >= 1 && num_choices <= handler.Max_Choices(), "number of choices out of range");
  choices_.resize(static_cast<std::size_t>(num_choices));
}

void Menu_Record::Set_Header(std::string_view header) {
  // The limit counts bytes, which in Latin-1 are characters. A header that is too long leaves the
  // old one unchanged.
  if (header.size() > static_cast<std::size_t>(max_length_)) throw vx::errors::Length_Error("menu header too long");
  header_ = header;
}

const std::string& Menu_Record::Choice(int number) const {
  Require_In_Range(number >= 1 && number <= Num_Choices(), "choice number out of range");
  return choices_[static_cast<std::size_t>(number - 1)];
}

void Menu_Record::Set_Choice(int number, std::string_view text) {
  Require_In_Range(number >= 1 && number <= Num_Choices(), "choice number out of range");
  if (text.size() > static_cast<std::size_t>(max_length_)) throw vx::errors::Length_Error("menu choice too long");
  choices_[static_cast<std::size_t>(number - 1)] = text;
}

Menu_Handler::Menu_Handler(int max_choices, int max_length, std::istream& input)
    : max_choices_(max_choices), max_length_(max_length), input_(input) {
  Require_In_Range(max_choices >= 1 && max_length >= 1, "menu limits below 1");
}

int Menu_Handler::Get_Choice(const Menu_Record& menu) const {
  // Half the header goes left of column 40: 20 characters start at column 30. The widest that
  // passes has 79 characters, since 80 would give column 0.
  const int header_column = 40 - static_cast<int>(menu.Header().size()) / 2;
  Require_In_Range(header_column >= 1, "menu header too wide to centre");
  {
    Frame frame;
    frame.Bytes(tc::Clear_Screen).Bytes(tc::Cursor_Position(1, header_column)).Bytes(tc::Bold);
    frame.Latin1(menu.Header()).Bytes(tc::Normal).Send();
  }
  // The choices share one left edge, set by the longest of them: a widest text of 10 gives column
  // 34. The number takes the first four columns, so the texts begin at column 38.
  std::size_t widest = 0;
  for (int i = 1; i <= menu.Num_Choices(); ++i) widest = std::max(widest, menu.Choice(i).size());
  const int choice_column = 39 - static_cast<int>(widest) / 2;
  Require_In_Range(choice_column >= 1, "menu choices too wide to centre");
  for (int i = 1; i <= menu.Num_Choices(); ++i) {
    Frame frame;
    frame.Bytes(tc::Cursor_Position(i + 2, choice_column));
    // Pads one-digit numbers so that 9 and 10 line up on their last digit.
    if (i < 10) frame.Byte(' ');
    frame.Number(i).Bytes("  ");
    const bool marked = menu.Has_Default && i == menu.Default_Choice;
    if (marked) frame.Bytes(tc::Reverse_Video);
    frame.Latin1(menu.Choice(i));
    if (marked) frame.Bytes(tc::Normal);
    frame.Send();
  }
  {
    Frame frame;
    frame.Bytes(tc::Cursor_Position(23, 5)).Bytes("Enter Choice:").Send();
  }
  for (;;) {
    {
      // This frame ends before Get_Line is called, which leaves the thread's shared frame buffer
      // free while the answer is read.
      Frame frame;
      frame.Bytes(tc::Cursor_Position(23, 20)).Bytes(tc::Clear_To_End_Of_Line).Send();
    }
    const std::string answer = Get_Line(input_);
    // Without a default an empty line just prompts again, with no error message. A line of blanks
    // is not empty and is refused below.
    if (answer.empty()) {
      if (menu.Has_Default) return menu.Default_Choice;
      continue;
    }
    const std::optional<std::int64_t> number = Leading_Integer(answer);
    // Compared as 64 bits before the cast, so 4294967297 is refused and cannot wrap round to 1.
    // The handler's own limit counts too, as the record may have been built against another
    // handler.
    if (number && *number >= 1 && *number <= max_choices_ && *number <= menu.Num_Choices())
      return static_cast<int>(*number);
    Frame frame;
    frame.Bytes(tc::Cursor_Position(22, 3)).Bytes(tc::Clear_To_End_Of_Line);
    frame.Bytes("*** Invalid choice - Please reenter ***").Send();
  }
}

}  // namespace dovevero::menu_handler
