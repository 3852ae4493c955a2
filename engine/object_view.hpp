#pragma once

#include <cstdint>

#include "classes/accoun.hpp"
#include "engine/engine.hpp"

// The object view of the organizer screen: for the current object of a
// terminal, the number of its children of each class in a tree window, and
// for each deal among them a row of the accounting table and the state
// boxes.
namespace vx::engine {

// The state's date and seven amounts after the labels of a state box, from
// column 17 of lines 1 to 8. An image too wide for the box shows as #
// signs; lines beyond the box are left out.
void Put_Accounting_State(const windows_console::Windows_Console& windows, const Window_Type& window,
                          const classe::accoun::Account_State_Type& state);

// Shows Object's summary in Window (one of the tree windows) from window
// line Line + 1 on: "Content of " and its name, then one line per class
// with the count of its children of that class. Each deal child takes the
// next row of the accounting table, from row 1, wrapping back to row 1 after
// the table's last row, and puts its creation time in the start box (the
// first deal) or the end box (every later one). Lines beyond the window are
// left out and a value too wide for its column is cut (a text) or shown as
// # signs (a number), so the view never fails on what it shows. All is sent
// in one write. Returns Line + 18, the line after the summary.
// Reference_Error, before anything is shown, for an absent object or child;
// Range_Error when Line + 18 passes the integer range.
std::int32_t Show_Object(const Engine_Screen& screen, const classe::Object_Access& object, const Window_Type& window,
                         std::int32_t line);
// On the terminal windows' shared screen; Reference_Error without one.
std::int32_t Show_Object(const Main_Windows_Type& windows, const classe::Object_Access& object,
                         const Window_Type& window, std::int32_t line);

}  // namespace vx::engine
