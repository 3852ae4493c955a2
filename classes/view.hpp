#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "classes/classe.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"

// Drawing an object into a window of the text layer. A view taller or wider
// than its window shows what fits: it stops at its first line that does not
// fit, and each line is cut at the window's edge, so a command never fails
// for the size of the screen.
namespace vx::classe::view {

using windows_console::Color_Type;

// The last line a print view wrote and a copy of the object's name.
struct View_Result {
  std::int32_t Last_Line;
  std::u16string Name;
};

class View_Writer {
 public:
  View_Writer(const window::Window& the_window, const windows_console::Window_Type& window, std::int32_t base);

  // Base + K; Range_Error beyond 32 bits.
  std::int32_t Line(std::int32_t k) const;
  // Text on line Base + K at Column (3 unless given), in cyan unless given;
  // nothing outside the window, and cut at its right edge.
  void Put(std::int32_t k, std::u16string_view text, std::int32_t column = 3,
           Color_Type color = Color_Type::CYAN) const;
  // A Latin-1 label followed by its value, in one write.
  void Put(std::int32_t k, std::string_view label, std::u16string_view value) const;
  void Put(std::int32_t k, std::string_view label, std::string_view value) const;

  // "Index   : ", "Created : " and "Name    : " on lines 1 to 3.
  void Put_Header(const Abstracted_Class& object) const;
  // The definition line on Base + D, then one line per attribute; returns
  // the last line written and the name.
  View_Result Finish(const Abstracted_Class& object, std::int32_t d) const;

 private:
  const window::Window& the_window_;
  windows_console::Window_Type window_;
  std::int32_t base_;
};

// The short view of a new object: "Created : " on line 2, "Name    : " on
// line 3, and Line_4 (a label and its value) when it is not empty.
void Short_View(const window::Window& the_window, const windows_console::Window_Type& window,
                const Abstracted_Class& object, std::u16string_view line_4 = {});

// A help screen: Lines on window lines 2, 3, ... at column 3, the first in
// red and the others in cyan. Returns "help" as a 16-character name.
std::u16string Help_Screen(const window::Window& the_window, const windows_console::Window_Type& window,
                           std::initializer_list<std::string_view> lines);

// A duration as HH:MM:SS, "-" before a negative one; hours past 23 take as
// many digits as they need.
std::string Elapsed_Image(Duration period);

}  // namespace vx::classe::view
