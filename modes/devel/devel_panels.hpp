#pragma once

#include <array>
#include <string_view>

#include "center/center.hpp"
#include "console/shown_text.hpp"
#include "console/window.hpp"
#include "core/aiinfo.hpp"
#include "core/docume.hpp"
#include "core/player.hpp"
#include "core/vx.hpp"
#include "language/axiome.hpp"

// The devel screen: where its twelve frames, its status window and its mode
// box lie, and the panels that show the assistant's state beside the editor.
// A panel writes labelled values at fixed places of its frame; a value too
// long for its place is cut at the frame's border, and a panel never throws:
// what the window layer refuses is left out and the rest is drawn.
namespace vx::center::devel_panels {

using ansi_console::Color_Type;

// The smallest screen the devel mode draws on.
inline constexpr int Min_Lines = 47;
inline constexpr int Min_Columns = 230;
bool Screen_Fits(int lines, int columns);
// Why the devel mode does not draw on a screen of Lines x Columns: the size
// it needs beside the size it has.
std::u16string Too_Small(int lines, int columns);

enum Frame_Index : int {
  Editor_Frame,
  Document_Frame,
  Text_Frame,
  Command_Frame,
  Message_Frame,
  Output_Frame,
  User_Frame,
  Neural_Frame,
  Costs_Frame,
  Class_Frame,
  Goal_Frame,
  Axiom_Frame
};
inline constexpr int Frame_Count = 12;

struct Frame_Place {
  int Line = 1;
  int Column = 1;
  int Lines = 2;
  int Columns = 5;
  Color_Type Edge = Color_Type::BLUE;
  Color_Type Box = Color_Type::WHITE;
  bool operator==(const Frame_Place&) const = default;
};

struct Devel_Layout {
  std::array<Frame_Place, Frame_Count> Frames;
  Frame_Place Status;
  Frame_Place Mode_Box;
};

// The places on a screen of Lines x Columns (at least Min_Lines x 42 for
// the frames to be drawable).
Devel_Layout Layout_Devel_Screen(int lines, int columns);

using Devel_Frames = std::array<window::Window_Record, Frame_Count>;

// Initialises Frames and Status from the layout (Range_Error when the screen
// cannot hold them); draws nothing.
void Initialize_Frames(const window::Window& layer, const Devel_Layout& layout, Devel_Frames& frames,
                       window::Window_Record& status);
void Initialize_Mode_Box(const window::Window& layer, const Devel_Layout& layout, window::Window_Record& box);

// The frames in drawing order (1 to 7, 12, 8, 10, 9, 11), then Status.
void Draw_Frames(const window::Window& layer, const Devel_Frames& frames, const window::Window_Record& status) noexcept;

// Text at (Line, Column) of W cut to what fits before the border; nothing
// when the place is outside. Its control characters are shown as stand-ins,
// its colour changes too unless Colours is KEPT (the program's own). Never
// throws.
void Put_Clipped(const window::Window& layer, const window::Window_Record& w, int line, int column, Color_Type color,
                 std::u16string_view text, console::Colours_Type colours = console::Colours_Type::SHOWN) noexcept;

// The panels. Each draws its frame first except the document, user and
// status panels, whose callers draw it when they want it blank.
void Put_Axiom_State(const window::Window& layer, const window::Window_Record& frame,
                     const axiome::main_work::Preuve_Record& proof) noexcept;
void Put_Neural_State(const window::Window& layer, const window::Window_Record& frame,
                      const aiinfo::NN_Info_Record& layer_0, const aiinfo::NN_Info_Record& layer_2) noexcept;
void Put_Class_Info(const window::Window& layer, const window::Window_Record& frame, const Ranked_Array* ranked) noexcept;
void Put_Class_Costs(const window::Window& layer, const window::Window_Record& frame, const Ranked_Array* ranked,
                     int columns) noexcept;
// Not_Saved: the file is behind the lines after a failed write; the panel says so.
void Put_Document_Info(const window::Window& layer, const window::Window_Record& frame,
                       const docume::Docume_Record* document, int columns, bool not_saved = false) noexcept;
// Home is the user's home path as shown.
void Put_User_Info(const window::Window& layer, const window::Window_Record& frame, const player::User_Record* user,
                   std::u16string_view home, int columns) noexcept;

struct Status_Values {
  std::u16string_view Label;  // the state label, 16 characters
  int Columns = 240;
  int Line_Length = 0;
  bool Overwrite = false;
  int Max_Words = 1023;
};
void Put_Status_Panel(const window::Window& layer, const window::Window_Record& status,
                      const Status_Values& values) noexcept;

// The goal path: header with the search's end flag, a rule, one row per
// object (at most Lines - 52 rows), or a message when there is none.
void Put_Goal_Path(const window::Window& layer, const window::Window_Record& frame, const Goal_Path_Record& path,
                   int lines, int columns) noexcept;

// Images the panels share.
std::u16string Integer_Image(long long value);
std::u16string Boolean_Image(bool value);
std::u16string Float_Image(float value);

}  // namespace vx::center::devel_panels
