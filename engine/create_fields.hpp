#pragma once

#include <functional>
#include <string_view>

#include "classes/classe.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/vx.hpp"

// The fields of a create line. There is no tokenizer: each field is found by
// searching the line for blanks and quotation marks from a known place,
// forwards or backwards, and a field that cannot be found keeps its default.
namespace vx::intell {

// Positions 1 .. E of a trimmed line; 0 stands for "none".
class Line_Scan {
 public:
  explicit Line_Scan(std::u16string_view line) : line_(line) {}

  std::int32_t E() const { return static_cast<std::int32_t>(line_.size()); }
  // The first blank (quote) of the line.
  std::int32_t First_Blank() const { return Next(u' ', 1); }
  std::int32_t First_Quote() const { return Next(u'"', 1); }
  // The first blank (quote) after P. A search that continues from one that
  // found nothing (P = 0) finds nothing either.
  std::int32_t Next_Blank(std::int32_t p) const { return p == 0 ? 0 : Next(u' ', p + 1); }
  std::int32_t Next_Quote(std::int32_t p) const { return p == 0 ? 0 : Next(u'"', p + 1); }
  // The last blank (quote) before P; 0 when P is 1 or less.
  std::int32_t Last_Blank(std::int32_t p) const { return Last(u' ', p); }
  std::int32_t Last_Quote(std::int32_t p) const { return Last(u'"', p); }
  // The characters X .. Y, empty when Y < X; Range_Error when they reach
  // outside the line.
  std::u16string_view Slice(std::int32_t x, std::int32_t y) const;

 private:
  std::int32_t Next(char16_t c, std::int32_t from) const;
  std::int32_t Last(char16_t c, std::int32_t before) const;
  std::u16string_view line_;
};

// Makes the new object from fields already cut and checked, drawing it.
using Object_Maker =
    std::function<classe::Object_Access(const window::Window& the_window, const windows_console::Window_Type& window)>;

// Cuts the fields of a creatable class from a trimmed create line. A number
// or date that does not read, a value out of its range, a genre that is no
// genre and a text longer than its field raise here (Range_Error,
// Length_Error), before anything is made or drawn. Range_Error for NULL_TAG
// and DEF_CLASS, which cannot be created.
Object_Maker Cut_Create_Fields(Class_Tag_Type tag, std::u16string_view line);

}  // namespace vx::intell
