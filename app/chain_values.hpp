#pragma once

#include <array>
#include <cstdint>

#include "console/windows_console.hpp"

// Every size the component chain takes from the terminal geometry, computed
// in one place so the organizer screen, the history and the note width agree.
namespace vx::app {

// The smallest geometry the organizer screen fits in: below it a window is
// too small, no history line is shown or the last accounting column is
// narrower than a window can be.
inline constexpr int Minimum_Lines = 39;
inline constexpr int Minimum_Columns = 207;
inline constexpr int Maximum_Lines = 82;
inline constexpr int Maximum_Columns = 320;

// The glossary's largest code; its bit count is the width of one word code.
inline constexpr int Largest_Word_Code = 1023;
inline constexpr int Word_Slots = 80;

struct Chain_Values {
  int Lines = 0;
  int Columns = 0;
  int Lines_Max = 0;    // highest text line of a window record: L - 2
  int Columns_Max = 0;  // highest text column: C - 2
  int A = 0;            // organizer lower area
  int H = 0;            // objects-tree windows
  int Q = 0;            // tree, view and state windows' width
  int W = 0;            // one organizer command line, in wide characters
  int V = 0;            // history lines kept in view
  int K = 0;            // history capacity
  int Bits = 0;         // cells per word code
  int N = 0;            // network input and output length
  int T = 0;            // a note's text length
  // The ten organizer windows: the whole screen, Input/Command,
  // Output/Error, Response/Internal, the user's tree and view, the AI's tree
  // and view, Start state, End state.
  std::array<windows_console::Window_Type, 10> Organizer_Windows{};
  int Accounting_Line = 0;
  int Accounting_Column = 0;  // P
  // Designation, account, unit HT, VAT, quantity, total HT, total TTC, peer.
  std::array<windows_console::Window_Type, 8> Accounting_Columns{};
};

// True when the chain can be built with that many lines and columns.
constexpr bool Chain_Fits(int lines, int columns) {
  return lines >= Minimum_Lines && lines <= Maximum_Lines && columns >= Minimum_Columns &&
         columns <= Maximum_Columns;
}

// The values for a geometry; Range_Error when one of them leaves its range
// (exactly when Chain_Fits is false).
Chain_Values Derive_Chain_Values(int lines, int columns);

}  // namespace vx::app
