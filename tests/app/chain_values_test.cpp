/*
 * Checks the sizes and window layout that Derive_Chain_Values computes from a terminal's lines and
 * columns. A table of three geometries pins the derived numbers, one geometry then has its
 * organizer windows and accounting columns compared whole, and a sweep over the sizes ties the
 * function's Range_Error to the answer of Chain_Fits. The tests share no state, only Place, which
 * builds an expected window.
 */
#include "app/chain_values.hpp"

#include <gtest/gtest.h>

#include "core/errors.hpp"

namespace {

using vx::app::Chain_Values;
using vx::app::Derive_Chain_Values;
using windows_console::Color_Type;
using windows_console::Window_Type;

// Position comes before size, and all four are plain ints: swapping two still compiles and only
// changes the window expected.
Window_Type Place(int line, int column, int height, int width, Color_Type border, Color_Type box) {
  Window_Type w;
  w.Line = line;
  w.Column = column;
  w.Height = height;
  w.Width = width;
  w.Border_Color = border;
  w.Box_Color = box;
  return w;
}

TEST(Chain_Values, DerivedFromTheGeometry) {
  struct Case {
    int lines, columns;
    int A, H, Q, W, V, K, T;
    int view_line, view_height, last_column, last_width;
  };
  const Case cases[] = {
      {67, 240, 46, 23, 59, 218, 15, 240, 117, 45, 22, 218, 21},
      {39, 207, 18, 9, 51, 185, 1, 16, 100, 31, 8, 201, 5},
      {82, 320, 61, 30, 79, 298, 22, 352, 157, 52, 29, 258, 61},
  };
  for (const Case& c : cases) {
    const Chain_Values v = Derive_Chain_Values(c.lines, c.columns);
    // Tags a failure with its row, such as 67x240, since the same checks run for each geometry.
    const std::string at = std::to_string(c.lines) + "x" + std::to_string(c.columns);
    EXPECT_EQ(v.Lines_Max, c.lines - 2) << at;
    EXPECT_EQ(v.Columns_Max, c.columns - 2) << at;
    EXPECT_EQ(v.A, c.A) << at;
    EXPECT_EQ(v.H, c.H) << at;
    EXPECT_EQ(v.Q, c.Q) << at;
    EXPECT_EQ(v.W, c.W) << at;
    EXPECT_EQ(v.V, c.V) << at;
    EXPECT_EQ(v.K, c.K) << at;
    EXPECT_EQ(v.T, c.T) << at;
    // The networks do not depend on the geometry.
    EXPECT_EQ(v.Bits, 10) << at;
    EXPECT_EQ(v.N, 800) << at;
    EXPECT_EQ(v.Organizer_Windows[5].Line, c.view_line) << at;
    EXPECT_EQ(v.Organizer_Windows[5].Height, c.view_height) << at;
    EXPECT_EQ(v.Accounting_Columns[7].Column, c.last_column) << at;
    EXPECT_EQ(v.Accounting_Columns[7].Width, c.last_width) << at;
    // The last accounting column ends two columns before the screen's edge.
    EXPECT_EQ(v.Accounting_Columns[7].Column + v.Accounting_Columns[7].Width - 1, c.columns - 2) << at;
  }
}

TEST(Chain_Values, TheOrganizerWindowsAtTheDefaultGeometry) {
  const Chain_Values v = Derive_Chain_Values(67, 240);
  const Window_Type windows[] = {
      Place(1, 1, 67, 240, Color_Type::CYAN, Color_Type::RED),
      Place(4, 2, 3, 238, Color_Type::BLUE, Color_Type::WHITE),
      Place(9, 2, 4, 119, Color_Type::GREEN, Color_Type::MAGENTA),
      Place(15, 2, 4, 119, Color_Type::WHITE, Color_Type::BLUE),
      Place(21, 2, 23, 59, Color_Type::BLUE, Color_Type::WHITE),
      Place(45, 2, 22, 59, Color_Type::CYAN, Color_Type::YELLOW),
      Place(21, 62, 23, 59, Color_Type::BLUE, Color_Type::WHITE),
      Place(45, 62, 22, 59, Color_Type::CYAN, Color_Type::YELLOW),
      Place(9, 122, 10, 59, Color_Type::CYAN, Color_Type::YELLOW),
      Place(9, 181, 10, 59, Color_Type::CYAN, Color_Type::YELLOW),
  };
  for (std::size_t i = 0; i < std::size(windows); ++i)
    EXPECT_EQ(v.Organizer_Windows[i], windows[i]) << "window " << i + 1;
  EXPECT_EQ(v.Accounting_Line, 21);
  EXPECT_EQ(v.Accounting_Column, 122);
  // Each column starts where the one before it ends: 122 + 24 = 146, 146 + 8 = 154, and so on to
  // 202 + 16 = 218.
  const int columns[] = {122, 146, 154, 170, 178, 186, 202, 218};
  const int widths[] = {24, 8, 16, 8, 8, 16, 16, 21};
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(v.Accounting_Columns[i], Place(23, columns[i], 44, widths[i], Color_Type::CYAN, Color_Type::RED))
        << "column window " << i + 1;
}

// Every geometry the terminal can have: the chain builds exactly when it fits.
TEST(Chain_Values, BuildsExactlyWhenTheGeometryFits) {
  for (int lines = 1; lines <= vx::app::Maximum_Lines; ++lines)
    for (int columns = 1; columns <= vx::app::Maximum_Columns; ++columns) {
      bool built = true;
      try {
        (void)Derive_Chain_Values(lines, columns);
      } catch (const vx::errors::Range_Error&) {
        // Only Range_Error counts as a refusal; another exception escapes the loop and fails the
        // test.
        built = false;
      }
      // Stops at the first mismatch, so a broken rule reports one geometry and not a long list.
      ASSERT_EQ(built, vx::app::Chain_Fits(lines, columns)) << lines << "x" << columns;
    }
  // 39 lines and 207 columns are the least that fit: one less of either is refused, even with
  // ample room the other way.
  EXPECT_TRUE(vx::app::Chain_Fits(39, 207));
  EXPECT_FALSE(vx::app::Chain_Fits(38, 240));
  EXPECT_FALSE(vx::app::Chain_Fits(67, 206));
  EXPECT_FALSE(vx::app::Chain_Fits(83, 240));
  // Zero lies below the sweep's start, and 321 columns is one past the widest row of the table.
  EXPECT_THROW(Derive_Chain_Values(0, 240), vx::errors::Range_Error);
  EXPECT_THROW(Derive_Chain_Values(67, 321), vx::errors::Range_Error);
}

}  // namespace
