/*
 * Runs the one-line input dialogs on scripted keys and checks both the returned text and what the
 * screen showed. Keys installs a text source as the console's input and has to be called before
 * the dialog, which reads from it. When the script runs out the dialog sees the end of input, so a
 * script meant to return a line must finish with a line feed.
 */
#include "center/line_dialog.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "console/input_source.hpp"
#include "tests/support/console_screen.hpp"

namespace {

using vx::center::Get_Dialog_Line;
using vx::center::Get_Masked_Line;

class Line_Dialog : public ::testing::Test {
 protected:
  void Keys(std::u16string keys) { previous_ = vx::console::Set_Input(std::make_shared<vx::console::Text_Source>(keys)); }
  ~Line_Dialog() override {
    if (previous_) vx::console::Set_Input(previous_);
  }
  vx::test::Console_Screen screen_{39, 207};
  windows_console::Windows_Console windows_{39, 207};
  vx::window::Window layer_{windows_, vx::Style_Type::COLOR_AND_COLOR};
  std::shared_ptr<vx::console::Input_Source> previous_;
};

TEST_F(Line_Dialog, TypedTextComesBackOnEnter) {
  Keys(u"ab\u00e9c\x7f\n");
  EXPECT_EQ(Get_Dialog_Line(layer_, u"Identification", u"City : ", 25, 16, 87), u"ab\u00e9");
  const auto& shown = screen_.Shown();
  // A window of 5 lines and 7 + 25 + 7 columns at line 16, column 87.
  EXPECT_NE(shown.Row(17).find("Identification"), std::string::npos);
  EXPECT_NE(shown.Row(18).find("City : ab\u00e9"), std::string::npos);
  EXPECT_EQ(shown.Row(18).find("abc"), std::string::npos);
}

TEST_F(Line_Dialog, AMaskedLineShowsStars) {
  Keys(u"secret\n");
  EXPECT_EQ(Get_Masked_Line(layer_, u"Authentification", u"Password : ", 25, 16, 83, false), u"secret");
  const auto& shown = screen_.Shown();
  EXPECT_NE(shown.Row(18).find("Password : ******"), std::string::npos);
  EXPECT_EQ(shown.Text().find("secret"), std::string::npos);
}

TEST_F(Line_Dialog, TheBellForAFullLineAndAnEmptyErase) {
  // Two bells are due: one for erasing on an empty line, one for "d" when the limit of 3 is
  // reached. The tab is dropped silently.
  Keys(u"\x7f" u"abcd\t\n");
  EXPECT_EQ(Get_Dialog_Line(layer_, u"Verification", u"Answer : ", 3, 16, 80), u"abc");
  const std::string bytes = screen_.Bytes();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 2);
}

TEST_F(Line_Dialog, EscapeGivesUpAndTheEndOfInputIsNoEscape) {
  Keys(u"ab\x1b");
  EXPECT_THROW(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 80), vx::center::Escape_Pressed);
  // The same text without Esc or Enter must raise End_Error. The handlers are separate so that a
  // mistaken Escape_Pressed is reported by name.
  Keys(u"ab");
  try {
    Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 80);
    ADD_FAILURE() << "no end of input";
  } catch (const vx::center::Escape_Pressed&) {
    ADD_FAILURE() << "end of input taken for Esc";
  } catch (const vx::errors::End_Error&) {
  }
}

TEST_F(Line_Dialog, KeysSentAsSequencesAreDroppedWhole) {
  // Were only the Esc and bracket dropped, final letters such as D, H or A would land in the line.
  // The form with two brackets has one more character to swallow.
  Keys(u"ab\x1b[Dc\x1b[1;5D\x1bOH\x1b[[A\x1b[200~d\n");
  EXPECT_EQ(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 80), u"abcd");
  Keys(u"se\x1b[Acret\n");
  EXPECT_EQ(Get_Masked_Line(layer_, u"T", u"Password : ", 25, 16, 80, false), u"secret");
}

TEST_F(Line_Dialog, CtrlDOnTheEmptyLineEndsTheInputWhereAsked) {
  Keys(u"\x04");
  EXPECT_THROW(Get_Masked_Line(layer_, u"T", u"P : ", 10, 16, 80, false, true), vx::errors::End_Error);
  // Once text has been typed, Ctrl-D is ignored even with the flag set; without the flag it is
  // ignored on an empty line too.
  Keys(u"a\x04" u"b\n");
  EXPECT_EQ(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 80, true), u"ab");
  Keys(u"\x04x\n");
  EXPECT_EQ(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 80), u"x");
}

TEST_F(Line_Dialog, PlacesOffTheScreenAreRefusedBeforeDrawing) {
  Keys(u"\n");
  EXPECT_THROW(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 0, 80), vx::errors::Range_Error);
  EXPECT_THROW(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 40, 80), vx::errors::Range_Error);
  EXPECT_THROW(Get_Dialog_Line(layer_, u"T", u"P : ", 10, 16, 208), vx::errors::Range_Error);
  // Here the position is valid and the width is what overflows the 207 columns.
  EXPECT_THROW(Get_Dialog_Line(layer_, u"T", u"P : ", 200, 16, 1), vx::errors::Range_Error);
  EXPECT_EQ(screen_.Shown().Text(), "");
}

}  // namespace
