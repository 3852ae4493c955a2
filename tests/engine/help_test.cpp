/*
 * Runs the help command through an Organizer_Stage and compares the user view window with the
 * expected text. Expect_Rows checks the window line by line; other tests read single rows, cells
 * or the joined text where position, colour or mere presence matters. Every test builds its own
 * stage, so no view carries over from another test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/organizer_stage.hpp"

namespace vx::engine::test {
namespace {

// Window lines 1 .. Rows.size() exactly as shown.
void Expect_Rows(Organizer_Stage& stage, const std::vector<std::string>& rows) {
  const std::vector<std::string> shown = stage.View();
  for (std::size_t k = 0; k < shown.size(); ++k)
    EXPECT_EQ(shown[k], k < rows.size() ? rows[k] : "") << "window line " << k + 1;
}

TEST(Help_Command, Deal) {
  Organizer_Stage stage;
  stage.Run(u"help deal");
  Expect_Rows(stage, {"",
                      "  create deal : help",
                      "  Tag is string.",
                      "  Account num is between 10 to 89999",
                      "  Unit HT price between 0.0 to 99_999.99",
                      "  TVA factor is between 0.0 to 49.999",
                      "  Quantity is between 1 to 100 000",
                      "  Days is payment delay from -120 to 120",
                      "  Peer is wide string lenght max 48",
                      "Create DEAL Name \"Desc\" acc UnitHT TVA qte days \"Peer\""});
  // The trailing blank of the peer line is written too.
  const vx::test::Cell blank = stage.console.Shown().At(45 + 9, 2 + 3 + 34);
  EXPECT_EQ(blank.Text, U" ");
}

TEST(Help_Command, Plan) {
  Organizer_Stage stage;
  // Command and class words are accepted in either letter case.
  stage.Run(u"HELP Plan");
  Expect_Rows(stage, {"", "  create Plan : help", "  NAME is string.", "  Date is date format :",
                      "  Ex: 2020-02-03 00:00:00", "  Duration max is in second :", "      9223372036.854775807",
                      "  create Plan NAME Date Duration \"Description\""});
}

TEST(Help_Command, House_And_Animal) {
  Organizer_Stage stage;
  stage.Run(u"help house");
  Expect_Rows(stage, {"", "", "  create HOUSE Name surface \"Address\" code \"city\""});
  stage.Run(u"help animal");
  Expect_Rows(stage, {"", "  create animal : help", "  genre_type : (", "  FEMALE", "  MALE", "  )",
                      "  Name is string.", "  create animal GENRE_TYPE NAME"});
}

TEST(Help_Command, Titles_Are_Red_And_Texts_Cyan) {
  Organizer_Stage stage;
  stage.Run(u"help car");
  vx::test::Screen& screen = stage.console.Shown();
  EXPECT_EQ(screen.At(45 + 2, 2 + 3).Foreground, 1);  // red
  EXPECT_EQ(screen.At(45 + 3, 2 + 3).Foreground, 6);  // cyan
  EXPECT_EQ(stage.View_Row(5), "  Gente is string.");
}

TEST(Help_Command, General_Help_Without_A_Class) {
  for (const char16_t* line : {u"help", u"help null_tag", u"Help   "}) {
    Organizer_Stage stage;
    stage.Run(line);
    const std::vector<std::string> rows = stage.View();
    EXPECT_EQ(rows[0], "  help :");
    EXPECT_EQ(rows[1], "  Classes : (");
    // Four lists stand side by side and close on different rows. The class list fills rows[2] to
    // rows[18], 17 names, so its parenthesis falls on rows[19].
    EXPECT_EQ(rows[2], "  UNIVERSE    Commands : (  Attributs : ( BOOL : (");
    EXPECT_EQ(rows[3], "  ANIMAL      CREATE        BOO           FALSE");
    EXPECT_EQ(rows[4], "  CONTENT     HELP          INT           TRUE");
    EXPECT_EQ(rows[5], "  PLANNING    LIST          FLT           )");
    EXPECT_EQ(rows[6], "  PLAN        SWITCH        STR");
    EXPECT_EQ(rows[7], "  ACTIVITY    ROOT          )");
    EXPECT_EQ(rows[8], "  EVENT       PRINT");
    EXPECT_EQ(rows[12], "  ACC_LINE    WORD");
    EXPECT_EQ(rows[13], "  DEAL        )");
    EXPECT_EQ(rows[18], "  SAVED_AC");
    EXPECT_EQ(rows[19], "  )");
    const std::string text = stage.View_Text();
    for (const char* absent : {"NULL_TAG", "NULL_ITEM", "NIL"}) EXPECT_EQ(text.find(absent), std::string::npos);
  }
}

TEST(Help_Command, Classes_Without_Help_And_Unknown_Words) {
  Organizer_Stage stage;
  // A known class without help text is no error and leaves the view empty, while a word that names
  // no class ends in Range_Error.
  EXPECT_EQ(stage.Outcome(u"help def_class"), "ok");
  EXPECT_EQ(stage.View_Text(), "");
  EXPECT_EQ(stage.Outcome(u"help houses"), "Range_Error");
  for (const char16_t* line : {u"help universe", u"help contact", u"help event", u"help note", u"help saved_ac",
                               u"help perso_ac", u"help entep_ac", u"help content", u"help activity",
                               u"help planning", u"help acc_line"}) {
    EXPECT_EQ(stage.Outcome(line), "ok") << text::To_Utf8(line);
    EXPECT_NE(stage.View_Text(), "") << text::To_Utf8(line);
  }
}

TEST(Help_Command, The_General_Help_Is_Cut_In_A_Short_Window) {
  Organizer_Stage stage(45, 240);
  EXPECT_EQ(stage.Outcome(u"help"), "ok");
  // The full listing takes 20 lines; here the command must still end well and show its head.
  EXPECT_NE(stage.View_Text().find("Classes : ("), std::string::npos) << stage.View_Text();
}

}  // namespace
}  // namespace vx::engine::test
