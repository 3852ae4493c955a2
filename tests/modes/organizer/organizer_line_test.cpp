#include <gtest/gtest.h>

#include <string>

#include "classes/contacts_class.hpp"
#include "core/text.hpp"
#include "engine/objects_file.hpp"
#include "tests/modes/organizer/organizer_stage.hpp"

namespace vx::test {
namespace {

using center::organizer::Line_State;

// The count must not be negative: the cast to size_t would turn it into a huge length.
std::u16string Repeat(char16_t c, int n) { return std::u16string(static_cast<std::size_t>(n), c); }

// The limit follows the width of the screen: 240 - 26 = 214 and 207 - 26 = 181. Filling the line
// exactly must ring nothing, and what is refused afterwards must leave the text as it was.
TEST(Organizer_Line, The_Line_Takes_Columns_Less_26_Characters) {
  struct Case {
    int Columns;
    int Accepted;
  };
  for (const Case c : {Case{240, 214}, Case{207, 181}}) {
    Organizer_Stage stage(67, c.Columns);
    stage.Type(Repeat(u'a', c.Accepted));
    EXPECT_EQ(stage.Bells(), 0) << c.Columns;
    EXPECT_EQ(stage.work.Typed().size(), static_cast<std::size_t>(c.Accepted));
    // The next character is refused twice over: the line and the sentence are full.
    stage.Type(u"b");
    EXPECT_EQ(stage.Bells(), 2) << c.Columns;
    // A blank is refused in silence.
    stage.Type(u" ");
    // The Bells() call above consumed the two earlier bells, so this zero is about the blank
    // alone.
    EXPECT_EQ(stage.Bells(), 0) << c.Columns;
    EXPECT_EQ(stage.work.Typed(), Repeat(u'a', c.Accepted)) << c.Columns;
  }
}

TEST(Organizer_Line, Bells_And_Silences) {
  // Bells is the total for the whole key string, and Typed is what remains on the line after its
  // last key. A case that ends in a command therefore expects an empty line.
  struct Case {
    const char* Name;
    std::u16string Keys;
    int Bells;
    std::u16string Typed;
  };
  // Backspace and DEL both remove the last character but differ on an empty line, where only DEL
  // rings. Ctrl+N rings when there is no listing to page, and a create does not count as one.
  const Case cases[] = {
      {"BS on an empty line", u"\b", 0, u""},
      {"DEL on an empty line", u"\x7f", 1, u""},
      {"DEL takes the last character", u"ab\x7f", 0, u"a"},
      {"BS takes the last character", u"ab\b", 0, u"a"},
      {"other controls do nothing", u"a\x02\x03\x1b", 0, u"a"},
      {"Ctrl+P at the first page does nothing", u"\x10", 0, u""},
      {"Ctrl+N after no listing", u"\x0e", 1, u""},
      {"Ctrl+N after a create", u"create contact Bob 555\r\x0e", 1, u""},
      {"Latin-1 and beyond are typed", u"\u00e9\u4e2d", 0, u"\u00e9\u4e2d"},
  };
  for (const Case& c : cases) {
    Organizer_Stage stage;
    stage.Type(c.Keys);
    EXPECT_EQ(stage.Bells(), c.Bells) << c.Name;
    EXPECT_EQ(stage.work.Typed(), c.Typed) << c.Name;
  }
}

// Paging keys run the last listing again, so after a create they must find nothing to repeat. A
// second child in either tree would mean that the create line had been replayed.
TEST(Organizer_Line, A_Create_Line_Is_Never_Run_Twice) {
  Organizer_Stage stage;
  stage.Type(u"create contact Bob 555\r");
  ASSERT_EQ(stage.user.Root->Children.Length(), 1);
  stage.Type(u"\x0e\x0e\x10");
  EXPECT_EQ(stage.user.Root->Children.Length(), 1);
  EXPECT_EQ(stage.ai.Root->Children.Length(), 1);
}

TEST(Organizer_Line, Enter_Runs_The_Line_On_Both_Terminals) {
  Organizer_Stage stage;
  stage.Type(u"create contact Bob 555\r");
  for (const engine::Terminal_Record* terminal : {&stage.user, &stage.ai}) {
    ASSERT_EQ(terminal->Root->Children.Length(), 1);
    // Element counts from 1, so this is the first child.
    const auto& contact = terminal->Root->Children.Element(1);
    EXPECT_EQ(contact->Tag(), Class_Tag_Type::CONTACT);
    EXPECT_EQ(terminal->Line_Count, 1);
  }
  ASSERT_EQ(stage.expressions.size(), 1U);
  EXPECT_EQ(classe::Trimmed(stage.expressions[0]), u"create contact Bob 555");
  // Prompts are padded to 16 characters: "Subject" and nine blanks. On the screen a blank and a
  // colon follow, which gives the text checked in the command window below.
  EXPECT_EQ(stage.prompts, std::vector<std::u16string>{u"Subject         "});
  EXPECT_EQ(stage.work.Typed(), u"");
  EXPECT_EQ(stage.work.Sentence(), u"");
  // The command line is ready again: the prompt, its separator, nothing typed.
  const auto& command = stage.screen->Command_Window;
  EXPECT_EQ(stage.Window_Text(command, 1), "Subject          :");
}

// The prompt is checked in four places that must agree: the stage's prompt, the command window,
// the last entry of prompts, and, after one more command, the history of each terminal.
TEST(Organizer_Line, Moving_Through_The_Tree_Names_The_Prompt) {
  struct Case {
    const char* Name;
    std::u16string Keys;
    std::u16string Prompt;
  };
  // Ann becomes child 1 and Bob child 2, so "switch 3" names a child that does not exist and
  // leaves a prompt of 16 blanks.
  const std::u16string made = u"create contact Ann 0601020304\rcreate contact Bob 555\r";
  const Case cases[] = {
      {"switch to a child", made + u"switch 1\r", u"Ann             "},
      {"switch to a missing child", made + u"switch 3\r", Repeat(u' ', 16)},
      {"root goes back up", made + u"switch 1\rroot\r", u"Universe        "},
      {"search finds an object", made + u"search Bob\r", u"Bob             "},
      {"a failed search names the current object", made + u"switch 2\rsearch Zed\r", u"Bob             "},
      {"other commands keep the prompt", made + u"switch 1\rlist\r", u"Ann             "},
  };
  for (const Case& c : cases) {
    Organizer_Stage stage;
    stage.work.Start_Screen(true);
    stage.Type(c.Keys);
    EXPECT_EQ(stage.prompt, c.Prompt) << c.Name;
    // Window_Text strips blanks at the right end only, so the blank prompt of the missing child
    // still shows as 16 blanks before " :".
    EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), text::To_Utf8(c.Prompt) + " :") << c.Name;
    ASSERT_FALSE(stage.prompts.empty()) << c.Name;
    EXPECT_EQ(stage.prompts.back(), c.Prompt) << c.Name;
    // The next line goes into the terminals' histories under the new prompt.
    stage.Type(u"dump\r");
    for (const engine::Terminal_Record* terminal : {&stage.user, &stage.ai})
      EXPECT_EQ(terminal->Prompts.back(), c.Prompt) << c.Name;
  }
}

// A command that fails is still a line that was entered: it counts in the history and clears the
// line, but adds nothing to expressions and leaves the tree alone.
TEST(Organizer_Line, A_Bad_Command_Shows_Its_Error_And_Clears_The_Line) {
  Organizer_Stage stage;
  stage.Type(u"frobnicate now\r");
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(stage.work.Typed(), u"");
  EXPECT_EQ(stage.work.Sentence(), u"");
  EXPECT_TRUE(stage.work.Redraw_Pending());
  // Centred on the main window's first line: column (240 - 2) / 2 - 12 of
  // the window, screen column 108.
  const std::string row = stage.Row(2);
  // find counts from 0 and screen columns from 1, so column 108 is index 107.
  EXPECT_EQ(row.find("Error : cannot exec cmd"), 107U) << row;
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "Error : cannot exec cmd : no command frobnicate");
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Subject          :");
  EXPECT_TRUE(stage.expressions.empty());
  // The line is in the histories all the same, and the tree is as it was.
  EXPECT_EQ(stage.user.Line_Count, 1);
  // Children is still empty here, so the single child expected after the next command can only
  // come from that command.
  EXPECT_EQ(stage.user.Root->Children.Length(), 0);
  // The next command runs alone.
  stage.Type(u"create note N1\r");
  EXPECT_EQ(stage.user.Root->Children.Length(), 1);
}

TEST(Organizer_Line, A_Sentence_The_Network_Cannot_Answer_Says_Why_And_Clears_The_Line) {
  // The tests that send a sentence to the network build a Small_Lexicon before the stage, so it
  // outlives the stage and is there for every key typed.
  Small_Lexicon lexicon;
  Organizer_Stage stage;
  // A text here makes Ask_Network throw a Name_Error carrying it. The command line must catch the
  // error and show the same text after its usual error prefix.
  stage.network_failure = "cannot open the weights file vexmor.wgt2";
  stage.Type(u"bonjour\r");
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(stage.work.Typed(), u"");
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1),
            "Error : cannot exec cmd : cannot open the weights file vexmor.wgt2");
}

TEST(Organizer_Line, A_Message_Stays_Through_Redraws_Until_The_Next_Command) {
  struct Case {
    const char* Name;
    std::u16string Keys;
  };
  const Case cases[] = {
      {"Ctrl+L", u"\x0c"}, {"typing", u"help"}, {"F9 then F9", u""}, {"an edit and DEL", u"ab\x7f\x7f"}};
  for (const Case& c : cases) {
    Organizer_Stage stage;
    stage.work.Show_Message(u"Objects saved");
    stage.Type(c.Keys);
    // Type sends nothing for an empty key string, so empty Keys marks the case that presses F9
    // twice instead, going into the goal state and back.
    if (c.Keys.empty()) {
      stage.work.Key_F9();
      stage.work.Key_F9();
    }
    EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "Objects saved") << c.Name;
  }
  Organizer_Stage stage;
  stage.work.Show_Message(u"Objects saved");
  // Even an Enter with nothing typed takes the message away, both from the window and from
  // Message().
  stage.Type(u"\r");
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "");
  EXPECT_EQ(stage.work.Message(), u"");
}

TEST(Organizer_Line, A_Full_Parent_Says_So) {
  Organizer_Stage stage;
  // Fills the root to its capacity with notes of the same name, which shows that duplicate names
  // are accepted. The bells are checked before the extra create, so the one counted after it
  // belongs to the refusal.
  for (int i = 0; i < classe::Abstracted_Vectors::Capacity; ++i) stage.Type(u"create note N\r");
  ASSERT_EQ(stage.Bells(), 0);
  stage.Type(u"create note N\r");
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "Error : cannot exec cmd : Universe is full (24)");
}

TEST(Organizer_Line, A_Sentence_Goes_To_The_Network) {
  Small_Lexicon lexicon;
  Organizer_Stage stage;
  stage.answers = {u"oui", u"non"};
  stage.Type(u"bonjour toi");
  // Throws away the output of the typing, so that the next Bytes() holds only what Enter wrote.
  stage.console.Bytes();
  stage.Type(u"\r");
  // The interpreter's word goes to standard output, not into a window that
  // shows results: no line of the screen keeps it.
  EXPECT_NE(stage.console.Bytes().find("Right Exec : exception : Is word\n"), std::string::npos);
  EXPECT_EQ(stage.console.Shown().Text().find("Is word"), std::string::npos);
  EXPECT_EQ(stage.asked, std::vector<std::u16string>{u"bonjour toi"});
  EXPECT_EQ(stage.work.Typed(), u"");
  EXPECT_EQ(stage.work.Sentence(), u"");
  // The answers stay on the screen with a redraw pending. The next Enter does that redraw and
  // wipes them, as the end of this test checks.
  EXPECT_TRUE(stage.work.Redraw_Pending());
  EXPECT_EQ(stage.user.Line_Count, 1);
  EXPECT_EQ(stage.user.Root->Children.Length(), 0);
  EXPECT_TRUE(stage.expressions.empty());
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "oui");
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 2), "");
  // The pair is split between two windows: the first answer goes to the output window and the
  // second to the response window.
  EXPECT_EQ(stage.Window_Text(stage.screen->Response_Window, 1), "non");
  // The next Enter starts from a whole screen.
  stage.Type(u"\r");
  EXPECT_FALSE(stage.work.Redraw_Pending());
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), "");
}

TEST(Organizer_Line, A_Long_Answer_Is_Split_Over_Two_Lines) {
  Small_Lexicon lexicon;
  // First and Second are the characters expected on the two lines. At 300 the lines hold 116 + 116
  // = 232 characters and the last 68 are not shown.
  struct Case {
    int Length;
    std::size_t First;
    std::size_t Second;
  };
  // With 240 columns: whole below 117 characters, else 116 then at most 116.
  for (const Case c : {Case{116, 116, 0}, Case{117, 116, 1}, Case{200, 116, 84}, Case{300, 116, 116}}) {
    Organizer_Stage stage;
    std::u16string answer;
    // The letters run through the alphabet, so a character lost or repeated at the split would
    // show. The first line ends at index 115, an 'l' (115 % 26 = 11), and the second begins with
    // 'm'.
    for (int i = 0; i < c.Length; ++i) answer.push_back(static_cast<char16_t>(u'a' + i % 26));
    stage.answers = {answer, u""};
    stage.Type(u"bonjour\r");
    const std::string first = stage.Window_Text(stage.screen->Output_Window, 1);
    std::string second = stage.Window_Text(stage.screen->Output_Window, 2);
    EXPECT_EQ(first.size(), c.First) << c.Length;
    EXPECT_EQ(second.size(), c.Second) << c.Length;
    // Narrowing each char16_t to char is right only because the answer is plain ASCII.
    EXPECT_EQ(first + second, std::string(answer.begin(), answer.begin() + static_cast<long>(c.First + c.Second)));
  }
}

// Control characters in an answer or a message must reach the terminal as visible text: ESC as ^[,
// BEL as ^G, and the C1 control U+009B as the replacement character.
TEST(Organizer_Line, Answers_And_Messages_Drive_Nothing_And_Keep_The_Borders) {
  Small_Lexicon lexicon;
  // 30 columns shown, then 80 wide characters: 190 columns over rows of 116.
  const std::u16string hostile = u"x\x1b]2;HACKED\x07m\x1b[2J\x1b[1;1H\u009b" u"2J";
  // The literal is cut before "2J" because a hex escape takes every hex digit that follows, so
  // \xBD would swallow the 2.
  const std::string shown = "x^[]2;HACKED^Gm^[[2J^[[1;1H\xEF\xBF\xBD" "2J";
  const std::u16string wide(80, u'\u4E2D');
  Organizer_Stage stage;
  stage.answers = {hostile + wide, hostile + wide};
  stage.Type(u"bonjour\r");
  vx::test::Screen& screen = stage.console.Shown();
  // Counts characters, not columns: a wide character covers two columns but its text is found in
  // one cell. The 30 narrow columns leave 116 - 30 = 86 on the first row, which is room for 43.
  const auto wide_cells = [&](int row) {
    int count = 0;
    for (int column = 1; column <= 240; ++column) count += screen.At(row, column).Text == U"\u4E2D";
    return count;
  };
  for (const engine::Window_Type* window : {&stage.screen->Output_Window, &stage.screen->Response_Window}) {
    const int first = Organizer_Stage::Row_Of(*window, 1);
    EXPECT_NE(screen.Row(first).find(shown + "\u4E2D"), std::string::npos) << screen.Row(first);
    // 43 wide characters fill the first row, the other 37 the second; the right border stays.
    EXPECT_EQ(wide_cells(first), 43);
    EXPECT_EQ(wide_cells(first + 1), 37);
    // Screen columns count from 1, so the last column of the window is its first plus its width
    // less one.
    const int right = static_cast<int>(window->Column + window->Width) - 1;
    for (int row : {first, first + 1}) EXPECT_EQ(screen.At(row, right).Text, U"|") << screen.Row(row);
  }
  stage.work.Show_Message(hostile);
  const int message = Organizer_Stage::Row_Of(stage.screen->Output_Window, 1);
  // The blanks after the text show that the message replaced the old answer, whose wide characters
  // stood in the same place.
  EXPECT_NE(stage.console.Shown().Row(message).find(shown + "  "), std::string::npos) << stage.console.Shown().Row(message);
  // Had the sequences been obeyed, the first would have set the title to HACKED. The bell count
  // here is the emulated screen's own, covering everything it has shown, not only the bytes since
  // the last look.
  EXPECT_EQ(stage.console.Shown().Title(), "");
  EXPECT_EQ(stage.console.Shown().Bells(), 0);
  EXPECT_EQ(stage.console.Shown().Host_Sequences(), 0);
}

TEST(Organizer_Line, An_Empty_Enter_Clears_The_Answers_Only) {
  Small_Lexicon lexicon;
  Organizer_Stage stage;
  stage.Type(u"bonjour\r");
  stage.Type(u"\r");
  EXPECT_EQ(stage.Bells(), 0);
  // The empty line is not added to the history: the count is still that of the sentence.
  EXPECT_EQ(stage.user.Line_Count, 1);
  EXPECT_EQ(stage.Window_Text(stage.screen->Response_Window, 1), "");
}

// Ctrl+N and Ctrl+P move List_Start on both terminals and run the listing again, without making
// any object.
TEST(Organizer_Line, Paging_Runs_The_Listing_Again) {
  Organizer_Stage stage;
  for (int i = 1; i <= 3; ++i) stage.Type(u"create note N" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"\r");
  stage.Type(u"list\r");
  EXPECT_EQ(stage.user.List_Start, 0);
  stage.Type(u"\x0e");
  EXPECT_EQ(stage.Bells(), 0);
  EXPECT_EQ(stage.user.List_Start, 1);
  EXPECT_EQ(stage.ai.List_Start, 1);
  // The first Ctrl+P returns to the start, and the second finds the first page already shown and
  // must not take List_Start below 0.
  stage.Type(u"\x10\x10");
  EXPECT_EQ(stage.user.List_Start, 0);
  EXPECT_EQ(stage.ai.List_Start, 0);
  EXPECT_EQ(stage.user.Root->Children.Length(), 3);
}

TEST(Organizer_Line, Ctrl_A_Saves_Both_Trees_And_Logs_The_Last_Lines) {
  Organizer_Stage stage;
  stage.Type(u"create contact Bob 555\r\x01");
  EXPECT_EQ(stage.Bells(), 0);
  for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"}) {
    // Reads the file into a fresh terminal, so the objects found can only come from the disk. The
    // bare file name leads into the stage's temporary home, so the stage must still be alive.
    engine::Terminal_Record loaded(stage.screen);
    ASSERT_EQ(engine::Load_Objects(loaded, file).Status, engine::Load_Status::LOADED) << file;
    ASSERT_EQ(loaded.Root->Children.Length(), 1) << file;
    EXPECT_EQ(loaded.Root->Children.Element(1)->Tag(), Class_Tag_Type::CONTACT);
  }
  const std::string listing = Read_File(stage.home.Path() / "organizer-listing.txt");
  EXPECT_NE(listing.find("create contact Bob 555"), std::string::npos) << listing;
}

TEST(Organizer_Line, Ctrl_A_Says_Saved_Until_The_Next_Command) {
  Organizer_Stage stage;
  stage.Type(u"create contact Bob 555\r");
  // Ctrl+A arrives in the middle of a word. The save must leave "lis" on the line, so that the
  // later "t" and Enter complete and run "list".
  stage.Type(u"lis\x01");
  EXPECT_EQ(stage.Bells(), 0);
  const engine::Window_Type& output = stage.screen->Output_Window;
  EXPECT_EQ(stage.Window_Text(output, 1), "Objects saved");
  EXPECT_EQ(stage.work.Typed(), u"lis");
  // A redraw keeps it; the next command takes its place.
  stage.Type(u"\x0c");
  EXPECT_EQ(stage.Window_Text(output, 1), "Objects saved");
  stage.Type(u"t\r");
  EXPECT_EQ(stage.Window_Text(output, 1), "");
}

TEST(Organizer_Line, A_Failed_Ctrl_A_Names_The_File_And_Why) {
  Organizer_Stage stage;
  // A directory under the file's name makes the save fail whatever rights the test runs with,
  // which removing write permission would not do for root.
  std::filesystem::create_directory(stage.home.Path() / "user_objects_file.txt");
  stage.Type(u"create contact Bob 555\r\x01");
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1),
            "Organizer : cannot save user_objects_file.txt : Is a directory");
  // The other tree is saved all the same.
  engine::Terminal_Record loaded(stage.screen);
  ASSERT_EQ(engine::Load_Objects(loaded, "ai_objects_file.txt").Status, engine::Load_Status::LOADED);
  EXPECT_EQ(loaded.Root->Children.Length(), 1);
}

// Save_Trees(true) writes a tree only if it has changed since it was last saved. Listing,
// printing, help and a search that finds nothing do not count as changes.
TEST(Organizer_Line, Saves_Of_Changes_Only_Leave_Unchanged_Trees_Alone) {
  struct Case {
    const char* Name;
    std::u16string Keys;
    bool User_Written;
    bool AI_Written;
  };
  // In the last case Ctrl+A has already saved the create, so the list after it leaves nothing to
  // write. The escape \x01 ends before "list" because l is not a hex digit.
  const Case cases[] = {
      {"nothing typed", u"", false, false},
      {"lines that only look", u"list\rprint\rhelp\rsearch Nobody\r", false, false},
      {"a create", u"create note Memo buy bread\r", true, true},
      {"an attribute", u"attribute colour=blue\r", true, true},
      {"a save, then a look", u"create note Memo buy bread\r\x01list\r", false, false},
  };
  for (const Case& c : cases) {
    Organizer_Stage stage;
    stage.Type(c.Keys);
    // Removes what the keys themselves may have saved, so a file found later was written by
    // Save_Trees. Removing a file that does not exist is not an error.
    for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"})
      std::filesystem::remove(stage.home.Path() / file);
    EXPECT_TRUE(stage.work.Save_Trees(true).empty()) << c.Name;
    EXPECT_EQ(std::filesystem::exists(stage.home.Path() / "user_objects_file.txt"), c.User_Written) << c.Name;
    EXPECT_EQ(std::filesystem::exists(stage.home.Path() / "ai_objects_file.txt"), c.AI_Written) << c.Name;
    // Once saved, the trees have not changed since.
    EXPECT_TRUE(stage.work.Save_Trees(true).empty()) << c.Name;
    EXPECT_EQ(std::filesystem::exists(stage.home.Path() / "user_objects_file.txt"), c.User_Written) << c.Name;
  }
}

// F9 leaves the normal state, and Ctrl+A must then write neither the tree nor the listing.
TEST(Organizer_Line, Ctrl_A_Saves_Only_In_The_Normal_State) {
  Organizer_Stage stage;
  stage.work.Key_F9();
  stage.Type(u"\x01");
  EXPECT_FALSE(std::filesystem::exists(stage.home.Path() / "user_objects_file.txt"));
  EXPECT_FALSE(std::filesystem::exists(stage.home.Path() / "organizer-listing.txt"));
}

TEST(Organizer_Line, Saves_Leave_The_File_Of_An_Empty_Tree_Alone) {
  Organizer_Stage stage;
  Write_File(stage.home.Path() / "ai_objects_file.txt", "kept\n");
  // Root and Current both point to the same Universe object, so both are cleared to leave the
  // terminal without a tree.
  stage.ai.Root = nullptr;
  stage.ai.Current = nullptr;
  EXPECT_TRUE(stage.work.Save_Trees().empty());
  EXPECT_EQ(Read_File(stage.home.Path() / "ai_objects_file.txt"), "kept\n");
  // Without the argument, Save_Trees writes the user's tree even though nothing was typed.
  EXPECT_TRUE(std::filesystem::exists(stage.home.Path() / "user_objects_file.txt"));
}

TEST(Organizer_Line, A_Read_Only_Tree_Is_Never_Written_And_A_Held_One_Only_By_Ctrl_A) {
  Organizer_Stage stage;
  stage.user.Keeping = engine::Objects_Keeping::READ_ONLY;
  stage.ai.Keeping = engine::Objects_Keeping::HELD;
  Write_File(stage.home.Path() / "user_objects_file.txt", "another's\n");
  Write_File(stage.home.Path() / "ai_objects_file.txt", "damaged\n");
  // Changes both trees, so that Save_Trees(true) has something to write and only Keeping can hold
  // it back.
  stage.Type(u"create note Memo buy bread\r");
  // Leaving and halting: both said, neither written.
  EXPECT_EQ(stage.work.Save_Trees(true),
            (std::vector<std::string>{"user_objects_file.txt : read-only here, another vexmor keeps it",
                                      "ai_objects_file.txt : kept as it was, it did not read at start (Ctrl+A saves "
                                      "over it)"}));
  EXPECT_EQ(Read_File(stage.home.Path() / "user_objects_file.txt"), "another's\n");
  EXPECT_EQ(Read_File(stage.home.Path() / "ai_objects_file.txt"), "damaged\n");
  // Ctrl+A: the held tree is saved and from then on kept as usual.
  stage.Type(u"\x01");
  EXPECT_EQ(Read_File(stage.home.Path() / "user_objects_file.txt"), "another's\n");
  EXPECT_NE(Read_File(stage.home.Path() / "ai_objects_file.txt").find("NOTE"), std::string::npos);
  // The explicit save turns HELD into SAVED, while the read-only tree stays unwritten and is the
  // only one named in the message.
  EXPECT_EQ(stage.ai.Keeping, engine::Objects_Keeping::SAVED);
  EXPECT_EQ(stage.work.Message(), u"Organizer : cannot save user_objects_file.txt : read-only here, another vexmor keeps it");
}

TEST(Organizer_Line, Both_Goal_Flags_Take_Keys_And_Drop_Them) {
  Organizer_Stage stage;
  stage.work.Key_F9();
  stage.work.Key_F10();
  // F9 and F10 each set a flag, and together they give BOTH. Keys are then dropped without a bell,
  // Enter included.
  ASSERT_EQ(stage.work.State(), Line_State::BOTH);
  stage.Type(u"abc\r");
  EXPECT_EQ(stage.work.Typed(), u"");
  EXPECT_EQ(stage.Bells(), 0);
}

TEST(Organizer_Line, The_First_Screen_Shows_A_Missing_Tree) {
  Organizer_Stage stage;
  stage.ai.Root = nullptr;
  stage.ai.Current = nullptr;
  stage.work.Start_Screen(true);
  // A terminal without a root or a current object must still be drawn: its tree window says so,
  // and the command line is ready as usual.
  EXPECT_EQ(stage.Window_Text(stage.screen->AI_Tree_Window, 1), "Obj_Cur = null");
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Subject          :");
  EXPECT_EQ(stage.prompt, u"Subject         ");
}

// The first case goes from "hello wor" to "hello " after three DELs, to "hello" after the
// backspace, and ends as "helloxyz".
TEST(Organizer_Line, Editing_Shows_The_Line_As_Typed_With_The_Cursor_After_It) {
  struct Case {
    std::u16string Keys;
    std::string Shown;
  };
  const Case cases[] = {
      {u"hello wor\x7f\x7f\x7f\bxyz", "helloxyz"},
      {u"abc\x7f\x7f\x7f", ""},
      {u"a b  \b\b", "a b"},
      {u"\u00e9t\u00e9\x7f", "\u00e9t"},
      {u"ab\u4e2dcd\x7f", "ab\u4e2dc"},
  };
  for (const Case& c : cases) {
    Organizer_Stage stage;
    stage.work.Start_Screen(true);
    stage.Type(c.Keys);
    const auto& command = stage.screen->Command_Window;
    // With nothing typed, the blank after the colon is at the right end and Window_Text strips it,
    // so it is expected only before some text.
    EXPECT_EQ(stage.Window_Text(command, 1), "Subject          :" + (c.Shown.empty() ? "" : " " + c.Shown));
    const Cursor cursor = stage.console.Shown().Cursor_Position();
    EXPECT_EQ(cursor.Line, Organizer_Stage::Row_Of(command, 1));
    int cells = 0;
    // Counts two cells from U+1100 up, a simple rule that is enough for the characters typed here.
    for (char16_t ch : stage.work.Typed()) cells += ch >= 0x1100 ? 2 : 1;
    // The window's text begins at Column + 1 and is preceded by 16 characters of prompt, " :" and
    // a blank, 19 in all, so typing starts at Column + 20. With "ab", one wide character and "c",
    // the cursor stands 5 cells further.
    EXPECT_EQ(cursor.Column, static_cast<int>(command.Column) + 20 + cells) << c.Shown;
  }
}

TEST(Organizer_Line, The_Trees_Show_What_A_Command_Made) {
  Organizer_Stage stage;
  stage.work.Start_Screen(true);
  stage.Type(u"create contact Ann 0601020304\r");
  for (const engine::Window_Type* tree : {&stage.screen->User_Tree_Window, &stage.screen->AI_Tree_Window}) {
    EXPECT_EQ(stage.Window_Text(*tree, 1), "  Content of Universe");
    EXPECT_EQ(stage.Window_Text(*tree, 15), "  CONTACT          : Total  =  1 CONTACT");
  }
  EXPECT_EQ(stage.Window_Text(stage.screen->User_View_Window, 3), "  Name    : Ann");
}

// Makes 16 objects under one root, within its capacity of 24, and repeats this at each screen
// size, since the windows that must hold the output change with it.
TEST(Organizer_Line, Every_Class_Is_Made_Shown_Listed_And_Helped_At_Every_Accepted_Size) {
  const std::u16string creates[] = {
      u"create universe",
      u"create animal MALE Rex",
      u"create contact Ann 555",
      u"create Content Cup 2.5 blue cup",
      u"create Acc_Line Rent Flat 700.00 30",
      u"create DEAL Sale \"Bikes\" 899999 120.50 20 3 30 \"Velo Shop\"",
      u"create Activity Shop \"Raison sociale\" \"1 rue Haute\" Sarl Tva Aff",
      u"create Plan Trip 2020-02-03 00:00:00 3600 \"Holidays\"",
      u"create Planning Week \"Busy week\" 2021-04-22 00:00:00 2021-04-29 12:00:00",
      u"create event Party 2024-01-01 10:00:00",
      u"create note memo buy milk",
      u"create Saved_Ac Holiday fund",
      u"create Perso_Ac Mine",
      u"create Entep_Ac Firm",
      u"create HOUSE Villa 120m2 \"1 rue Haute\" 123 \"Paris\"",
      u"create CAR Zoe Fiat Small AB-123",
  };
  struct Size {
    int Lines;
    int Columns;
  };
  for (const Size size : {Size{39, 207}, Size{45, 207}, Size{50, 210}, Size{57, 207}, Size{67, 240}}) {
    Organizer_Stage stage(size.Lines, size.Columns);
    // Runs one line and requires silence: no bell and no message. The label names the line and the
    // size, because the same commands run at every size.
    const auto run = [&](const std::u16string& line) {
      stage.Type(line + u"\r");
      const std::string where = text::To_Utf8(line) + " at " + std::to_string(size.Lines) + "x" +
                                std::to_string(size.Columns);
      EXPECT_EQ(stage.Bells(), 0) << where;
      EXPECT_EQ(stage.work.Message(), u"") << where;
    };
    int made = 0;
    for (const std::u16string& create : creates) {
      run(create);
      ++made;
      // The newest object is the last child, so its index is the number made so far.
      run(u"print " + text::Widen(std::to_string(made)));
      // Takes the class word after "create ", which is 7 characters: for "create CAR Zoe" the next
      // blank is at 10, and 10 - 7 = 3 gives "CAR". For "create universe" no blank is found, and
      // the huge count that results is cut to the rest of the string.
      const std::u16string word = create.substr(7, create.find(u' ', 7) - 7);
      run(u"help " + word);
      run(u"list " + word);
    }
    ASSERT_EQ(stage.user.Root->Children.Length(), made);
    run(u"print");
    run(u"help");
    run(u"list");
    // The listing shows what fits and pages through the rest.
    EXPECT_EQ(stage.Window_Text(stage.screen->User_View_Window, 2).rfind("  Index", 0), 0U) << size.Lines;
    stage.Type(u"\x0e");
    EXPECT_EQ(stage.Bells(), 0);
    EXPECT_EQ(stage.user.List_Start, 1);
    // rfind with position 0 can match only at the start, so this checks that the second page also
    // begins with the header line.
    EXPECT_EQ(stage.Window_Text(stage.screen->User_View_Window, 2).rfind("  Index", 0), 0U) << size.Lines;
  }
}

}  // namespace
}  // namespace vx::test
