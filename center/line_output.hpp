#pragma once

#include <string_view>
#include <vector>

#include "console/window.hpp"
#include "core/result.hpp"

// Captured output lines printed into a text window, wrapped by what a person
// sees: rows are cut at visible columns, never inside an escape sequence or a
// surrogate pair, so a row never passes the window's border.
namespace vx::center {

// Width of one character as the window layer counts it: TAB 4, others 1.
// Escape sequences (ESC up to and including the next "m") are kept whole and
// count nothing; a TAB wider than a whole row takes a row of its own.
std::vector<std::u16string_view> Split_Visible_Rows(std::u16string_view text, int width);

// The leading part of Text that fits in Width visible columns, escape
// sequences kept whole: what a panel shows of a value too long for its place.
std::u16string_view Clip_Visible(std::u16string_view text, int width);

// Lines Start + 1 .. of Result (at most the window's height - 5 of them),
// trailing blanks removed, each wrapped over rows of the window's width - 2
// columns in white from the first inner line; a line of V visible columns
// takes V / (width - 2) + 1 rows, a blank line and a line longer than those
// rows altogether one empty row. Stops at the window's last inner line.
// Nothing is printed for an absent result; an error of the window layer
// ends the output quietly, so a redraw around it goes on.
void Put_Unbounded_Lines(const window::Window& layer, const result::Result_Record* result,
                         const window::Window_Record& window, int start) noexcept;

// The Start from which Put_Unbounded_Lines shows the end of Lines in a
// window of Height and Width: as many lines as it can show whole, the last
// one always.
int Last_Page_Start(const result::Unbounded_Array& lines, int height, int width);

}  // namespace vx::center
