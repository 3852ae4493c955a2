/*
 * Shows the help screens on a test console and checks their text, place and colors. Help_Cases
 * pairs a help function with its expected lines; one test shows them in a window with room for
 * them all, the other in one too short for the longest.
 */
#include <gtest/gtest.h>

#include "tests/classes/sample_objects.hpp"
#include "tests/classes/stage.hpp"

namespace vx::classe::test {
namespace {

using windows_console::Color_Type;
using windows_console::Window_Type;

using Help_Operation = std::u16string (*)(const window::Window&, const Window_Type&);

struct Help_Case {
  const char* what;
  Help_Operation help;
  std::vector<std::string> lines;  // window lines 2, 3, ...
};

std::vector<Help_Case> Help_Cases() {
  const std::vector<std::string> account = {"create Account : help", "Min :  0.00", "Max :  22950.00",
                                            "Name is string."};
  // Copies the four lines the accounts share and adds the usage line, which makes five.
  auto with = [&](const char* last) {
    std::vector<std::string> lines = account;
    lines.push_back(last);
    return lines;
  };
  return {
      {"saving", accounting::Help_Saving, with("create Saved_Ac NAME")},
      {"personal", accounting::Help_Personal, with("create Perso_Ac NAME")},
      {"enterprise", accounting::Help_Enteprise, with("create Entep_Ac min max NAME")},
      {"universe", universe_class::Help, {"create Universe : help", "create Universe"}},
      {"contact", contacts_class::Help, {"create contact : help", "Name is string.", "create contact NAME TEL_NUM"}},
      {"event",
       events_class::Help,
       {"create event : help", "NAME is string.", "Date is date format :", "Ex: 2020-02-03 00:00:00",
        "create event NAME Date"}},
      {"note", notes_class::Help, {"create note : help", "create note NAME words, ..."}},
  };
}

TEST(Help, The_Seven_Screens_Verbatim) {
  for (const Help_Case& c : Help_Cases()) {
    SCOPED_TRACE(c.what);
    Stage stage(24, 80);
    EXPECT_EQ(c.help(stage.the_window, stage.window), Pad(u"help", 16));
    vx::test::Screen& screen = stage.console.Shown();
    EXPECT_EQ(screen.Row(2), "");
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int row = static_cast<int>(i) + 3;
      EXPECT_EQ(screen.Row(row), "   " + c.lines[i]);
      EXPECT_EQ(screen.At(row, 4).Foreground, static_cast<int>(i == 0 ? Color_Type::RED : Color_Type::CYAN));
    }
    EXPECT_EQ(screen.Row(static_cast<int>(c.lines.size()) + 3), "");
  }
}

TEST(Help, A_Short_Window_Stops_At_Line_6) {
  for (const Help_Case& c : Help_Cases()) {
    // Leaves the three account screens and the event screen, which have five lines.
    if (c.lines.size() < 5) continue;
    SCOPED_TRACE(c.what);
    // Seven screen lines: Lines_Max is 5; what fits shows, and no error.
    Stage stage(7, 80);
    EXPECT_NO_THROW(c.help(stage.the_window, stage.window));
    vx::test::Screen& screen = stage.console.Shown();
    EXPECT_EQ(screen.Row(6), "   " + c.lines[3]);
    EXPECT_EQ(screen.Row(7), "");
  }
}

}  // namespace
}  // namespace vx::classe::test
