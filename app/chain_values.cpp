/*
 * Turns a terminal size into the sizes and windows of the organizer screen, using integer division
 * throughout. The scalars come first because the window rectangles are built from them. A value
 * out of range throws before anything is returned, and nothing is kept between calls.
 */
#include "app/chain_values.hpp"

#include "core/errors.hpp"
#include "core/vx.hpp"

namespace vx::app {

Chain_Values Derive_Chain_Values(int lines, int columns) {
  using windows_console::Color_Type;
  errors::Require_In_Range(lines >= 1 && lines <= Maximum_Lines, "terminal lines out of range");
  errors::Require_In_Range(columns >= 1 && columns <= Maximum_Columns, "terminal columns out of range");
  Chain_Values v;
  v.Lines = lines;
  v.Columns = columns;
  v.Lines_Max = lines - 2;
  v.Columns_Max = columns - 2;
  v.A = lines - 21;
  errors::Require_In_Range(v.A >= 1, "organizer lower area below 1 line");
  v.H = v.A / 2;
  v.Q = (columns - 2) / 4;
  v.W = columns - 22;
  // This sets the lower limit on lines: 39 gives (39 - 31) / 2 - 3 = 1, while 38 gives 0 and is
  // refused.
  v.V = (lines - 31) / 2 - 3;
  errors::Require_In_Range(v.V >= 1, "organizer history view below 1 line");
  v.K = 16 * v.V;
  v.Bits = Bit_Length(Largest_Word_Code);
  errors::Require_In_Range(v.Bits >= 1 && v.Bits <= 24, "word code width out of range");
  v.N = Word_Slots * v.Bits;
  v.T = (columns - 6) / 2;
  errors::Require_In_Range(v.T >= 1, "note text below 1 character");

  const windows_console::Windows_Console screen(lines, columns);
  const int half = (columns - 2) / 2;
  const int H = v.H;
  const int Q = v.Q;
  v.Organizer_Windows = {
      screen.Make_Window(1, 1, lines, columns, Color_Type::CYAN, Color_Type::RED),
      screen.Make_Window(4, 2, 3, columns - 2, Color_Type::BLUE, Color_Type::WHITE),
      screen.Make_Window(9, 2, 4, half, Color_Type::GREEN, Color_Type::MAGENTA),
      screen.Make_Window(15, 2, 4, half, Color_Type::WHITE, Color_Type::BLUE),
      screen.Make_Window(21, 2, H, Q, Color_Type::BLUE, Color_Type::WHITE),
      screen.Make_Window(H + 22, 2, H - 1, Q, Color_Type::CYAN, Color_Type::YELLOW),
      screen.Make_Window(21, Q + 3, H, Q, Color_Type::BLUE, Color_Type::WHITE),
      screen.Make_Window(H + 22, Q + 3, H - 1, Q, Color_Type::CYAN, Color_Type::YELLOW),
      screen.Make_Window(9, half + 3, 10, Q, Color_Type::CYAN, Color_Type::YELLOW),
      screen.Make_Window(9, Q + half + 3, 10, Q, Color_Type::CYAN, Color_Type::YELLOW),
  };
  v.Accounting_Line = 21;
  v.Accounting_Column = half + 3;
  const int P = v.Accounting_Column;
  // Each offset is the sum of the widths before it, so a changed width moves every later offset.
  // The last column takes the rest: at 207 columns P is 105 and 207 - 202 leaves 5.
  const int offsets[8] = {0, 24, 32, 48, 56, 64, 80, 96};
  const int widths[8] = {24, 8, 16, 8, 8, 16, 16, columns - (P + 97)};
  for (std::size_t i = 0; i < v.Accounting_Columns.size(); ++i)
    v.Accounting_Columns[i] =
        screen.Make_Window(v.Accounting_Line + 2, P + offsets[i], v.A - 2, widths[i], Color_Type::CYAN,
                           Color_Type::RED);
  return v;
}

}  // namespace vx::app
