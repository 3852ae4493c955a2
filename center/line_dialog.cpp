/*
 * Runs a framed one-line input dialog: it checks and places the window, then redraws it and reads
 * one key at a time until Enter or an exception ends it. Both input functions are the same loop
 * with different flags, while Show_Dialog stops after the first drawing. The typed text lives only
 * in that loop, so leaving by exception loses it.
 */
#include "center/line_dialog.hpp"

#include "console/ansi_console.hpp"
#include "console/key_sequence.hpp"

namespace vx::center {

namespace {

using ansi_console::Color_Type;
using errors::Require_In_Range;

constexpr char16_t End_Of_Transmission = 4;

// The dialog's window placed on Layer's screen, checked as Get_Dialog_Line says.
window::Window_Record Place_Dialog(const window::Window& layer, std::u16string_view prompt, int maximum, int line,
                                   int column) {
  const int lines = layer.Windows().Screen_Lines();
  const int columns = layer.Windows().Screen_Columns();
  Require_In_Range(maximum >= 0, "dialog maximum below 0");
  // A prompt of 6 characters and a maximum of 20 give 33 columns. MAXIMUM is checked first because
  // a negative one would shrink the window.
  const int width = static_cast<int>(prompt.size()) + maximum + 7;
  Require_In_Range(line >= 1 && line <= lines, "dialog line off the screen");
  Require_In_Range(column >= 1 && column <= columns, "dialog column off the screen");
  Require_In_Range(lines >= 5, "screen too low for a dialog");
  Require_In_Range(width <= columns, "dialog wider than the screen");
  window::Window_Record w;
  // Reached only after all the checks, so a refused dialog has drawn nothing.
  layer.Initialize(w, line, column, 5, width, Color_Type::CYAN, Color_Type::YELLOW);
  return w;
}

// The frame with Title and Prompt, nothing typed yet.
void Draw_Dialog(const window::Window& layer, const window::Window_Record& w, std::u16string_view title,
                 std::u16string_view prompt) {
  const int width = static_cast<int>(w.Window.Width);
  layer.Draw(w);
  // Centres the title: at width 33 a title of 9 characters starts at column 16 - 4 = 12.
  layer.Put_Text(w, 1, width / 2 - static_cast<int>(title.size()) / 2, Color_Type::YELLOW, title);
  layer.Put_Text(w, 2, 2, Color_Type::CYAN, prompt);
}

std::u16string Dialog(const window::Window& layer, std::u16string_view title, std::u16string_view prompt,
                      int maximum, int line, int column, bool visible, bool end_on_ctrl_d) {
  const window::Window_Record w = Place_Dialog(layer, prompt, maximum, line, column);
  // The prompt starts at column 2, so the text follows it directly: after 6 characters of prompt
  // it begins at column 8.
  const int text_column = static_cast<int>(prompt.size()) + 2;
  // Holding the shared pointer keeps this source alive for the whole dialog.
  const std::shared_ptr<console::Input_Source> input = console::Current_Input();
  std::u16string typed;
  for (;;) {
    // The whole frame is drawn again for each key, which is what removes an erased character from
    // the screen.
    Draw_Dialog(layer, w, title, prompt);
    if (!typed.empty()) {
      if (visible)
        layer.Put_Text(w, 2, text_column, Color_Type::WHITE, typed);
      else
        layer.Put_Text(w, 2, text_column, Color_Type::RED, std::u16string(typed.size(), u'*'));
    }
    const console::Key_Sequence key = console::Read_Key(*input);
    // ESC TAB is the Linux console's Shift+Tab, no ESC.
    if (key.Kind == console::Sequence_Kind::ESCAPE && key.C != u'\t') throw Escape_Pressed("dialog abandoned");
    // The keys a line of text has no use for (arrows, function keys).
    if (key.Kind != console::Sequence_Kind::CHARACTER) continue;
    const char16_t c = key.C;
    // When a condition fails, the character falls through to the control characters below and is
    // ignored.
    if (c == End_Of_Transmission && typed.empty() && end_on_ctrl_d) throw errors::End_Error("end of input");
    // DEL lies outside both control ranges tested below, so without this branch it would be stored
    // as text.
    if (c == 127) {
      if (typed.empty())
        ansi_console::Beep();
      else
        typed.pop_back();
    } else if (c == 10) {
      return typed;
    } else if (c < 32 || (c >= 0x80 && c < 0xA0)) {
      // Other control characters mean nothing here.
    } else if (static_cast<int>(typed.size()) >= maximum) {
      // Only characters that could be stored get here, so Enter and DEL still work on a full line.
      // With a maximum of 0 each of them beeps and Enter returns an empty string.
      ansi_console::Beep();
    } else {
      typed.push_back(c);
    }
  }
}

}  // namespace

std::u16string Get_Dialog_Line(const window::Window& layer, std::u16string_view title, std::u16string_view prompt,
                               int maximum, int line, int column, bool end_on_ctrl_d) {
  return Dialog(layer, title, prompt, maximum, line, column, true, end_on_ctrl_d);
}

std::u16string Get_Masked_Line(const window::Window& layer, std::u16string_view title, std::u16string_view prompt,
                               int maximum, int line, int column, bool visible, bool end_on_ctrl_d) {
  // VISIBLE changes only the drawing; the returned text is what was typed, not the asterisks.
  return Dialog(layer, title, prompt, maximum, line, column, visible, end_on_ctrl_d);
}

void Show_Dialog(const window::Window& layer, std::u16string_view title, std::u16string_view prompt, int maximum,
                 int line, int column) {
  // Place_Dialog runs first as an argument, so its range errors come before any drawing. The
  // keyboard is not read.
  Draw_Dialog(layer, Place_Dialog(layer, prompt, maximum, line, column), title, prompt);
}

}  // namespace vx::center
