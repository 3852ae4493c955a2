/*
 * Runs command lines through a stage with a terminal and a console, and checks what they do to the
 * object tree, the path, the costs and the drawn text. Outcome turns a run into a word, either ok
 * or the name of the exception, while Run lets the exception escape. State carries over between
 * the lines given to one stage, so their order matters: a universe has to become the root before
 * later objects can hang under the current one. The fixtures set up a lexicon, a small tree or a
 * list of children for their cases.
 */
#include <gtest/gtest.h>

#include <memory>

#include "classes/cars_class.hpp"
#include "classes/contacts_class.hpp"
#include "tests/engine/organizer_stage.hpp"
#include "tests/support/small_lexicon.hpp"

namespace vx::engine::test {
namespace {

using classe::Object_Access;

// A command line and the outcome word expected for it: ok, or the name of the exception thrown.
struct Line_Case {
  const char16_t* Line;
  const char* Outcome;
};

TEST(Execute_Command, Command_Words_In_Any_Case_And_Bad_Words) {
  // All lines run on one stage, so their order counts. The universe comes first, and the three
  // contact lines, which differ in the case of the command word, make the 3 children counted
  // below.
  const Line_Case cases[] = {
      {u"create universe", "ok"},
      {u"create contact Bob 555", "ok"},
      {u"CREATE contact Bob 555", "ok"},
      {u"Create contact Bob 555", "ok"},
      {u"creat contact Bob 555", "Range_Error"},
      {u"", "Range_Error"},
      {u"     ", "Range_Error"},
      {u" create contact Bob 555", "Range_Error"},  // the command word is empty
      {u"null_item", "Cmd_Error"},
      {u"word", "Is_Word"},
      {u"WORD anything", "Is_Word"},
      {u"dump", "ok"},
      {u"switch", "Spec_Error"},
      {u"switch 0", "Range_Error"},
      {u"switch 25", "Range_Error"},
      {u"switch x", "Range_Error"},
      {u"switch 3", "ok"},
      {u"root", "ok"},
      {u"attribute size", "Range_Error"},
  };
  Organizer_Stage stage;
  for (const Line_Case& c : cases) EXPECT_EQ(stage.Outcome(c.Line), c.Outcome) << text::To_Utf8(c.Line);
  ASSERT_TRUE(stage.terminal.Root);
  EXPECT_EQ(stage.terminal.Root->Children.Length(), 3);
  // The line switch 3 entered the third contact and root climbed back, so the run ends where it
  // began.
  EXPECT_EQ(stage.terminal.Current, stage.terminal.Root);
}

TEST(Execute_Command, A_Refused_Line_Writes_Nothing_At_The_Cursor) {
  Organizer_Stage stage;
  stage.console.Bytes();
  EXPECT_THROW(stage.Run(u"word"), intell::Is_Word);
  EXPECT_EQ(stage.console.Bytes().find("Right Exec"), std::string::npos);
  EXPECT_THROW(stage.Run(u"null_item"), intell::Cmd_Error);
  EXPECT_EQ(stage.console.Bytes().find("Right Exec"), std::string::npos);
}

TEST(Execute_Command, An_Unknown_Command_Names_Its_Word) {
  Organizer_Stage stage;
  // EXPECT_THROW alone would not show the message, so the exception is caught by hand, and FAIL
  // covers a line that runs through. The message quotes the first word and drops the rest of the
  // line.
  try {
    stage.Run(u"frobnicate now");
    FAIL() << "ran";
  } catch (const errors::Range_Error& error) {
    EXPECT_STREQ(error.what(), "no command frobnicate");
  }
}

// Holds a lexicon of two words for the length of a case. One of them, create, is also a command
// word, which sets up the conflict to be decided.
class Lexicon : public ::testing::Test {
 protected:
  vx::test::Small_Lexicon lexicon{u"create", u"maison"};
};

TEST_F(Lexicon, A_Lexicon_Word_First_Is_A_Sentence_Even_When_It_Is_A_Command) {
  Organizer_Stage stage;
  EXPECT_EQ(stage.Outcome(u"create universe"), "Is_Word");
  // The line was taken as a sentence, so no object was created and the root is still null.
  EXPECT_FALSE(stage.terminal.Root);
  EXPECT_EQ(stage.Outcome(u"maison bleue"), "Is_Word");
  EXPECT_EQ(stage.Outcome(u"CREATE universe"), "ok");  // the lexicon test counts letter case
}

TEST(Execute_Command, Without_History_Only_The_Window_Is_Drawn) {
  Organizer_Stage stage;
  // The root is put in place by hand, so no command line enters the history and Execute_Command
  // finds none to run.
  stage.terminal.Root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  std::u16string name = Name16(u"kept");
  Execute_Command(stage.terminal, stage.terminal.Screen.User_View_Window, name);
  EXPECT_EQ(name, Name16(u"kept"));
  EXPECT_EQ(stage.terminal.Root->High, 0.0f);  // no cost update
  EXPECT_EQ(stage.View_Text(), "");
  stage.terminal.Line_Count = 1;  // a count without lines
  EXPECT_THROW(Execute_Command(stage.terminal, stage.terminal.Screen.User_View_Window, name), errors::Range_Error);
}

TEST(Execute_Command, A_Thousand_Dumps_Recompute_The_Costs_Every_Time) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  stage.Run(u"create animal MALE Rex");
  for (int i = 0; i < 1000; ++i) {
    // Spoils the child's cost before each dump, so -201 can come only from a computation made in
    // this round, not from one left over.
    stage.terminal.Root->Children.Element(1)->Low = 0.0f;
    ASSERT_EQ(stage.Outcome(u"dump"), "ok") << i;
    ASSERT_EQ(stage.terminal.Root->Children.Element(1)->Low, -201.0f);
  }
  // 1002 lines have been run by now, so the count does not simply grow with each of them.
  EXPECT_EQ(stage.terminal.Line_Count, 239);
}

TEST(Execute_Command, A_Failed_Command_Leaves_The_Costs_Alone) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  // A marker value: a cost update would put the universe's Low back to -100, so a surviving 5
  // shows that none took place.
  stage.terminal.Root->Low = 5.0f;
  EXPECT_EQ(stage.Outcome(u"switch x"), "Range_Error");
  EXPECT_EQ(stage.terminal.Root->Low, 5.0f);
}

// Universe
//   Zoe (car)
//     Nested (note)
//       Ann (contact)
//   Big Car (car)
class Navigation : public ::testing::Test {
 protected:
  Navigation() {
    stage.Run(u"create universe");
    stage.Run(u"create CAR Zoe");
    stage.Run(u"create CAR Big Car x y z");
    root = stage.terminal.Root;
    zoe = root->Children.Element(1);
    zoe->Name = Name16(u"Zoe");  // a car line names the car only with a mark after the name
    stage.terminal.Root->Children.Element(2)->Name = Name16(u"Big Car");
    // Linked directly, because create hangs new objects under the current one, which is still the
    // universe here.
    nested = Link(zoe, Named(Class_Tag_Type::NOTE, u"Nested"));
    ann = Link(nested, Named(Class_Tag_Type::CONTACT, u"Ann"));
  }
  Organizer_Stage stage;
  Object_Access root, zoe, nested, ann;
};

TEST_F(Navigation, Switch_And_Root) {
  // The universe has two children, so 3 is an allowed index without an object: the command
  // succeeds, the name comes back empty and Current stays put.
  EXPECT_EQ(stage.Outcome(u"switch 3"), "ok");
  EXPECT_EQ(stage.Name(), "");
  EXPECT_EQ(stage.terminal.Current, root);
  EXPECT_EQ(stage.Outcome(u"switch 1"), "ok");
  EXPECT_EQ(stage.Name(), "Zoe");
  EXPECT_EQ(stage.terminal.Current, zoe);
  // The same index now leads to Nested, since switch counts among the children of the current
  // object, which is Zoe.
  EXPECT_EQ(stage.Outcome(u"switch 1   "), "ok");
  EXPECT_EQ(stage.terminal.Current, nested);
  // Despite its name, root climbs a single level: from Nested it reaches Zoe, then the universe,
  // and further calls stay there without an error.
  EXPECT_EQ(stage.Outcome(u"root"), "ok");
  EXPECT_EQ(stage.Name(), "Zoe");
  EXPECT_EQ(stage.Outcome(u"ROOT"), "ok");
  EXPECT_EQ(stage.Outcome(u"root"), "ok");
  EXPECT_EQ(stage.Outcome(u"root"), "ok");
  EXPECT_EQ(stage.terminal.Current, root);
  EXPECT_EQ(stage.Name(), "Universe");
  EXPECT_EQ(stage.terminal.Path.Length(), 1);
}

TEST_F(Navigation, Search_Found_Deep_Not_Found_And_Self) {
  EXPECT_EQ(stage.Outcome(u"search Ann"), "ok");
  EXPECT_EQ(stage.terminal.Current, ann);
  EXPECT_EQ(stage.Name(), "Ann");
  EXPECT_EQ(stage.terminal.Saved, root);
  EXPECT_EQ(stage.terminal.Search_Count, 3);
  ASSERT_EQ(stage.terminal.Path.Length(), 4);
  // The last entry is Ann's parent, not Ann herself. The length is 1 at the universe and grows by
  // one per level, so three levels down it is 4.
  EXPECT_EQ(stage.terminal.Path.Element(4), nested);

  EXPECT_EQ(stage.Outcome(u"search Ann"), "ok");  // itself, at once
  EXPECT_EQ(stage.terminal.Current, ann);
  EXPECT_EQ(stage.terminal.Search_Count, 3);

  // Three steps up, by way of Nested and Zoe, so the next search starts from the universe.
  stage.Run(u"root");
  stage.Run(u"root");
  stage.Run(u"root");
  const classe::Abstracted_Vectors path = stage.terminal.Path;
  EXPECT_EQ(stage.Outcome(u"search Nobody"), "ok");
  EXPECT_EQ(stage.terminal.Current, root);
  EXPECT_EQ(stage.Name(), "Universe");
  EXPECT_TRUE(stage.terminal.Path == path);  // a failed search keeps the path
  // The failed search adds 4, one for each object below the root: Zoe, Nested, Ann and Big Car.
  // The starting object is not counted, which is why searching for Ann from Ann added nothing.
  EXPECT_EQ(stage.terminal.Search_Count, 3 + 4);

  // The name is the rest of the line, inner blank included, not just the next word.
  EXPECT_EQ(stage.Outcome(u"search Big Car"), "ok");
  EXPECT_EQ(stage.Name(), "Big Car");
  EXPECT_EQ(stage.terminal.Current, root->Children.Element(2));
}

TEST_F(Navigation, A_Search_Name_Longer_Than_A_Name_Is_Refused) {
  // These 17 characters are more than a name holds. The error comes before the search visits an
  // object, so the count stays 0.
  EXPECT_EQ(stage.Outcome(u"search ABCDEFGHIJKLMNOPQ"), "Length_Error");
  EXPECT_EQ(stage.terminal.Current, root);
  EXPECT_EQ(stage.terminal.Search_Count, 0);
  EXPECT_EQ(stage.Outcome(u"search Ann   "), "ok");  // trailing blanks never reach the command
  EXPECT_EQ(stage.terminal.Current, ann);
}

TEST(Execute_Command, Search_Without_A_Tree_Is_An_Error) {
  Organizer_Stage stage;
  // Of these commands search is the one that cannot do without a tree; the others return normally
  // on an empty terminal.
  EXPECT_EQ(stage.Outcome(u"search Ann"), "Reference_Error");
  EXPECT_EQ(stage.Outcome(u"root"), "ok");
  EXPECT_EQ(stage.Outcome(u"list"), "ok");
  EXPECT_EQ(stage.Outcome(u"print"), "ok");
  EXPECT_EQ(stage.Outcome(u"attribute a=1"), "ok");
}

TEST(Create_Command, Universe_First_Then_Children_Under_The_Current_Object) {
  Organizer_Stage stage;
  // With no class, null_tag or def_class the command succeeds without making a root, whereas an
  // unknown class name throws.
  EXPECT_EQ(stage.Outcome(u"create"), "ok");
  EXPECT_EQ(stage.Outcome(u"create null_tag"), "ok");
  EXPECT_EQ(stage.Outcome(u"create def_class"), "ok");
  EXPECT_EQ(stage.Outcome(u"create houses"), "Range_Error");
  EXPECT_FALSE(stage.terminal.Root);
  stage.Run(u"create universe");
  const Object_Access root = stage.terminal.Root;
  ASSERT_TRUE(root);
  EXPECT_EQ(stage.terminal.Current, root);
  EXPECT_EQ(stage.terminal.Path.Length(), 1);
  EXPECT_EQ(root->Index, 1);
  EXPECT_EQ((Costs{root->Low, root->High}), (Costs{-100.0f, 100.0f}));
  // The notes take indexes 1 to 3, so Ann gets 4. Creating a child leaves Current on the parent,
  // which is what makes them siblings.
  for (int i = 0; i < 3; ++i) stage.Run(u"create note memo words");
  stage.Run(u"create contact Ann 555");
  const Object_Access ann = root->Children.Element(4);
  EXPECT_EQ(ann->Index, 4);
  EXPECT_EQ(ann->Tag(), Class_Tag_Type::CONTACT);
  EXPECT_EQ(stage.terminal.Current, root);
}

TEST(Create_Command, A_25th_Child_Is_Refused_Before_Anything_Is_Drawn) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  for (int i = 1; i <= 24; ++i) stage.Run(u"create contact Ann 555");
  EXPECT_EQ(stage.terminal.Root->Children.Length(), 24);
  // The refused append leaves the 24 children as they were, and the empty view shows that the
  // capacity is checked ahead of the drawing.
  EXPECT_EQ(stage.Outcome(u"create contact Bob 666"), "Capacity_Error");
  EXPECT_EQ(stage.terminal.Root->Children.Length(), 24);
  EXPECT_EQ(stage.View_Text(), "");
  // A field error comes first all the same.
  EXPECT_EQ(stage.Outcome(u"create animal MALE"), "Range_Error");
}

TEST(Print_Command, Children_Or_The_Current_Object) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  stage.Run(u"create CAR Zoe Fiat Small AB123");
  // Index 2 is allowed, but there is one child so far, so the view comes out empty instead of
  // falling back to the universe.
  stage.Run(u"print 2");
  EXPECT_EQ(stage.View_Text(), "");
  // A missing, zero, too large or unreadable index makes print show the current object. The switch
  // command throws on the same indexes.
  for (const char16_t* line : {u"print", u"print 0", u"print 25", u"print x", u"PRINT   "}) {
    stage.Run(line);
    EXPECT_EQ(stage.View_Row(4), "  Name    : Universe") << text::To_Utf8(line);
  }
  stage.Run(u"create contact Ann 555");
  stage.Run(u"create contact Bob 666");
  stage.Run(u"print 3   ");  // the trailing blanks never reach the index
  EXPECT_NE(stage.View_Text().find("  Name    : Bob\n"), std::string::npos);
  stage.Run(u"print 1");
  EXPECT_NE(stage.View_Text().find("  Name    : Zoe\n"), std::string::npos);
  EXPECT_NE(stage.View_Text().find("  Mark   : Fiat\n"), std::string::npos);
  // Appended directly, not through a command line. Printing an object of this class draws nothing.
  stage.terminal.Root->Children.Append(intell::New_Object(Class_Tag_Type::DEF_CLASS));
  stage.Run(u"print 4");
  EXPECT_EQ(stage.View_Text(), "");
}

TEST(Attribute_Command, Typed_Values_Up_To_Four) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  stage.Run(u"attribute size=12");
  stage.Run(u"attribute on=true");
  // A reference into the root, so the checks also see what later lines add.
  const attrib::Attribut_Set& set = stage.terminal.Root->Attributes;
  // Items are read from index 1, so Last is both their number and the index of the newest.
  ASSERT_EQ(set.Last, 2);
  EXPECT_EQ(*set.Items[1].Name, "size");
  EXPECT_EQ(set.Items[1].Kind, attrib::Attribut_Kind_Type::INT);
  EXPECT_EQ(set.Items[1].Integer_Value, 12);
  EXPECT_EQ(set.Items[2].Kind, attrib::Attribut_Kind_Type::BOO);
  EXPECT_TRUE(set.Items[2].Boolean_Value);
  // Without an equals sign the line is refused and uses up no slot, so the next two attributes
  // land in 3 and 4.
  EXPECT_EQ(stage.Outcome(u"attribute nothing"), "Range_Error");
  stage.Run(u"attribute ratio=1.5");
  stage.Run(u"attribute color=deep blue");
  ASSERT_EQ(set.Last, 4);
  EXPECT_EQ(set.Items[4].Kind, attrib::Attribut_Kind_Type::STR);
  // Four attributes fill the set. The fifth throws, and the checks after it make sure that color
  // was not overwritten.
  EXPECT_EQ(stage.Outcome(u"attribute fifth=5"), "Capacity_Error");
  EXPECT_EQ(set.Last, 4);
  EXPECT_EQ(*set.Items[4].Name, "color");
}

TEST(Attribute_Command, A_Character_Beyond_Latin1_Or_An_Empty_Name_Is_Refused) {
  Organizer_Stage stage;
  stage.Run(u"create universe");
  const attrib::Attribut_Set& set = stage.terminal.Root->Attributes;
  struct Case {
    std::u16string line;
    std::string outcome;
  };
  // A character above U+00FF is refused in the name as well as in the value, and a name made of
  // blanks counts as empty.
  const Case cases[] = {
      {u"attribute name=\u00FCn\u00EFc\u00F6d\u00E9 \u2713", "Data_Error"},
      {u"attribute n\u2713m=1", "Data_Error"},
      {u"attribute emoji=\U0001F600", "Data_Error"},
      {u"attribute =5", "Range_Error"},
      {u"attribute   =5", "Range_Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stage.Outcome(c.line), c.outcome) << text::To_Utf8(c.line);
    // The cases share one set, so a refused line that stored something would show up here as a
    // Last above 0.
    EXPECT_EQ(set.Last, 0) << text::To_Utf8(c.line);
  }
  // Latin-1 is kept whole.
  EXPECT_EQ(stage.Outcome(u"attribute name=\u00FCn\u00EFc\u00F6d\u00E9"), "ok");
  ASSERT_EQ(set.Last, 1);
  // One byte per character. The literal is split because a hex escape swallows the hex digits that
  // follow it: without the break, the c after EF and the d after F6 would join the number.
  EXPECT_EQ(*set.Items[1].String_Value, "\xFCn\xEF" "c\xF6" "d\xE9");
}

class List_Command : public ::testing::Test {
 protected:
  // Views of a car and of a contact take a header, their fields and the
  // definition line.
  void Build(std::initializer_list<const char16_t*> lines) {
    stage.Run(u"create universe");
    for (const char16_t* line : lines) stage.Run(line);
  }
  // Gives the rows, counted from 1, that carry a name field, one for each view drawn, so that a
  // case can check where the views lie.
  std::vector<int> Name_Lines() {
    std::vector<int> lines;
    const std::vector<std::string> rows = stage.View();
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (rows[k].find("Name    :") != std::string::npos) lines.push_back(static_cast<int>(k) + 1);
    return lines;
  }
  Organizer_Stage stage;
};

TEST_F(List_Command, Every_Child_Or_One_Class_Each_Child_Moving_The_Next_Down) {
  Build({u"create CAR Zoe", u"create contact Ann 1", u"create contact Bob 2"});
  stage.Run(u"list contact");
  const std::string text = stage.View_Text();
  EXPECT_EQ(text.find("Zoe"), std::string::npos);
  EXPECT_NE(text.find("Ann"), std::string::npos);
  // The car still advanced the line: the first contact's view starts at 2.
  EXPECT_EQ(stage.View_Row(3), "  Index   :  2");
  stage.Run(u"list");
  EXPECT_EQ(stage.View_Row(2), "  Index   :  1");
  EXPECT_NE(stage.View_Text().find("Zoe"), std::string::npos);
  // An unknown class name is no error here and lists every child, unlike in create, where it
  // throws.
  stage.Run(u"list nonsense");
  EXPECT_NE(stage.View_Text().find("Zoe"), std::string::npos);
}

TEST_F(List_Command, List_Start_Skips_Children_And_Past_The_End_Lists_Nothing) {
  Build({u"create contact Ann 1", u"create contact Bob 2", u"create contact Cy 3"});
  // With 2 the first child is left out and the third still listed. The 7 used later lies past all
  // three children and gives an empty view.
  stage.terminal.List_Start = 2;
  stage.Run(u"list");
  const std::string text = stage.View_Text();
  EXPECT_EQ(text.find("Ann"), std::string::npos);
  EXPECT_NE(text.find("Cy"), std::string::npos);
  stage.terminal.List_Start = 7;
  EXPECT_EQ(stage.Outcome(u"list"), "ok");
  EXPECT_EQ(stage.View_Text(), "");
}

TEST_F(List_Command, A_Child_Whose_View_Does_Not_Fit_Ends_The_Listing_Without_An_Error) {
  // Two contact views end on lines 6 and 12; a universe's view from line 14
  // would end on 24, below the window's 20 lines.
  Build({u"create contact Ann 1", u"create contact Bob 2", u"create universe"});
  EXPECT_EQ(stage.Outcome(u"list"), "ok");
  // The second view lies six lines below the first, which puts the names on 4 and 10. A third row
  // here would mean that part of the universe's view had been drawn.
  EXPECT_EQ(Name_Lines(), (std::vector<int>{4, 10}));
  EXPECT_EQ(stage.View_Text().find("Arity"), std::string::npos);
  // The last view shown is whole: its definition line is there.
  const std::vector<std::string> rows = stage.View();
  // Finds the last row with text, counted from 1. Had a view been cut off in the middle, that row
  // would hold another field than the definition.
  int last_written = 0;
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (!rows[k].empty()) last_written = static_cast<int>(k) + 1;
  EXPECT_NE(rows[static_cast<std::size_t>(last_written - 1)].find("Definition"), std::string::npos);
}

TEST_F(List_Command, Stops_Once_A_View_Reaches_Past_Max_Lines) {
  // 39 lines: Max_Lines 1, so one view and no more.
  Organizer_Stage small(45, 240);
  // Build works on the fixture's own stage, which has the default size, so the lines are run on
  // the small one directly.
  small.Run(u"create universe");
  small.Run(u"create contact Ann 1");
  small.Run(u"create contact Bob 2");
  EXPECT_EQ(small.Outcome(u"list"), "ok");
  const std::string text = small.View_Text();
  EXPECT_NE(text.find("Ann"), std::string::npos);
  EXPECT_EQ(text.find("Bob"), std::string::npos);
}

}  // namespace
}  // namespace vx::engine::test
