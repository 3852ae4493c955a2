#pragma once

#include <string_view>
#include <vector>

#include "console/shown_text.hpp"
#include "console/window.hpp"
#include "core/result.hpp"

// Captured output lines printed into a text window, wrapped by what a person
// sees: rows are cut at terminal columns, never inside a colour change, a
// surrogate pair or a wide character, so a row never passes the window's
// border. The output is shown, never replayed: its control characters,
// colour changes among them, are shown as the stand-ins of console/shown_text.
namespace vx::center {

// Rows of at most Width columns as the window layer counts them (colour
// changes kept, see console::Unit_At); a colour change at a full row opens
// the next one, and a unit wider than a whole row (a TAB) takes a row of its
// own.
std::vector<std::u16string_view> Split_Visible_Rows(std::u16string_view text, int width);

// The leading part of Text that fits in Width columns, colour changes kept
// whole: what a panel shows of a value too long for its place.
std::u16string_view Clip_Visible(std::u16string_view text, int width);
// The trailing part of Text that fits in Width columns: the end of a line
// typed past its window.
std::u16string_view Clip_Visible_End(std::u16string_view text, int width);

// Lines Start + 1 .. of Result (at most the window's height - 5 of them),
// trailing blanks removed, each shown with its stand-ins and wrapped over rows
// of the window's width - 2 columns in white from the first inner line; a
// line of V columns takes V / (width - 2) + 1 rows, a blank line and a line
// longer than those rows altogether one empty row. Stops at the window's
// last inner line. Nothing is printed for an absent result; an error of the window layer
// ends the output quietly, so a redraw around it goes on.
void Put_Unbounded_Lines(const window::Window& layer, const result::Result_Record* result,
                         const window::Window_Record& window, int start) noexcept;

// The Start from which Put_Unbounded_Lines shows the end of Lines in a
// window of Height and Width: as many lines as it can show whole, the last
// one always.
int Last_Page_Start(const result::Unbounded_Array& lines, int height, int width);

}  // namespace vx::center
