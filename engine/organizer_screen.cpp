/*
 * Paints the fixed parts of the organizer screen: frames, titles, labels and the accounting
 * header, but no live values. Frame positions come ready-made in the screen's windows, while title
 * positions are computed here from the layout's lines and columns, so the two must change
 * together. Each frame is drawn before the text that goes inside it, because drawing a window
 * blanks its inside.
 */
#include "engine/organizer_screen.hpp"

#include <algorithm>
#include <array>

#include "console/output_sink.hpp"
#include "core/errors.hpp"

namespace vx::engine {

namespace {

using windows_console::Color_Type;

// The 229-column limit in Draw_Screen depends on this length: a longer or shorter header would
// start to be cut at another width.
static_assert(Table_Header.size() == 113);

constexpr std::array<std::u16string_view, 8> Start_Labels = {
    u"From          : ", u"Deal in  HT   : ", u"Deal in  TTC  :", u"TVA  out      : ",
    u"Deal out HT   :",  u"Deal out TTC  :",  u"TVA  in       : ", u"Result        :"};
constexpr std::array<std::u16string_view, 8> End_Labels = {
    u"To            : ", u"Deal in  HT   : ", u"Deal in  TTC  :", u"TVA  out      : ",
    u"Deal out  HT  :",  u"Deal out  TTC :",  u"TVA  in       : ", u"Result        :"};

// The order of the array is the order on screen: entry 0 goes to row 1 and entry 7 to row 8, all
// from column 1.
void Put_Labels(const windows_console::Windows_Console& windows, const Window_Type& box,
                const std::array<std::u16string_view, 8>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i)
    windows.Put_Text_White(box, static_cast<int>(i) + 1, 1, labels[i]);
}

}  // namespace

void Draw_Screen(const Engine_Screen& screen) {
  const windows_console::Windows_Console& windows = screen.Windows();
  const Window_Type& main = screen.Main_Window;
  const std::int32_t columns = screen.Layout().Columns();
  // Rows left for the tree and view windows, halved: 61 lines give h = 20, which puts the "Objects
  // view" titles on row 40.
  const std::int32_t h = (screen.Layout().Lines() - 21) / 2;
  const std::int32_t q = (columns - 2) / 4;
  const std::int32_t half = (columns - 2) / 2;
  const std::int32_t e = (columns - 2) / 8;

  console::Output_Batch batch;
  windows.Draw_Window(main);
  windows.Put_Text(main, 2, 2, Color_Type::MAGENTA, u"Input/Command");
  windows.Draw_Window(screen.Command_Window);
  windows.Put_Text(main, 7, 2, Color_Type::CYAN, u"Output/Error");
  windows.Draw_Window(screen.Output_Window);
  windows.Put_Text(main, 13, 2, Color_Type::YELLOW, u"Response/Internal");
  windows.Draw_Window(screen.Response_Window);
  // The 5 is half the title's length, which centres it on e; "Ai views" takes 4 off q + e
  // likewise.
  windows.Put_Text_White(main, 18, e - 5, u"User views");
  windows.Put_Text_White(main, 18, q + e - 4, u"Ai views");
  windows.Put_Text_White(main, 19, 2, u"Objects tree");
  windows.Draw_Window(screen.User_Tree_Window);
  windows.Put_Text_White(main, h + 20, 2, u"Objects view");
  windows.Draw_Window(screen.User_View_Window);
  windows.Put_Text_White(main, 19, q + 3, u"Objects tree");
  windows.Draw_Window(screen.AI_Tree_Window);
  windows.Put_Text_White(main, h + 20, q + 3, u"Objects view");
  windows.Draw_Window(screen.AI_View_Window);
  windows.Put_Text_White(main, 7, half + 3, u"Start state");
  windows.Draw_Window(screen.Start_State_Window);
  Put_Labels(windows, screen.Start_State_Window, Start_Labels);
  windows.Put_Text(main, 7, q + half + 3, Color_Type::YELLOW, u"End state");
  windows.Draw_Window(screen.End_State_Window);
  Put_Labels(windows, screen.End_State_Window, End_Labels);
  windows.Put_Text_White(main, 18, 3 * q - 5, u"Accounting");
  std::u16string rule(static_cast<std::size_t>(half - 2), u'-');
  rule.front() = u'+';
  rule.back() = u'+';
  windows.Put_Text_Cyan(main, 20, half + 2, rule);
  // Below 229 columns the header would run into the border: it is cut there
  // rather than leave the table without its frames.
  const std::size_t room = static_cast<std::size_t>(std::max(0, main.Width - 1 - (half + 2)));
  // With 229 columns and a main window as wide, half is 113 and room is 229 - 1 - 115 = 113, the
  // whole header; 228 columns leave 112.
  windows.Put_Text_Cyan(main, 21, half + 2, Table_Header.substr(0, std::min(room, Table_Header.size())));
  const classe::Accounting_Windows_Type& table = screen.Accounting;
  for (const Window_Type* frame : {&table.Designation_Window, &table.Account_Window, &table.Unit_HT_Window,
                                   &table.TVA_Window, &table.Quantity_Window, &table.Total_HT_Window,
                                   &table.Total_TTC_Window, &table.Peer_Window})
    windows.Draw_Window(*frame);
}

void Draw_Screen(const Main_Windows_Type& windows) {
  // Raised before anything is drawn, so the console keeps what it showed.
  if (!windows.Shared) throw errors::Reference_Error("organizer windows without a screen");
  Draw_Screen(*windows.Shared);
}

}  // namespace vx::engine
