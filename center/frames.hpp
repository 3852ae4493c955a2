#pragma once

#include <cstdint>

#include "console/window.hpp"

// The framed text windows the center's views draw into. The views place the
// embedded Window themselves; the frame's own colour and geometry fields keep
// their defaults.
namespace vx::center::frames {

using ansi_console::Color_Type;

class Frame_Record {
 public:
  virtual ~Frame_Record() = default;
  Color_Type Edge_Color = Color_Type::BLUE;
  Color_Type Box_Color = Color_Type::WHITE;
  std::int32_t Line = 1;
  std::int32_t Column = 1;
  std::int32_t Lines = 67;
  std::int32_t Columns = 240;
  window::Window_Record Window;
  bool operator==(const Frame_Record&) const = default;
};

// Frames 1 .. Frame_Count of the center.
inline constexpr int Frame_Count = 34;

}  // namespace vx::center::frames
