#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace vx::test {

// One cell as a person sees it. Colours are palette indexes 0 .. 255, or -1
// for the terminal's default colour.
struct Cell {
  std::u32string Text;  // empty for a blank never written and for the right half of a wide character
  int Width = 1;        // 2 for a wide character, which also covers the next cell
  int Foreground = -1;
  int Background = -1;
  bool Bold = false;
  bool Underline = false;
  bool Blink = false;
  bool Reverse = false;
};

struct Cursor {
  int Line = 1;  // 1 = top line
  int Column = 1;
  bool operator==(const Cursor&) const = default;
};

// An in-process terminal emulator of a fixed size (libvterm): bytes go in,
// rows of text, cells and the cursor come out. Lines and columns count from 1.
class Screen {
 public:
  Screen(int lines, int columns);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen();

  void Feed(std::string_view bytes);

  int Lines() const { return lines_; }
  int Columns() const { return columns_; }
  // A row as UTF-8, trailing blanks removed; a wide character appears once.
  std::string Row(int line) const;
  // Every row, trailing blanks removed, joined by line feeds, with trailing
  // empty rows dropped.
  std::string Text() const;
  Cell At(int line, int column) const;
  Cursor Cursor_Position() const;

  // What the emulator answered to the program (cursor reports and the like).
  std::string Take_Answers();

  // What the bytes did beyond the cells: the window title and icon name they
  // set, the bells they rang, and the sequences the emulator left to its
  // host (an OSC 52 clipboard write, a DCS string and the like).
  const std::string& Title() const { return title_; }
  int Bells() const { return bells_; }
  int Host_Sequences() const { return host_sequences_; }

 private:
  static void On_Output(const char* bytes, std::size_t length, void* user);
  friend struct Screen_Callbacks;
  int lines_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  std::string answers_;
  std::string title_;
  int bells_ = 0;
  int host_sequences_ = 0;
};

}  // namespace vx::test
