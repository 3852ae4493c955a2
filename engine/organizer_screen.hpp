#pragma once

#include <cstdint>
#include <string_view>

#include "engine/engine.hpp"

// The organizer's full screen: the frames of its windows, the titles above
// them, the labels of the two accounting-state boxes and the accounting
// table with its header.
namespace vx::engine {

// The header above the accounting table's eight frames, 113 characters.
inline constexpr std::u16string_view Table_Header =
    u"     Designation        Account   Unit HT price    TVA     Qt    Total HT price  Total TTC price      Peer Name  ";

// Draws the whole organizer screen from the screen's layout, in one write
// through the console's output. Drawing a window blanks its inside, so
// whatever the windows showed before is gone. On a screen too narrow for
// the whole table header (fewer than 229 columns) the header is cut at the
// main window's border.
void Draw_Screen(const Engine_Screen& screen);
// The same screen: every terminal's windows are the shared ones.
// Reference_Error for windows that share no screen.
void Draw_Screen(const Main_Windows_Type& windows);

}  // namespace vx::engine
