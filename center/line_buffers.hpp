#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "console/shown_text.hpp"
#include "console/window.hpp"
#include "core/docume.hpp"
#include "core/strings.hpp"

// The bounded line sets of the dialog, devel and command views: a UTF-8 file
// in and out, an append that drops the oldest line when the set is full, a
// word count, and a window's worth of lines printed with wrapping.
namespace vx::center {

// Reads File_Name (UTF-8, one item per line) into items 1, 2, ... and sets
// Last to the count, which it returns. Name_Error for a missing file,
// Data_Error for bytes that are not UTF-8 (the set is then unchanged). A file
// with more lines than the set holds fills it, sets Last to its capacity,
// then raises Capacity_Error naming the file.
std::int32_t Load_Lines(strings::Wide_String_Set& set, const std::filesystem::path& file_name);

// Replaces the document's file (its second name) with items 1 .. Last, one
// per line, absent items skipped. Io_Error when it cannot be written; the old
// file then stays whole.
void Save_Lines(const docume::Docume_Record& document, const strings::Wide_String_Set& set);
// The same to a file named directly.
void Save_Lines(const std::filesystem::path& file_name, const strings::Wide_String_Set& set);

// Appends a copy of Line and returns the new Last; a full set first drops its
// oldest line. Capacity_Error for a set of capacity 0.
std::int32_t Append_Line(strings::Wide_String_Set& set, std::u16string_view line);

// Words of Text, 0 .. 128: a run of letters ended by a non-letter counts 2
// (the word and what ends it), a non-letter after a non-letter counts 1, a run
// of letters at the very end is not counted. Max does not change the result.
inline constexpr int Max_Counted_Words = 128;
int Count_Words(std::u16string_view text, int max = 0);

// What Put_Lines did: rows used; Done is False when a line could not be
// printed (the rows already written stay on the screen).
struct Lines_Printed {
  bool Done = true;
  int Rows = 0;
  bool operator==(const Lines_Printed&) const = default;
};

// Prints items From + 1 .. of Set inside Window, in white, from its first
// text row: a line wider than the window's width - 3 columns is wrapped over
// several rows; an empty line, or one that would not fit in the whole window,
// takes one blank row. Control characters are shown as stand-ins; colour
// changes pass only when Colours is KEPT (lines the program coloured itself).
// Never raises.
Lines_Printed Put_Lines(const window::Window& layer, const strings::Wide_String_Set& set,
                        const window::Window_Record& window, std::int32_t from,
                        console::Colours_Type colours = console::Colours_Type::SHOWN);

// The smallest From with which Put_Lines shows the last line of Set whole
// (from its first row when it is taller than the window), as far down the
// window as it goes: where a pane that follows its newest line stands.
std::int32_t Top_Showing_Last(const strings::Wide_String_Set& set, const window::Window_Record& window,
                              console::Colours_Type colours = console::Colours_Type::SHOWN);

}  // namespace vx::center
