/*
 * Draws object summaries on a recorded console and reads the cells back as text, to check layout,
 * number forms, clipping and failures. A View_Stage holds the console and the screen drawn on it;
 * a test links children below a home object, calls Show, then compares the tree window, the
 * accounting table and the two state boxes. Loops over cases build a new stage each time, so
 * nothing drawn by one case shows in the next. The last two tests take other ways in: one puts an
 * account state into a box directly, the other runs typed commands through an Organizer_Stage.
 */
#include "engine/object_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "classes/deallines_class.hpp"
#include "engine/organizer_screen.hpp"
#include "tests/engine/organizer_stage.hpp"

namespace vx::engine::test {
namespace {

using classe::Object_Access;
using classe::deallines_class::Deal_Class;
using namespace std::chrono_literals;

// A moment in March 2026. The day converts to midnight and the time of day is added before the
// cast to microseconds, so At_Time(14, 9h + 26min + 53s) is expected back on screen as 2026-03-14
// 09:26:53, with no shift for a time zone.
classe::Time At_Time(int day, std::chrono::seconds time_of_day) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::sys_days{std::chrono::year{2026} / 3 / day} + time_of_day);
}

// Defaults for a sample deal, which a test overrides by name. Amounts and the rate are in
// hundredths: Unit_HT 12'050 shows as 120.50 and TVA 2'000 as 20.00. Designated initializers must
// follow the order of declaration, so moving a field here breaks the calls that name several.
struct Deal_Fields {
  std::u16string_view Tag = u"Bikes";
  std::int32_t Acc_Num = 706;
  std::int32_t Unit_HT = 12'050;
  std::uint16_t TVA = 2'000;
  std::int32_t Quantity = 3;
  std::u16string_view Peer = u"Velo Shop";
  classe::Time Created = At_Time(14, 9h + 26min + 53s);
};

// Builds a deal with its texts padded to their field lengths, 16 for the tag and 48 for the peer.
// The name is "Sale" throughout, while the table's first column shows the tag, so a test that
// looks for "Bikes" also tells the two apart.
Object_Access Deal(const Deal_Fields& fields = {}) {
  auto deal = std::make_shared<Deal_Class>();
  deal->Name = Name16(u"Sale");
  deal->Line.Tag = classe::Pad(fields.Tag, 16);
  deal->Line.Acc_Num = fields.Acc_Num;
  deal->Line.Unit_HT = fields.Unit_HT;
  deal->Line.TVA = fields.TVA;
  deal->Line.Quantity = fields.Quantity;
  // The totals come from the line's price, rate and quantity, which therefore have to be set
  // first. With the defaults, 3 x 120.50 gives 361.50 before tax, and 20 percent more gives
  // 433.80.
  classe::deallines_class::Compute_Total_HT(deal->Line);
  classe::deallines_class::Compute_Total_TTC(deal->Line);
  deal->Line.Peer = classe::Pad(fields.Peer, 48);
  deal->Created = fields.Created;
  return deal;
}

// The organizer screen freshly drawn, as before every summary.
struct View_Stage {
  // The console is declared ahead of the screen and so is built first, before anything is drawn.
  // The default size leaves the tree window room for the header and all seventeen counts.
  explicit View_Stage(int lines = 67, int columns = 240)
      : console(lines, columns), screen(std::make_shared<const Engine_Screen>(lines, columns)) {
    // Reading the bytes after the drawing discards them, so a later Bytes() returns what the
    // summary itself wrote. The test of absent objects relies on this to prove that nothing came
    // out.
    Draw_Screen(*screen);
    (void)console.Bytes();
  }
  std::int32_t Show(const Object_Access& object, std::int32_t line = 0) {
    return Show_Object(*screen, object, screen->User_Tree_Window, line);
  }
  std::vector<std::string> Rows(const Window_Type& window) { return Window_Rows(console.Shown(), window); }
  std::vector<std::string> Tree() { return Rows(screen->User_Tree_Window); }
  // Row R of the accounting table, the eight columns' texts.
  std::vector<std::string> Table_Row(int r) {
    // Rows are numbered from 1 here, as in the table, and the window texts from 0, hence r - 1.
    // The frames are listed from left to right, which fixes the order of the expected texts.
    const classe::Accounting_Windows_Type& t = screen->View_Accounting;
    std::vector<std::string> row;
    for (const Window_Type* frame : {&t.Designation_Window, &t.Account_Window, &t.Unit_HT_Window, &t.TVA_Window,
                                     &t.Quantity_Window, &t.Total_HT_Window, &t.Total_TTC_Window, &t.Peer_Window})
      row.push_back(Rows(*frame)[static_cast<std::size_t>(r - 1)]);
    return row;
  }
  vx::test::Console_Screen console;
  std::shared_ptr<const Engine_Screen> screen;
};

const std::vector<std::string> Empty_Row(8, "");

// The two boxes space their "Deal out" labels differently, "Deal out HT   :" here and "Deal out
// HT  :" in the end box, so one list can't serve for both.
const std::vector<std::string> Start_Labels = {"From          :", "Deal in  HT   :", "Deal in  TTC  :",
                                               "TVA  out      :", "Deal out HT   :", "Deal out TTC  :",
                                               "TVA  in       :", "Result        :"};
const std::vector<std::string> End_Labels = {"To            :", "Deal in  HT   :", "Deal in  TTC  :",
                                             "TVA  out      :", "Deal out  HT  :", "Deal out  TTC :",
                                             "TVA  in       :", "Result        :"};

// A box showing Date and seven zero amounts after its labels.
std::vector<std::string> Zero_State(const std::vector<std::string>& labels, const std::string& date) {
  // The date goes to the first label, while no row has been made yet. An amount follows two
  // blanks: a separator and the place of the sign, which a negative amount fills with its minus.
  std::vector<std::string> rows;
  for (const std::string& label : labels) rows.push_back(label + (rows.empty() ? " " + date : "  0.00"));
  return rows;
}

TEST(Show_Object, No_Children_Shows_Seventeen_Zero_Counts_And_No_Deal) {
  View_Stage stage;
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  EXPECT_EQ(stage.Show(home), 18);
  const std::vector<std::string> tree = stage.Tree();
  EXPECT_EQ(tree[0], "  Content of Home");
  const char* tags[] = {"UNIVERSE", "ANIMAL",   "CONTENT",  "PLANNING", "PLAN", "ACTIVITY", "EVENT", "NOTE",    "PERSO_AC",
                        "DEF_CLASS", "ACC_LINE", "DEAL", "ENTEP_AC", "CONTACT", "CAR", "HOUSE", "SAVED_AC"};
  for (int k = 1; k <= 17; ++k) {
    const std::string tag = tags[k - 1];
    EXPECT_EQ(tree[static_cast<std::size_t>(k)], "  " + tag + std::string(16 - tag.size(), ' ') + " : Total  =  0 " + tag);
  }
  EXPECT_EQ(tree[18], "");
  EXPECT_EQ(stage.Table_Row(1), Empty_Row);
  EXPECT_EQ(stage.Rows(stage.screen->Start_State_Window), Start_Labels);
  EXPECT_EQ(stage.Rows(stage.screen->End_State_Window), End_Labels);
}

// The third note is linked after the contact, so the expected 3 holds only if children are counted
// by class over the whole list and not in runs of neighbours.
TEST(Show_Object, Counts_Of_Notes_And_A_Contact) {
  View_Stage stage;
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  for (const char16_t* name : {u"a", u"b"}) Link(home, Named(Class_Tag_Type::NOTE, name));
  Link(home, Named(Class_Tag_Type::CONTACT, u"Ann"));
  Link(home, Named(Class_Tag_Type::NOTE, u"c"));
  EXPECT_EQ(stage.Show(home), 18);
  const std::vector<std::string> tree = stage.Tree();
  EXPECT_EQ(tree[8], "  NOTE             : Total  =  3 NOTE");
  EXPECT_EQ(tree[14], "  CONTACT          : Total  =  1 CONTACT");
  EXPECT_EQ(tree[1], "  UNIVERSE         : Total  =  0 UNIVERSE");
  EXPECT_EQ(tree[17], "  SAVED_AC         : Total  =  0 SAVED_AC");
}

// The note comes first among the children yet takes no table row: the deal still lands on row 1.
// In the start box the deal gives just its date, and the seven amounts stay at zero although the
// deal totals 361.50.
TEST(Show_Object, One_Deal_Fills_A_Table_Row_And_The_Start_Box) {
  View_Stage stage;
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  Link(home, Named(Class_Tag_Type::NOTE, u"memo"));
  Link(home, Deal());
  EXPECT_EQ(stage.Show(home), 18);
  EXPECT_EQ(stage.Table_Row(1),
            (std::vector<std::string>{"Bikes", " 706", " 120.50", " 20.00", " 3", " 361.50", " 433.80", "Velo Shop"}));
  EXPECT_EQ(stage.Table_Row(2), Empty_Row);
  EXPECT_EQ(stage.Rows(stage.screen->Start_State_Window), Zero_State(Start_Labels, "2026-03-14 09:26:53"));
  EXPECT_EQ(stage.Rows(stage.screen->End_State_Window), End_Labels);
  EXPECT_EQ(stage.Tree()[12], "  DEAL             : Total  =  1 DEAL");
}

TEST(Show_Object, A_Second_Deal_Takes_The_Next_Row_And_The_End_Box) {
  View_Stage stage;
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  Link(home, Deal());
  Link(home, Deal({.Tag = u"Rent", .Acc_Num = 613, .Unit_HT = -75'000, .TVA = 0, .Quantity = 1, .Peer = u"Landlord",
                   .Created = At_Time(15, 18h + 5s)}));
  stage.Show(home, 18);
  EXPECT_EQ(stage.Table_Row(2),
            (std::vector<std::string>{"Rent", " 613", "-750.00", " 0.00", " 1", "-750.00", "-750.00", "Landlord"}));
  EXPECT_EQ(stage.Rows(stage.screen->Start_State_Window)[0], "From          : 2026-03-14 09:26:53");
  EXPECT_EQ(stage.Rows(stage.screen->End_State_Window), Zero_State(End_Labels, "2026-03-15 18:00:05"));
}

TEST(Show_Object, Deals_Beyond_The_Last_Row_Wrap_To_The_First) {
  // 39 lines: table rows 1 .. 14, and a tree window of seven lines.
  View_Stage stage(39, 229);
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  for (int i = 1; i <= 24; ++i) {
    // Tag and date both carry the deal's number: D1 is dated 2 March and D24 25 March, so the end
    // box's date shows that the last deal was the one kept there.
    const std::u16string tag = u"D" + text::Widen(std::to_string(i));
    Link(home, Deal({.Tag = tag, .Created = At_Time(1 + i, 12h)}));
  }
  EXPECT_EQ(stage.Show(home), 18);
  for (int r = 1; r <= 14; ++r) {
    // With 14 rows, deals 15 to 24 overwrite rows 1 to 10, and rows 11 to 14 keep their first
    // deals. Row 3, for example, holds D17 and row 12 still D12.
    const int deal = r <= 10 ? r + 14 : r;
    EXPECT_EQ(stage.Table_Row(r)[0], "D" + std::to_string(deal)) << r;
  }
  EXPECT_EQ(stage.Rows(stage.screen->End_State_Window)[0], "To            : 2026-03-25 12:00:00");
  // The summary stops at the window's last line.
  const std::vector<std::string> tree = stage.Tree();
  ASSERT_EQ(tree.size(), 7u);
  EXPECT_EQ(tree[0], "  Content of Home");
  EXPECT_EQ(tree[6], "  ACTIVITY         : Total  =  0 ACTIVITY");
  // This border row is still whole, so no count was written across it.
  EXPECT_EQ(stage.console.Shown().Row(29).substr(0, 8), "|+------");
}

TEST(Show_Object, Lines_Beyond_The_Window_Are_Left_Out) {
  struct Case {
    std::int32_t Line;
    std::size_t First_Row;   // the window row of the header, or of the first count shown
    std::string First_Text;
    std::size_t Last_Row;    // of the last text shown, 0 for none
  };
  // The header goes to Line and count k to Line + k. From 10 the counts would run to 27 but are
  // cut at row 20, the window's last; from -5 the fifth count, PLAN, lands on row 0 and the
  // seventeenth on row 12; from 3 the last count just fits on row 20; from 40 nothing shows.
  const Case cases[] = {
      {10, 10, "  Content of Home", 20},
      {-5, 0, "  PLAN             : Total  =  0 PLAN", 12},
      {3, 3, "  Content of Home", 20},
      {40, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    View_Stage stage;
    const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
    // The result counts the lines left out as well: -5 gives 13 and 40 gives 58.
    EXPECT_EQ(stage.Show(home, c.Line), c.Line + 18);
    const std::vector<std::string> tree = stage.Tree();
    std::size_t last = 0;
    for (std::size_t r = 0; r < tree.size(); ++r)
      if (!tree[r].empty()) last = r;
    EXPECT_EQ(last, c.Last_Row);
    EXPECT_EQ(tree[c.First_Row], c.First_Text);
  }
}

TEST(Show_Object, Values_Fit_Their_Columns) {
  const std::u16string_view peer = u"Transports Lefebvre!";
  struct Case {
    int Columns;
    std::int32_t Acc_Num, Quantity;
    std::vector<std::string> Row;
  };
  // The account and quantity columns hold six characters, one of them for the sign, so 99'999 fits
  // and 100'000 turns into # signs instead of losing a digit. The peer is cut to what the screen
  // width leaves it: 16 characters at 240 columns, 13 at 228 and 3 at 207, while 300 columns show
  // all 20.
  const Case cases[] = {
      {240, 99'999, 99'999, {"Bikes", " 99999", " 1.00", " 20.00", " 99999", " 99999.00", " 119998.80", "Transports Lefeb"}},
      {240, 100'000, 100'000,
       {"Bikes", "######", " 1.00", " 20.00", "######", " 100000.00", " 120000.00", "Transports Lefeb"}},
      {300, 899'999, 1, {"Bikes", "######", " 1.00", " 20.00", " 1", " 1.00", " 1.20", "Transports Lefebvre!"}},
      {228, 706, 3, {"Bikes", " 706", " 1.00", " 20.00", " 3", " 3.00", " 3.60", "Transports Le"}},
      {207, 706, 3, {"Bikes", " 706", " 1.00", " 20.00", " 3", " 3.00", " 3.60", "Tra"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Columns);
    View_Stage stage(67, c.Columns);
    const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
    Link(home, Deal({.Acc_Num = c.Acc_Num, .Unit_HT = 100, .Quantity = c.Quantity, .Peer = peer}));
    EXPECT_EQ(stage.Show(home), 18);
    EXPECT_EQ(stage.Table_Row(1), c.Row);
  }
}

TEST(Show_Object, A_Long_Peer_Is_Shortened_On_Wide_Screens) {
  // 260 columns shorten to 28, in a column of 29.
  View_Stage stage(67, 260);
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  // This peer has exactly 48 characters and fills its field, so it has no padding to drop and must
  // lose characters from its middle. The checks below hold both ends and the dots, not the exact
  // cut.
  Link(home, Deal({.Peer = u"Societe Generale des Transports Routiers du Nord"}));
  stage.Show(home);
  const std::string shown = stage.Table_Row(1)[7];
  SCOPED_TRACE(shown);
  EXPECT_LE(shown.size(), 28u);
  EXPECT_EQ(shown.substr(0, 6), "Societ");
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 4), "Nord");
}

TEST(Show_Object, A_Wide_Peer_Keeps_Every_Border_Of_The_Table) {
  // Sixteen CJK characters take 32 columns: the 19 of the peer column show nine.
  const std::u16string peer = u"\u6771\u4EAC\u904B\u8F38\u682A\u5F0F\u4F1A\u793E\u6A2A\u6D5C\u652F\u5E97\u3067\u3059\u3088\u306D";
  for (int columns : {240, 300}) {
    SCOPED_TRACE(columns);
    View_Stage stage(67, columns);
    const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
    Link(home, Deal({.Tag = u"\u81EA\u8EE2\u8ECA\u81EA\u8EE2\u8ECA\u81EA\u8EE2\u8ECA\u81EA\u8EE2\u8ECA", .Peer = peer}));
    stage.Show(home);
    vx::test::Screen& shown = stage.console.Shown();
    const classe::Accounting_Windows_Type& t = stage.screen->View_Accounting;
    for (const Window_Type* frame : {&t.Designation_Window, &t.Account_Window, &t.Unit_HT_Window, &t.TVA_Window,
                                     &t.Quantity_Window, &t.Total_HT_Window, &t.Total_TTC_Window, &t.Peer_Window}) {
      // The frame's own line is its top border, so the next one is table row 1. A wide character
      // that crossed the column's edge would replace one of the two bars checked here.
      const int row = frame->Line + 1;
      EXPECT_EQ(shown.At(row, frame->Column).Text, U"|") << frame->Column;
      EXPECT_EQ(shown.At(row, frame->Column + frame->Width - 1).Text, U"|") << frame->Column;
    }
    const std::string first = stage.Table_Row(1)[7];
    // The length counts bytes: these characters take three each in UTF-8, so nine bytes are the
    // first three of them. The tag's twelve characters need 24 columns, and the twelfth is dropped
    // whole.
    EXPECT_EQ(first.substr(0, 9), "\u6771\u4EAC\u904B") << first;
    EXPECT_EQ(stage.Table_Row(1)[0], "\u81EA\u8EE2\u8ECA\u81EA\u8EE2\u8ECA\u81EA\u8EE2\u8ECA\u81EA\u8EE2");
  }
}

TEST(Show_Object, Absent_Object_Or_Child_Shows_Nothing) {
  View_Stage stage;
  EXPECT_THROW(stage.Show(nullptr), errors::Reference_Error);
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  Link(home, Deal());
  // The missing child comes after a valid deal, so the empty output below shows that the summary
  // writes nothing before it has gone through the children.
  home->Children.Append(nullptr);
  EXPECT_THROW(stage.Show(home), errors::Reference_Error);
  EXPECT_EQ(stage.console.Bytes(), "");
  // The line after the summary would be one past the largest 32-bit value. The missing child is
  // still linked, so the error expected here also shows that the line is checked before that child
  // is met.
  EXPECT_THROW(stage.Show(home, std::numeric_limits<std::int32_t>::max() - 17), errors::Range_Error);
}

TEST(Show_Object, Whole_Summary_In_One_Write_Through_The_Terminal_Windows) {
  View_Stage stage;
  const Object_Access home = Named(Class_Tag_Type::UNIVERSE, u"Home");
  // Two deals make the summary touch the tree, two table rows and both boxes, which must still
  // leave in a single write.
  Link(home, Deal());
  Link(home, Deal());
  const std::size_t writes = stage.console.Writes();
  const Main_Windows_Type windows(stage.screen);
  EXPECT_EQ(Show_Object(windows, home, windows.AI_Tree_Window, 0), 18);
  EXPECT_EQ(stage.console.Writes(), writes + 1);
  EXPECT_EQ(Window_Rows(stage.console.Shown(), windows.AI_Tree_Window)[0], "  Content of Home");
}

TEST(Put_Accounting_State, Amounts_And_Date_After_The_Labels) {
  View_Stage stage;
  classe::accoun::Account_State_Type state;
  // The values follow the box's rows: the date, then seven amounts in hundredths. The largest
  // 64-bit value checks that the decimal point is placed without overflow, and -5 that the minus
  // survives a whole part of zero.
  state.Set_State(At_Time(1, 0s), 123'456, -5, 0, std::numeric_limits<std::int64_t>::max(), 1, -99'999'999, 7);
  Put_Accounting_State(stage.screen->Windows(), stage.screen->Start_State_Window, state);
  EXPECT_EQ(stage.Rows(stage.screen->Start_State_Window),
            (std::vector<std::string>{"From          : 2026-03-01 00:00:00", "Deal in  HT   :  1234.56",
                                      "Deal in  TTC  : -0.05", "TVA  out      :  0.00",
                                      "Deal out HT   :  92233720368547758.07", "Deal out TTC  :  0.01",
                                      "TVA  in       : -999999.99", "Result        :  0.07"}));
  // In a box too narrow for them, images show as # signs; lines below the
  // box are left out.
  const Window_Type narrow = stage.screen->Windows().Make_Window(30, 130, 6, 30, windows_console::Color_Type::CYAN,
                                                                 windows_console::Color_Type::RED);
  stage.screen->Windows().Draw_Window(narrow);
  Put_Accounting_State(stage.screen->Windows(), narrow, state);
  EXPECT_EQ(Window_Rows(stage.console.Shown(), narrow),
            (std::vector<std::string>{"                ############", "                 1234.56",
                                      "                -0.05", "                 0.00"}));
}

TEST(Deal_Print, Peer_Fits_The_View_Window) {
  struct Case {
    int Columns;
    std::u16string_view Line;
    std::string Peer_Row;
  };
  // The 48 characters of the long peer are cut in the middle to 42 at 240 columns and to 34 at
  // 207, the three dots included. The short one is shown as typed.
  const Case cases[] = {
      {240, u"create deal Sale \"Bikes\" 706 120.50 20 3 30 \"Velo Shop\"", "  Peer       : Velo Shop"},
      {240, u"create deal Sale \"Bikes\" 706 120.50 20 3 30 \"Societe Generale des Transports Routiers du Nord\"",
       "  Peer       : Societe Gener...ransports Routiers du Nord"},
      {207, u"create deal Sale \"Bikes\" 706 120.50 20 3 30 \"Societe Generale des Transports Routiers du Nord\"",
       "  Peer       : Societe G...ports Routiers du Nord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Columns);
    Organizer_Stage stage(67, c.Columns);
    stage.Run(u"create universe");
    EXPECT_EQ(stage.Outcome(c.Line), "ok");
    EXPECT_EQ(stage.View_Row(14), c.Peer_Row);
    // The deal is shown once by its creation and again by the print command, and both must shorten
    // the peer in the same way.
    EXPECT_EQ(stage.Outcome(u"print 1"), "ok");
    EXPECT_EQ(stage.View_Row(14), c.Peer_Row);
  }
}

}  // namespace
}  // namespace vx::engine::test
