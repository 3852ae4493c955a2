#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a screen shows, learnt from the bytes written to it, so that a redraw
// that repaints whole panes can be sent as the few cells that changed: the
// screen a person sees is the same either way. It understands what the
// window layer writes (cursor positions, bold colours, text, clearing the
// screen, saving and restoring the cursor, the bell); bytes with anything
// else pass whole, and the screen is then learnt afresh.
namespace vx::console {

class Screen_Diff {
 public:
  // Range_Error unless both lie in 1 .. 1024.
  Screen_Diff(int lines, int columns);

  // The bytes that take the screen from what it shows to what Bytes would
  // make of it, the cursor and colour left where Bytes leave them.
  std::string Reduce(std::string_view bytes);
  // Forgets what the screen shows (another writer drew on it): the next
  // redraw sends every cell it writes.
  void Forget();

 private:
  struct Cell {
    char32_t Char = U' ';
    std::uint8_t Attribute = 0;  // 0: none set; else 1 + bold * 8 + colour
    bool Known = false;
    bool Same_As(const Cell& other) const;
  };
  // Applies Bytes to next_; false for anything not understood.
  bool Apply(std::string_view bytes, bool& bell, bool& cleared);
  void Emit_Attribute(std::string& out, std::uint8_t attribute) const;
  // Next_[Index] := Cell, noting the cell as written by this redraw.
  void Touch(std::size_t index, const Cell& cell);

  int lines_;
  int columns_;
  std::vector<Cell> shown_;
  std::vector<Cell> next_;
  // Per row, the redraw that last wrote in it and the cells it wrote from and to.
  std::vector<std::uint32_t> row_stamp_;
  std::vector<std::size_t> row_first_, row_last_;
  std::uint32_t generation_ = 0;
  int line_ = 1, column_ = 1;  // the cursor after the bytes so far
  int saved_line_ = 1, saved_column_ = 1;
  std::uint8_t attribute_ = 0;  // the colour after the bytes so far
  // What the terminal itself has after what was sent: cursor and colour.
  bool cursor_known_ = false;
  bool attribute_known_ = false;
  int terminal_line_ = 1, terminal_column_ = 1;
  std::uint8_t terminal_attribute_ = 0;
};

}  // namespace vx::console
