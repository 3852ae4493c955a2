/*
 * Tests the object tree and the terminal that moves through it. A Terminal_Record holds a command
 * history sized by the screen geometry, a current object and the path that led there;
 * Append_Command grows the history, while Switch_Object, Go_Up and Search_Object change the
 * current object and path. Terminals share the tree's objects through pointers but keep their own
 * history and path. The cost tests walk the same kind of tree, Propagate_Costs storing values in
 * the objects and Sum_Costs adding them up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/text.hpp"
#include "tests/engine/tree_fixture.hpp"

namespace vx::engine::test {
namespace {

using classe::Object_Access;

std::shared_ptr<const Engine_Screen> Default_Geometry() {
  // Built on first use and then shared by the terminals of these tests, which is possible because
  // it is const.
  static const auto screen = std::make_shared<const Engine_Screen>(67, 240);
  return screen;
}

TEST(Layout, Parameters_Follow_The_Geometry) {
  const intell::Layout layout(67, 240);
  // The width is the columns less 22: 240 gives 218 and 207 gives 185. In both geometries the
  // history holds 16 times Max_Lines, less one: 16 * 15 - 1 = 239 and 16 * 1 - 1 = 15.
  EXPECT_EQ(layout.Line_Width(), 218);
  EXPECT_EQ(layout.Max_Lines(), 15);
  EXPECT_EQ(layout.Max_History(), 239);
  const intell::Layout smallest(39, 207);
  EXPECT_EQ(smallest.Max_Lines(), 1);
  EXPECT_EQ(smallest.Max_History(), 15);
  EXPECT_EQ(smallest.Line_Width(), 185);
}

TEST(Layout, A_Small_Geometry_Is_Refused_Naming_The_Minimum) {
  // The first two pairs miss the minimum by one in a single dimension, so each limit is tested by
  // itself.
  for (auto [lines, columns] : {std::pair{38, 240}, std::pair{67, 206}, std::pair{0, 0}}) {
    try {
      const intell::Layout layout(lines, columns);
      ADD_FAILURE() << lines << " x " << columns << " accepted";
    } catch (const errors::Range_Error& error) {
      EXPECT_NE(std::string(error.what()).find("at least 39 lines and 207 columns"), std::string::npos);
    }
  }
  EXPECT_THROW(Engine_Screen(38, 240), errors::Range_Error);
  EXPECT_THROW(Engine_Screen(67, 206), errors::Range_Error);
  const Engine_Screen smallest(39, 207);
  EXPECT_EQ(smallest.User_View_Window.Height, 8);
  // Column plus width less one is the window's last column, here 206 of the 207.
  EXPECT_EQ(smallest.End_State_Window.Column + smallest.End_State_Window.Width - 1, 206);
}

TEST(Terminal_Record, A_New_Terminal_Is_Empty) {
  const Terminal_Record terminal(Default_Geometry());
  EXPECT_EQ(terminal.Line_Count, 0);
  EXPECT_EQ(terminal.Cursor_Line, 1);
  EXPECT_EQ(terminal.First_Line, 0);
  EXPECT_EQ(terminal.List_Start, 0);
  EXPECT_TRUE(terminal.Expressions.empty());
  EXPECT_TRUE(terminal.Prompts.empty());
  EXPECT_TRUE(terminal.Path.Is_Empty());
  EXPECT_FALSE(terminal.Root || terminal.Current || terminal.Saved);
  // The input line starts as blanks over the full line width, not as an empty string.
  EXPECT_EQ(terminal.Line, std::u16string(218, u' '));
  EXPECT_EQ(terminal.Screen.User_View_Window.Line, 45);
  EXPECT_EQ(terminal.Screen.User_View_Window.Height, 22);
  EXPECT_EQ(terminal.Screen.AI_View_Window.Column, 62);
}

TEST(Terminal_Record, A_Copy_Has_Its_Own_History_And_Path_But_Shares_The_Objects) {
  const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  Link(root, Named(Class_Tag_Type::NOTE, u"memo"));
  Terminal_Record source = Rooted(Default_Geometry(), root);
  Terminal_Record copy = source;
  EXPECT_TRUE(copy == source);
  // From here on the copy alone is changed; the source must keep its empty history and stay at the
  // root.
  Append_Command(copy, Name16(u"me"), u"dump");
  std::u16string name;
  ASSERT_TRUE(Switch_Object(copy, 1, name));
  EXPECT_EQ(source.Line_Count, 0);
  EXPECT_TRUE(source.Expressions.empty());
  EXPECT_EQ(source.Current, root);
  EXPECT_EQ(source.Path.Length(), 1);
  // Compares pointers: both paths hold the very same root object.
  EXPECT_EQ(copy.Path.Element(1), source.Path.Element(1));
  EXPECT_FALSE(copy == source);
}

// One row of the table: how many commands were appended since the terminal was new, and the
// counters expected at that point.
struct Counters {
  int Appends;
  int Line_Count;
  int Cursor_Line;
  int First_Line;
};

TEST(Append_Command, Counters_Follow_The_History_And_A_Full_History_Drops_Its_Oldest_Line) {
  Terminal_Record terminal(Default_Geometry());
  // The rows fit three rules: Line_Count stops at 239, Cursor_Line is Line_Count + 1 but at most
  // 14, and First_Line is Line_Count - 80 but at least 0. So 81 lines give 14 and 1, and 239 give
  // 14 and 159.
  const Counters expected[] = {
      {1, 1, 2, 0}, {2, 2, 3, 0}, {13, 13, 14, 0}, {14, 14, 14, 0}, {80, 80, 14, 0},
      {81, 81, 14, 1}, {239, 239, 14, 159}, {240, 239, 14, 159}, {1000, 239, 14, 159},
  };
  int appended = 0;
  for (const Counters& row : expected) {
    // The terminal is kept from row to row, so the loop appends just what is missing up to the
    // row's total.
    while (appended < row.Appends) {
      ++appended;
      Append_Command(terminal, Name16(u"me"), u"line " + text::Widen(std::to_string(appended)));
    }
    EXPECT_EQ(terminal.Line_Count, row.Line_Count) << row.Appends;
    EXPECT_EQ(terminal.Cursor_Line, row.Cursor_Line) << row.Appends;
    EXPECT_EQ(terminal.First_Line, row.First_Line) << row.Appends;
    ASSERT_EQ(terminal.Expressions.size(), static_cast<std::size_t>(row.Line_Count));
    // Prompts and expressions are dropped together, which keeps the two lists the same length.
    ASSERT_EQ(terminal.Prompts.size(), terminal.Expressions.size());
    EXPECT_EQ(classe::Trimmed(terminal.Expressions.back()), u"line " + text::Widen(std::to_string(row.Appends)));
    EXPECT_EQ(terminal.Expressions.back().size(), 218u);
  }
  // The oldest lines went first.
  EXPECT_EQ(classe::Trimmed(terminal.Expressions.front()), u"line 762");
}

TEST(Append_Command, A_Line_Longer_Than_The_History_Width_Is_Refused) {
  Terminal_Record terminal(Default_Geometry());
  EXPECT_THROW(Append_Command(terminal, Name16(u"me"), std::u16string(219, u'x')), errors::Length_Error);
  EXPECT_EQ(terminal.Line_Count, 0);
  EXPECT_TRUE(terminal.Expressions.empty() && terminal.Prompts.empty());
  // Trailing blanks do not count towards the width: 218 characters and three blanks are accepted,
  // whereas 219 characters were refused without touching the history.
  Append_Command(terminal, u"me", std::u16string(218, u'x') + u"   ");
  EXPECT_EQ(terminal.Line_Count, 1);
  EXPECT_EQ(terminal.Prompts.back(), Name16(u"me"));
}

TEST(Switch_Object, Moves_Down_Or_Changes_Nothing) {
  const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  const Object_Access car = Link(root, Named(Class_Tag_Type::CAR, u"Zoe"));
  Link(root, Named(Class_Tag_Type::NOTE, u"memo"));
  Terminal_Record terminal = Rooted(Default_Geometry(), root);
  std::u16string name = Name16(u"before");
  // There are two children, so position 3 fails. The name is blanked even then, but the current
  // object and path stay.
  EXPECT_FALSE(Switch_Object(terminal, 3, name));
  EXPECT_EQ(name, Name16(u""));
  EXPECT_EQ(terminal.Current, root);
  EXPECT_EQ(terminal.Path.Length(), 1);
  EXPECT_TRUE(Switch_Object(terminal, 1, name));
  EXPECT_EQ(name, Name16(u"Zoe"));
  EXPECT_EQ(terminal.Current, car);
  EXPECT_EQ(terminal.Path.Length(), 2);
  EXPECT_FALSE(Switch_Object(terminal, 1, name));  // a car without children
  Terminal_Record empty(Default_Geometry());
  // A terminal without a current object gives false here, where Search_Object throws.
  EXPECT_FALSE(Switch_Object(empty, 1, name));
}

TEST(Go_Up, Walks_Back_To_The_Root_And_Stays_There) {
  const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  const Object_Access a = Link(root, Named(Class_Tag_Type::NOTE, u"a"));
  Link(a, Named(Class_Tag_Type::NOTE, u"b"));
  Terminal_Record terminal = Rooted(Default_Geometry(), root);
  std::u16string name;
  Switch_Object(terminal, 1, name);
  Switch_Object(terminal, 1, name);
  ASSERT_EQ(terminal.Path.Length(), 3);
  Go_Up(terminal, name);
  EXPECT_EQ(terminal.Current, a);
  EXPECT_EQ(name, Name16(u"a"));
  EXPECT_EQ(terminal.Path.Length(), 2);
  // The first of these three calls reaches the root; the other two find nowhere to go and keep a
  // path of one entry.
  Go_Up(terminal, name);
  Go_Up(terminal, name);
  Go_Up(terminal, name);
  EXPECT_EQ(terminal.Current, root);
  EXPECT_EQ(name, Name16(u"Universe"));
  EXPECT_EQ(terminal.Path.Length(), 1);
  Terminal_Record empty(Default_Geometry());
  name = Name16(u"kept");
  Go_Up(empty, name);
  // With no current object the caller's name is left alone.
  EXPECT_EQ(name, Name16(u"kept"));
  EXPECT_FALSE(empty.Current);
}

// Universe
//   a (note)          1
//     a1 (note)       2
//     a2 (note)       3
//   b (note)          4
//     b1 (note)       5
//       deep (car)    6
class Search_Object_Test : public ::testing::Test {
 protected:
  // The linking order sets the visiting order shown above. The terminal already exists when the
  // body runs, but it shares the root object and so sees the children added here.
  Search_Object_Test() {
    a = Link(root, Named(Class_Tag_Type::NOTE, u"a"));
    Link(a, Named(Class_Tag_Type::NOTE, u"a1"));
    Link(a, Named(Class_Tag_Type::NOTE, u"a2"));
    b = Link(root, Named(Class_Tag_Type::NOTE, u"b"));
    b1 = Link(b, Named(Class_Tag_Type::NOTE, u"b1"));
    deep = Link(b1, Named(Class_Tag_Type::CAR, u"deep"));
  }
  // Must stay declared before terminal, whose initializer uses it.
  Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  Object_Access a, b, b1, deep;
  Terminal_Record terminal = Rooted(Default_Geometry(), root);
};

TEST_F(Search_Object_Test, Finds_Deep_Objects_In_Pre_Order_And_Counts_The_Visits) {
  std::u16string name;
  const Search_Result result = Search_Object(terminal, Name16(u"deep"), 10, name);
  EXPECT_TRUE(result.Found);
  // The count starts from the caller's 10 and grows by one for each object visited below the
  // current one: 10 + 6 = 16.
  EXPECT_EQ(result.Count, 16);
  EXPECT_EQ(name, Name16(u"deep"));
  EXPECT_EQ(terminal.Current, deep);
  // The path gains the chain from the starting object down to the parent of the one found. The
  // root is both the old path and the start of the chain, so it appears twice, and "deep" itself
  // is not on it.
  ASSERT_EQ(terminal.Path.Length(), 4);
  EXPECT_EQ(terminal.Path.Element(1), root);  // the old path, then the chain
  EXPECT_EQ(terminal.Path.Element(2), root);
  EXPECT_EQ(terminal.Path.Element(3), b);
  EXPECT_EQ(terminal.Path.Element(4), b1);
}

TEST_F(Search_Object_Test, The_Current_Object_Is_Found_At_Once) {
  std::u16string name;
  const Search_Result result = Search_Object(terminal, Name16(u"Universe"), 3, name);
  EXPECT_TRUE(result.Found);
  // A match on the current object costs no visit and adds nothing to the path.
  EXPECT_EQ(result.Count, 3);
  EXPECT_EQ(terminal.Current, root);
  EXPECT_EQ(terminal.Path.Length(), 1);
}

TEST_F(Search_Object_Test, A_Failed_Search_Changes_Nothing_And_Counts_Every_Object_Below) {
  const Terminal_Record before = terminal;
  std::u16string name = Name16(u"caller");
  const Search_Result result = Search_Object(terminal, Name16(u"nobody"), 0, name);
  EXPECT_FALSE(result.Found);
  EXPECT_EQ(result.Count, 6);
  EXPECT_EQ(name, Name16(u"deep"));  // the last object visited
  EXPECT_TRUE(terminal == before);
  // This is a1, which has no children: nothing is visited, so the caller's name survives, unlike
  // in the search above.
  terminal.Current = a->Children.Element(1);
  name = Name16(u"caller");
  EXPECT_FALSE(Search_Object(terminal, Name16(u"nobody"), 0, name).Found);
  EXPECT_EQ(name, Name16(u"caller"));
}

TEST_F(Search_Object_Test, Without_A_Current_Object_Is_An_Error) {
  Terminal_Record empty(Default_Geometry());
  std::u16string name;
  EXPECT_THROW(Search_Object(empty, Name16(u"a"), 0, name), errors::Reference_Error);
}

TEST(Search_Object, A_Path_That_Would_Pass_24_Entries_Is_An_Error_And_Changes_Nothing) {
  const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  Object_Access last = root;
  for (int i = 1; i <= 25; ++i) last = Link(last, Named(Class_Tag_Type::NOTE, u"n" + text::Widen(std::to_string(i))));
  Terminal_Record terminal = Rooted(Default_Geometry(), root);
  std::u16string name;
  // n23 sits under 23 ancestors: 1 on the path, 22 more in the chain.
  EXPECT_TRUE(Search_Object(terminal, Name16(u"n23"), 0, name).Found);
  // One entry of old path plus the root and n1 to n22 make 24, the most a path can hold. Finding
  // n24 would need 25.
  EXPECT_EQ(terminal.Path.Length(), 24);
  Terminal_Record again = Rooted(Default_Geometry(), root);
  const Terminal_Record before = again;
  EXPECT_THROW(Search_Object(again, Name16(u"n24"), 0, name), errors::Capacity_Error);
  EXPECT_TRUE(again == before);
}

TEST(Costs, The_Example_Tree) {
  const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  const Object_Access animal = Link(root, Named(Class_Tag_Type::ANIMAL, u"Rex"));
  const Object_Access note = Link(root, Named(Class_Tag_Type::NOTE, u"memo"));
  // The running total passes from object to object in visiting order, not just from parent to
  // child: the note's -201.5 and 211 continue from the animal's -201 and 210, not from the root's
  // values. The last total is returned.
  EXPECT_EQ(Propagate_Costs(root, 0.0f, 0.0f), (Costs{-201.5f, 211.0f}));
  EXPECT_EQ((Costs{root->Low, root->High}), (Costs{-100.0f, 100.0f}));
  EXPECT_EQ((Costs{animal->Low, animal->High}), (Costs{-201.0f, 210.0f}));
  EXPECT_EQ((Costs{note->Low, note->High}), (Costs{-201.5f, 211.0f}));
  // Adds the stored values of the objects below the root, not its own: -201 - 201.5 = -402.5 and
  // 210 + 211 = 421. Propagate_Costs has to run first to store them.
  EXPECT_EQ(Sum_Costs(root, 0.0f, 0.0f), (Costs{-402.5f, 421.0f}));
}

TEST(Costs, Single_Objects_And_Bad_Objects) {
  const Object_Access plan = Named(Class_Tag_Type::PLAN, u"p");
  EXPECT_EQ(Propagate_Costs(plan, 0.0f, 0.0f), (Costs{-0.1f, 0.5f}));
  // With no children the starting values come back unchanged.
  EXPECT_EQ(Sum_Costs(plan, 1.0f, 2.0f), (Costs{1.0f, 2.0f}));
  EXPECT_THROW(Propagate_Costs(nullptr, 0.0f, 0.0f), errors::Reference_Error);
  EXPECT_THROW(Sum_Costs(nullptr, 0.0f, 0.0f), errors::Reference_Error);
  // A null child is an error as well, not skipped.
  plan->Children.Append(nullptr);
  EXPECT_THROW(Sum_Costs(plan, 0.0f, 0.0f), errors::Reference_Error);
}

TEST(New_Object, Makes_The_Class_Of_Each_Tag) {
  EXPECT_EQ(intell::New_Object(Class_Tag_Type::NULL_TAG), nullptr);
  // Tags 1 to 17 each make an object of that class, with index 1, a blank name and no children;
  // NULL_TAG makes none.
  for (int tag = 1; tag <= 17; ++tag) {
    const Object_Access object = intell::New_Object(static_cast<Class_Tag_Type>(tag));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Tag(), static_cast<Class_Tag_Type>(tag));
    EXPECT_EQ(object->Index, 1);
    EXPECT_EQ(object->Name, Name16(u""));
    EXPECT_TRUE(object->Children.Is_Empty());
  }
}

}  // namespace
}  // namespace vx::engine::test
