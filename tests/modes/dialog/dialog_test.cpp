/*
 * Checks the dialog screen without its threads: a fixture passes typed characters and function
 * keys to the editor, a fake network gives numbered answers, and the written bytes are replayed on
 * a simulated terminal. The tests then read back the panes, the editor's state, the conversation
 * or the raw bytes. Each dialog gets Start before its first key. Bytes() hands out what was
 * written since the last look, so a test calls it once to discard older output before looking for
 * bells. One test leaves the screen aside and runs the real network on files in a temporary home.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "language/hander.hpp"
#include "tests/support/file_size_limit.hpp"

#include "modes/dialog/dialog_view.hpp"
#include "tests/modes/dialog/dialog_fixture.hpp"

namespace vx::center {
namespace {

using dialog_view::Pane;
using test::Dialog_Screen;
using dialog_request::Vector;

// Expected frame of one pane in 1-based screen cells. Line and Column give the top left corner,
// Lines and Columns the size with the border counted in.
struct Place_Case {
  Pane Which;
  int Line, Column, Lines, Columns;
};

TEST(Dialog_View, Places_At_67_By_240) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  // The left panes stack without overlap: the dialog covers rows 22 to 61 (22 + 40 - 1) and the
  // status panel starts at 62. Side by side, the left panes end at column 119 (2 + 118 - 1) and
  // the side pane starts at 120. A change to one row usually moves its neighbours.
  const Place_Case cases[] = {
      {dialog_view::TITLE_BAR, 1, 1, 3, 240},    {dialog_view::OUTER_FRAME, 4, 1, 64, 240},
      {dialog_view::INPUT, 6, 2, 3, 238},        {dialog_view::RESPONSE, 10, 2, 5, 118},
      {dialog_view::INTERNAL_DIALOG, 16, 2, 5, 118}, {dialog_view::DIALOG, 22, 2, 40, 118},
      {dialog_view::STATUS_PANEL, 62, 2, 5, 118}, {dialog_view::SIDE_PANE, 10, 120, 57, 120},
  };
  for (const Place_Case& c : cases) {
    const windows_console::Window_Type& w = dialog.Frame(c.Which).Window;
    // Comparing whole vectors prints the four numbers together on a failure, so a shifted pane can
    // be told from a resized one.
    EXPECT_EQ((std::vector<int>{w.Line, w.Column, w.Height, w.Width}),
              (std::vector<int>{c.Line, c.Column, c.Lines, c.Columns}))
        << "frame " << c.Which;
  }
  test::Screen& shown = dialog.Shown();
  // find counts from 0, so 1 means screen column 2. Titles stand on the row above their frame: the
  // input frame starts at row 6 and its title is on row 5.
  EXPECT_EQ(shown.Row(5).find("Input"), 1U);
  EXPECT_EQ(shown.Row(9).find("Response"), 1U);
  EXPECT_EQ(shown.Row(15).find("Internal"), 1U);
  EXPECT_EQ(shown.Row(21).find("Dialog"), 1U);
  // Text column 172 of the outer frame is screen column 173.
  EXPECT_EQ(shown.Row(9).find("Samples/Glossary"), 172U);
  const std::vector<std::string> status = dialog.Inside(dialog_view::STATUS_PANEL);
  EXPECT_EQ(status[0], " two esc to quit      ; Alphabet : aàâäeéèêëiïîoôuùybcdfghjklmnpqrstvwxz.;?!'_ -");
  // The maximum shown is the screen width less five: 235 for 240 columns here, and 202 for 207
  // columns in the next test.
  EXPECT_EQ(status[1], " Chars max       :  235  ; word max    :   1023   ; lines max   : 2880");
  EXPECT_EQ(status[2],
            " Char(s) left    :  235  ; Word number :   0      ; Lines count : 0    ; Overwrite : FALSE");
}

TEST(Dialog_View, Every_Pane_Stays_On_A_39_By_207_Screen) {
  Dialog_Screen dialog(39, 207);
  dialog.Editor().Start(u"");
  // Relies on the pane numbers running without a gap from TITLE_BAR to SIDE_PANE. A pane numbered
  // outside that range would go unchecked.
  for (int pane = dialog_view::TITLE_BAR; pane <= dialog_view::SIDE_PANE; ++pane) {
    const windows_console::Window_Type& w = dialog.Frame(pane).Window;
    // The last row a frame uses is Line + Height - 1. A frame at row 4 with 64 rows ends on row
    // 67, not 68.
    EXPECT_LE(w.Line + w.Height - 1, 39) << "frame " << pane;
    EXPECT_LE(w.Column + w.Width - 1, 207) << "frame " << pane;
  }
  const windows_console::Window_Type& conversation = dialog.Frame(dialog_view::DIALOG).Window;
  // Strictly less, because sharing even one row would let the conversation's border and the status
  // panel overwrite each other.
  EXPECT_LT(conversation.Line + conversation.Height - 1, dialog.Frame(dialog_view::STATUS_PANEL).Window.Line);
  EXPECT_EQ(dialog.Shown().Row(9).find("Samples/Glossary"), 145U);
  EXPECT_EQ(dialog.Inside(dialog_view::STATUS_PANEL)[1].substr(0, 24), " Chars max       :  202 ");
}

TEST(Dialog_View, Pane_Heights_Keep_Clear_Of_The_Status_Panel) {
  // Pane_Place works from the screen size alone, so a whole range of heights can be tried without
  // drawing a screen. Rounding in the height formula would show up at some heights and not at
  // others.
  for (int lines = 39; lines <= 82; ++lines) {
    const dialog_view::Place dialog = dialog_view::Pane_Place(dialog_view::DIALOG, lines, 240);
    const dialog_view::Place status = dialog_view::Pane_Place(dialog_view::STATUS_PANEL, lines, 240);
    EXPECT_LT(dialog.Line + dialog.Lines - 1, status.Line) << lines;
  }
  // Fixes one absolute height as well, since the loop above would also accept a pane that is far
  // too short.
  EXPECT_EQ(dialog_view::Pane_Place(dialog_view::DIALOG, 67, 240).Lines, 40);
}

TEST(Dialog_View, The_Clock_Saves_And_Restores_The_Cursor) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  dialog.Type(u"ab");
  const test::Cursor before = dialog.Shown().Cursor_Position();
  // 365 days after the epoch is 1 January 1971, as 1970 was not a leap year. The expected text is
  // that instant in UTC.
  dialog.Editor().Tick(std::chrono::system_clock::from_time_t(86400 * 365));
  // Index 110 is column 111, and the 19 characters of the time run to column 129. That is the cell
  // the next tick rewrites.
  EXPECT_EQ(dialog.Shown().Row(2).find("1971-01-01 00:00:00"), 110U);
  EXPECT_EQ(dialog.Shown().Cursor_Position(), before);
  // A second later only the seconds change.
  dialog.Editor().Tick(std::chrono::system_clock::from_time_t(86400 * 365 + 1));
  // The whole output of the tick: go to row 2, column 129, write the one digit that changed, then
  // return to row 7, column 5. Text starts at column 3, so a cursor at position 3 after "ab"
  // stands on column 5. Leaving out the last move would make the user's next key appear in the
  // title bar.
  EXPECT_EQ(dialog.Bytes(), "\x1b[2;129H1\x1b[7;5H");
  EXPECT_EQ(dialog.Shown().Row(2).find("1971-01-01 00:00:01"), 110U);
}

// Keys typed, then the line and cursor (1-based), chars typed and the bells.
struct Edit_Case {
  std::u16string Keys;
  // True presses Insert once before typing. The editor starts in insert mode, so one press
  // switches it to overwrite.
  bool Overwrite;
  std::u16string Line;
  // One past the last character when typing ends there, so a line of 12 characters leaves the
  // cursor at 13.
  int Cursor;
  // Follows the length of the line, blanks included: erasing in overwrite mode leaves it at 3,
  // while insert mode brings it down to 2.
  int Chars_Typed;
  int Bells;
};

TEST(Dialog_Editor, Edits_The_Input_Line) {
  const char16_t del = 127;
  // In the first row 13 keys are typed and the comma is refused with a bell, which leaves 12
  // characters. Erasing on an empty line rings too, but the control characters of the last row are
  // dropped in silence. The two "abc" rows differ in mode alone: insert closes the gap, overwrite
  // puts a blank in it.
  const Edit_Case cases[] = {
      {u"Salut, ça va?", false, u"Salut ça va?", 13, 12, 1},
      {u"a3b", false, u"ab", 3, 2, 1},
      {u"x_y-z'!;.?", false, u"x_y-z'!;.?", 11, 10, 0},
      {u"ab#", false, u"ab", 3, 2, 1},
      {std::u16string(u"") + del, false, u"", 1, 0, 1},
      {std::u16string(u"abc") + del, false, u"ab", 3, 2, 0},
      {std::u16string(u"abc") + del, true, u"ab ", 3, 3, 0},
      {u"\x01\x1b", false, u"", 1, 0, 0},
  };
  for (const Edit_Case& c : cases) {
    Dialog_Screen dialog(39, 207);
    dialog.Editor().Start(u"");
    if (c.Overwrite) dialog.Editor().Key_Insert();
    // Discards the output of Start and of the Insert key, so that the bells counted below come
    // from the typed keys alone.
    dialog.Bytes();
    dialog.Type(c.Keys);
    const std::string bytes = dialog.Bytes();
    EXPECT_EQ(dialog.State().Input_Line, c.Line) << text::To_Utf8(c.Keys);
    EXPECT_EQ(dialog.State().Cursor, c.Cursor) << text::To_Utf8(c.Keys);
    EXPECT_EQ(dialog.State().Chars_Typed, c.Chars_Typed) << text::To_Utf8(c.Keys);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), c.Bells) << text::To_Utf8(c.Keys);
  }
}

TEST(Dialog_Editor, Deletes_Around_The_Cursor) {
  // Typed as a character, 127 erases to the left of the cursor. Key_Delete is a separate call that
  // works on the character under it.
  const char16_t del = 127;
  Dialog_Screen dialog(39, 207);
  dialog.Editor().Start(u"");
  dialog.Type(u"abc");
  dialog.Editor().Key_Left();
  dialog.Editor().Key_Left();
  // Two steps left take the cursor from 4 to 2, so the character erased is the a at position 1.
  dialog.Type(std::u16string(1, del));
  EXPECT_EQ(dialog.State().Input_Line, u"bc");
  EXPECT_EQ(dialog.State().Cursor, 1);
  dialog.Bytes();
  // The cursor is now at 1 with nothing on its left, so the key rings although the line still
  // holds text.
  dialog.Type(std::u16string(1, del));
  EXPECT_NE(dialog.Bytes().find('\a'), std::string::npos);
  // Overwrite: the b becomes a blank and x takes its place.
  Dialog_Screen other(39, 207);
  other.Editor().Start(u"");
  other.Type(u"abc");
  other.Editor().Key_Insert();
  other.Editor().Key_Left();
  other.Type(std::u16string(1, del));
  EXPECT_EQ(other.State().Input_Line, u"a c");
  EXPECT_EQ(other.State().Cursor, 2);
  // The cursor stands on the blank at position 2, so x replaces it and the c keeps its place.
  other.Type(u"x");
  EXPECT_EQ(other.State().Input_Line, u"axc");
  // Delete under the cursor, and a bell at the end of the line.
  other.Editor().Key_Home();
  // Key_Delete closes the gap even in overwrite mode, unlike the erasing key above: "axc" becomes
  // "xc", not " xc".
  other.Editor().Key_Delete();
  EXPECT_EQ(other.State().Input_Line, u"xc");
  // End puts the cursor one past the last character, where there is nothing to delete.
  other.Editor().Key_End();
  other.Bytes();
  other.Editor().Key_Delete();
  EXPECT_NE(other.Bytes().find('\a'), std::string::npos);
  EXPECT_EQ(other.Inside(dialog_view::INPUT)[0], "xc");
}

TEST(Dialog_Editor, Stops_At_Columns_Less_Four) {
  Dialog_Screen dialog(39, 207);
  dialog.Editor().Start(u"");
  // 207 columns less four is 203, so this fills the line to its limit exactly.
  dialog.Type(std::u16string(203, u'a'));
  EXPECT_EQ(dialog.State().Input_Line.size(), 203U);
  dialog.Bytes();
  dialog.Type(u"b");
  dialog.Editor().Key_Insert();
  dialog.Editor().Key_Home();
  // A full line refuses a character in overwrite mode as well, even at position 1, where it would
  // not make the line longer.
  dialog.Type(u"c");
  EXPECT_EQ(dialog.State().Input_Line, std::u16string(203, u'a'));
  const std::string bytes = dialog.Bytes();
  // One bell for the b and one for the c. Insert and Home must add none.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 2);
  // The counter starts from columns less five, 202, while the line takes 203 characters, so a full
  // line shows 202 - 203 = -1.
  EXPECT_NE(dialog.Inside(dialog_view::STATUS_PANEL)[2].find("Char(s) left    : -1"), std::string::npos);
}

TEST(Dialog_Editor, Left_And_Right_On_An_Empty_Line_Do_Nothing) {
  Dialog_Screen dialog(39, 207);
  dialog.Editor().Start(u"");
  dialog.Bytes();
  dialog.Editor().Key_Left();
  dialog.Editor().Key_Right();
  // Compares all the bytes, not just the bells: on an empty line the two arrows may not even move
  // the cursor.
  EXPECT_EQ(dialog.Bytes(), "");
  dialog.Type(u"a");
  // With text on the line the rule changes: Right at its end rings.
  dialog.Editor().Key_Right();
  EXPECT_NE(dialog.Bytes().find('\a'), std::string::npos);
}

TEST(Dialog_Editor, One_Write_Per_Key) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  const std::size_t before = dialog.Writes();
  dialog.Type(u"bonjour3");
  dialog.Editor().Key_Left();
  dialog.Editor().Key_Insert();
  // Eight characters, one Left and one Insert make ten writes. The refused digit counts too, as
  // its bell is a write. A key that sent its output in pieces would raise the number.
  EXPECT_EQ(dialog.Writes() - before, 10U);
  EXPECT_EQ(dialog.Inside(dialog_view::INPUT)[0], "bonjour");
  // After seven letters the cursor is at position 8, Left takes it to 7, and with the text
  // starting at column 3 that is column 9.
  EXPECT_EQ(dialog.Shown().Cursor_Position(), (test::Cursor{7, 9}));
}

TEST(Dialog_Requests, Enter_Shows_The_Sentence_And_Two_Answers) {
  std::vector<dialog_request::Samples_Set> updates;
  // Takes the place of the deamon's update step. The first sample leads from the second answer to
  // the question, the second one from the question to the first answer. A copy is kept so that the
  // test can compare its vectors later.
  Dialog_Screen dialog(67, 240, [&](const auto& answer_2, const auto& question, const auto& answer_1) {
    updates.push_back({{answer_2, question}, {question, answer_1}});
    return std::optional<dialog_request::Samples_Set>(updates.back());
  });
  dialog.Editor().Start(u"");
  dialog.Type(u"bonjour toi.\n");
  EXPECT_EQ(dialog.Conversation(), (std::vector<std::u16string>{u"bonjour toi.", u"answer 1", u"answer 2"}));
  EXPECT_EQ(dialog.Inside(dialog_view::DIALOG)[0], "bonjour toi.");
  EXPECT_EQ(dialog.Inside(dialog_view::DIALOG)[2], "answer 2");
  // The first answer belongs to the response pane and the second to the internal dialog, while the
  // conversation lists both under the sentence.
  EXPECT_EQ(dialog.Inside(dialog_view::RESPONSE)[0], "answer 1");
  EXPECT_EQ(dialog.Inside(dialog_view::INTERNAL_DIALOG)[0], "answer 2");
  EXPECT_EQ(dialog.State().Input_Line, u"");
  EXPECT_TRUE(dialog.Editor().Requests().Deamon_Armed());
  // Retrained once on the exchange; the second answer is the next question.
  ASSERT_EQ(dialog.network_.Retrained.size(), 1U);
  EXPECT_EQ(dialog.network_.Retrained[0].size(), 2U);
  // The input of the first sample is the second answer, and the same vector must now stand as the
  // question for the network's next turn.
  EXPECT_EQ(dialog.Editor().Requests().Question_Vector(), updates[0][0].Input);
  // An empty line is sent too: an empty turn and two answers.
  dialog.Type(u"\r");
  // Three lines from the first exchange and three from this one, with the empty sentence taking a
  // line of its own.
  EXPECT_EQ(dialog.Conversation().size(), 6U);
  EXPECT_EQ(dialog.Conversation()[3], u"");
  EXPECT_NE(dialog.Inside(dialog_view::STATUS_PANEL)[2].find(" ; Lines count : 6"), std::string::npos);
}

TEST(Dialog_Requests, A_Storage_Failure_Names_The_File_And_The_Reason) {
  Dialog_Screen dialog(67, 240, [](const Vector& answer_2, const Vector& question, const Vector& answer_1) {
    return std::optional<dialog_request::Samples_Set>(dialog_request::Samples_Set{{answer_2, question}, {question, answer_1}});
  });
  dialog.Editor().Start(u"");
  // The fake fails the query with this text, which must reach the conversation unchanged and in
  // place of both answers.
  dialog.network_.Ask_Storage_Failure = "vexmor.wgt2: wrong size 5000000 bytes, 10310400 expected";
  dialog.Type(u"salut\n");
  EXPECT_EQ(dialog.Conversation(),
            (std::vector<std::u16string>{u"salut", u"vexmor.wgt2: wrong size 5000000 bytes, 10310400 expected"}));
  // A retraining that cannot keep what it learnt says so after the answers.
  dialog.network_.Ask_Storage_Failure.clear();
  dialog.network_.Retrain_Storage_Failure = "vexmor.wgt2: File too large";
  dialog.Type(u"encore\n");
  const std::vector<std::u16string> conversation = dialog.Conversation();
  // Stops the test here if the conversation is too short, because end() - 3 would otherwise point
  // before its beginning.
  ASSERT_GE(conversation.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(conversation.end() - 3, conversation.end()),
            (std::vector<std::u16string>{u"answer 1", u"answer 2", u"Retraining not saved : vexmor.wgt2: File too large"}));
}

// The program's network on its real files: each failure of the glossary or
// the weights file comes out naming the file and the reason.
TEST(Dialog_Storage, The_Hander_Network_Names_Its_Files) {
  namespace fs = std::filesystem;
  // The network opens its files by relative names, and those are expected to resolve inside this
  // directory. It therefore comes before the glossary is loaded.
  test::Temp_Home home;
  fs::create_directory(home.Path() / "data");
  test::Write_File(home.Path() / "data" / "glossary.txt", "Bonjour\n");
  hander::Hander hander("vexmor");
  console::Capture_Sink sink;
  lexics::Load_Glossary(hander.Words_Glossary, "data/glossary.txt", &sink);
  const std::unique_ptr<dialog_request::Dialog_Network> network = dialog_request::Hander_Network(hander, 1);
  Vector question(network->Cells(), 0.0L);
  Vector answer(network->Cells(), 0.0L);
  // Turns a storage failure into its text, so that each case below is a single comparison. An
  // exception of another type is not caught and fails the test.
  const auto failure = [](const std::function<void()>& work) -> std::string {
    try {
      work();
    } catch (const dialog_request::Storage_Failure& error) {
      return error.what();
    }
    return "no storage failure";
  };

  {
    // The glossary holds 8 bytes, so the limit is 10. The unknown word "bonsoir" has to be added
    // and needs at least 7 more, which makes the write fail. The limit ends with the block, before
    // a file of 5000000 bytes is written below.
    const test::File_Size_Limit disk(fs::file_size(home.Path() / "data" / "glossary.txt") + 2);
    EXPECT_EQ(failure([&] { network->Encode(u"bonsoir", question); }), "glossary.txt: File too large");
  }
  // No weights file has been made yet, so this is the case of a missing file.
  EXPECT_EQ(failure([&] { network->Ask(question, answer); }), "vexmor.wgt2: No such file or directory");
  test::Write_File(home.Path() / "vexmor.wgt2", std::string(5000000, '\0'));
  EXPECT_EQ(failure([&] { network->Ask(question, answer); }),
            "vexmor.wgt2: wrong size 5000000 bytes, 10310400 expected");
  // Root may read a file whatever its permission bits say, so the case cannot be produced when the
  // tests run as root.
  if (::geteuid() != 0) {
    ::chmod((home.Path() / "vexmor.wgt2").c_str(), 0);
    EXPECT_EQ(failure([&] { network->Ask(question, answer); }), "vexmor.wgt2: Permission denied");
  }
  fs::remove(home.Path() / "vexmor.wgt2");
  // A directory under the weights file's name makes reading fail although the name exists. It has
  // to be removed again before the training below writes a file there.
  fs::create_directory(home.Path() / "vexmor.wgt2");
  EXPECT_EQ(failure([&] { network->Ask(question, answer); }), "vexmor.wgt2: Is a directory");
  fs::remove(home.Path() / "vexmor.wgt2");

  // Weights that read well, then a retraining the disk cannot keep.
  const dialog_request::Samples_Set samples{{question, answer}, {answer, question}};
  {
    // Holds back the progress lines of the training, and Drop throws them away, so they do not mix
    // with the test's output.
    console::Output_Batch quiet;
    // Leaves a complete weights file behind. The retraining below can then read its weights, and
    // the failure it reports comes from writing.
    hander.Neural_Retrain.Train(samples, 1, false, 0.006L);
    quiet.Drop();
  }
  // The stop flag stays false, so the retraining cannot end early and miss the write that should
  // fail.
  const std::atomic<bool> never{false};
  {
    // 1000000 bytes is well under the 10310400 a weights file takes, so the save cannot complete.
    const test::File_Size_Limit disk(1000000);
    EXPECT_EQ(failure([&] { network->Retrain(samples, never); }), "vexmor.wgt2: File too large");
  }
}

TEST(Dialog_Requests, A_Failed_Query_Leaves_One_Error_Line) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  dialog.network_.Fail_Ask = true;
  dialog.Type(u"salut\n");
  EXPECT_EQ(dialog.Conversation(), (std::vector<std::u16string>{u"salut", u"Error during network request !"}));
  EXPECT_EQ(dialog.Inside(dialog_view::RESPONSE)[0], "");
  // The deamon is armed by an exchange that succeeds. After this failure it must not start talking
  // by itself.
  EXPECT_FALSE(dialog.Editor().Requests().Deamon_Armed());
  // The flow goes on once the network answers again.
  dialog.network_.Fail_Ask = false;
  dialog.Type(u"encore\n");
  EXPECT_EQ(dialog.Conversation().back(), u"answer 2");
}

TEST(Dialog_Requests, A_Silent_Answer_Blanks_Its_Window_Until_Resume) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  dialog.Type(u"un\n");
  // Makes the third answer empty, which is the first one to the second sentence.
  dialog.network_.Silent_Answer = 3;
  dialog.Type(u"deux\n");
  // Index 4 follows the three lines of the first exchange and "deux". The silent answer keeps its
  // place in the conversation as an empty line.
  EXPECT_EQ(dialog.Conversation()[4], u"");
  EXPECT_EQ(dialog.Inside(dialog_view::RESPONSE)[0], "");
  dialog.Editor().Resume();
  // The silent answer blanked the window but did not replace the text kept for it, so Resume
  // brings back the last answer that had words.
  EXPECT_EQ(dialog.Inside(dialog_view::RESPONSE)[0], "answer 1");
}

TEST(Dialog_Requests, Start_Text) {
  Dialog_Screen quiet(67, 240);
  quiet.Editor().Start(u"");
  EXPECT_TRUE(quiet.Conversation().empty());
  EXPECT_TRUE(quiet.network_.Questions.empty());

  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"il fait beau");
  EXPECT_EQ(dialog.Conversation(), (std::vector<std::u16string>{u"il fait beau", u"answer 1", u"answer 2"}));
  // An opening text gets its two answers like a typed sentence, but it neither arms the deamon nor
  // retrains the network.
  EXPECT_FALSE(dialog.Editor().Requests().Deamon_Armed());
  EXPECT_TRUE(dialog.network_.Retrained.empty());
  // The network talks on about its own second answer.
  dialog.Editor().Answer();
  EXPECT_EQ(dialog.Conversation().back(), u"answer 4");
  // Two queries went into the first exchange, so index 2 is the first query of this turn. The 2 in
  // its cell 1 marks it as the vector of answer 2.
  EXPECT_EQ(dialog.network_.Questions[2][1], 2.0L);
}

// The last non-blank row of a pane.
std::string Last_Row(const std::vector<std::string>& rows) {
  // Walks up from the bottom, so blank rows under the text are skipped. A pane with no text gives
  // an empty string.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (!row->empty()) return *row;
  return {};
}

TEST(Dialog_Requests, The_Pane_Follows_The_Newest_Exchange) {
  for (const auto& [lines, columns] : {std::pair{39, 207}, std::pair{67, 240}}) {
    Dialog_Screen dialog(lines, columns);
    dialog.Editor().Start(u"");
    // More exchanges than the pane holds, one of them wrapped over two rows.
    for (int i = 0; i < 20; ++i) {
      // Each turn adds at least three rows, so twenty turns overflow even the 40-row frame. The
      // input line stops at columns less four, so 250 letters become 203 or 236. On the wide
      // screen that is twice the frame's 118 columns, which forces a wrap.
      dialog.Type(i == 7 ? std::u16string(250, u'w') + u"\n" : u"ligne " + text::Widen(std::to_string(i)) + u"\n");
      ASSERT_EQ(Last_Row(dialog.Inside(dialog_view::DIALOG)), text::To_Utf8(dialog.Conversation().back()))
          << lines << "x" << columns << " after " << i;
    }
    // Up scrolls back; the next Enter brings the newest line again.
    const std::int32_t top = dialog.State().Dialog_Top;
    dialog.Editor().Key_Up();
    EXPECT_EQ(dialog.State().Dialog_Top, top - 1);
    dialog.Type(u"encore\n");
    EXPECT_EQ(Last_Row(dialog.Inside(dialog_view::DIALOG)), text::To_Utf8(dialog.Conversation().back()));
    // The pane is full: the row above the newest lines is not blank.
    EXPECT_FALSE(dialog.Inside(dialog_view::DIALOG).front().empty());
  }
}

TEST(Dialog_Editor, Scrolls_The_Conversation_And_The_Side_Lists) {
  Dialog_Screen dialog(67, 240);
  std::string samples;
  for (int i = 1; i <= 100; ++i) samples += "sample " + std::to_string(i) + "\n";
  // Written before Start, which reads the samples and counts them.
  test::Write_File(dialog.home_.Path() / "samples_set.txt", samples);
  dialog.Editor().Start(u"");
  EXPECT_EQ(dialog.State().Samples_Count, 100);
  EXPECT_EQ(dialog.Inside(dialog_view::SIDE_PANE)[0], "sample 1");
  dialog.Editor().Key_Page_Down();
  // The side pane has 57 lines. Page Down moves by half of that rounded up, 29, and Page Up by 27,
  // so the two do not cancel out. Tops count from 0, which puts sample 30 on the first row.
  EXPECT_EQ(dialog.State().Samples_Top, 29);
  EXPECT_EQ(dialog.Inside(dialog_view::SIDE_PANE)[0], "sample 30");
  dialog.Editor().Key_Page_Up();
  EXPECT_EQ(dialog.State().Samples_Top, 29 - 27);
  dialog.Bytes();
  dialog.Editor().Key_Page_Up();
  // Another 27 up from 2 would fall below the list, so the top stops at 0 and the bell rings.
  EXPECT_EQ(dialog.State().Samples_Top, 0);
  EXPECT_NE(dialog.Bytes().find('\a'), std::string::npos);

  dialog.Type(u"a\n");
  // The conversation has three lines, and the top may go one past the last, to 3, which leaves the
  // pane blank. A fourth step is refused with a bell.
  for (int i = 0; i < 3; ++i) dialog.Editor().Key_Down();
  EXPECT_EQ(dialog.State().Dialog_Top, 3);
  dialog.Bytes();
  dialog.Editor().Key_Down();
  EXPECT_EQ(dialog.State().Dialog_Top, 3);
  EXPECT_NE(dialog.Bytes().find('\a'), std::string::npos);
  dialog.Editor().Key_Up();
  EXPECT_EQ(dialog.Inside(dialog_view::DIALOG)[0], "answer 2");
}

TEST(Dialog_Editor, Tab_Shows_The_Glossary_And_A_List_Too_Long_Says_So) {
  Dialog_Screen dialog(39, 207);
  std::string glossary;
  for (int i = 1; i <= 4100; ++i) glossary += "w" + std::to_string(i) + "\n";
  std::filesystem::create_directories(dialog.home_.Path() / "data");
  test::Write_File(dialog.home_.Path() / "data" / "glossary.txt", glossary);
  dialog.Editor().Start(u"");
  dialog.Type(u"\t");
  EXPECT_TRUE(dialog.State().Show_Glossary);
  // Reading stops at 4096 of the 4100 words. The words that fit are still shown, and the error
  // goes into the conversation.
  EXPECT_EQ(dialog.State().Glossary_Count, 4096);
  EXPECT_EQ(dialog.Conversation(), (std::vector<std::u16string>{u"Error during glossary printing !"}));
  EXPECT_EQ(dialog.Inside(dialog_view::SIDE_PANE)[0], "w1");
  // On a pane of 29 lines: down to 15, 30; up by 13 to 17; then to 0.
  dialog.Editor().Key_Page_Down();
  dialog.Editor().Key_Page_Down();
  EXPECT_EQ(dialog.State().Glossary_Top, 30);
  dialog.Editor().Key_Page_Up();
  // 30 less 13 gives 17. The next Page Up lands on 0, not on the 4 that another step of 13 would
  // give.
  EXPECT_EQ(dialog.State().Glossary_Top, 17);
  dialog.Editor().Key_Page_Up();
  EXPECT_EQ(dialog.State().Glossary_Top, 0);
  // Back to the samples, which were not reloaded.
  dialog.Type(u"\t");
  EXPECT_FALSE(dialog.State().Show_Glossary);
}

TEST(Dialog_Editor, Form_Feed_Clears_The_Answers_And_Keeps_The_Side_Top) {
  Dialog_Screen dialog(67, 240);
  std::string samples;
  for (int i = 1; i <= 100; ++i) samples += "s" + std::to_string(i) + "\n";
  test::Write_File(dialog.home_.Path() / "samples_set.txt", samples);
  dialog.Editor().Start(u"");
  dialog.Type(u"x\n");
  dialog.Editor().Key_Page_Down();
  // The form feed blanks the answer windows, but the conversation and the scroll position survive:
  // the top of 29 still shows s30 first.
  dialog.Type(u"\f");
  EXPECT_EQ(dialog.Inside(dialog_view::RESPONSE)[0], "");
  EXPECT_EQ(dialog.Inside(dialog_view::SIDE_PANE)[0], "s30");
  EXPECT_EQ(dialog.Inside(dialog_view::DIALOG)[0], "x");
}

TEST(Dialog_Editor, Escape_Text_Follows_The_Escape_Flag) {
  Dialog_Screen dialog(67, 240);
  dialog.Editor().Start(u"");
  dialog.Editor().Escape_Pending(true);
  EXPECT_TRUE(dialog.escape_);
  EXPECT_EQ(dialog.Inside(dialog_view::STATUS_PANEL)[0].substr(0, 16), " one esc to quit");
  dialog.mode_ = errors::Mode_Type::DEVEL_MODE;
  // In DEVEL_MODE the text stays at one esc even with no escape pending, whereas the first test
  // expects two.
  dialog.Editor().Escape_Pending(false);
  EXPECT_EQ(dialog.Inside(dialog_view::STATUS_PANEL)[0].substr(0, 16), " one esc to quit");
}

}  // namespace
}  // namespace vx::center
