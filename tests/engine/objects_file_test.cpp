/*
 * Saves object trees into a temporary home, loads them back, and compares their shape, their bytes
 * and the spare copies on disk. Small builders make the trees, Bytes_Of writes one to memory, and
 * Shape and Outline reduce a tree or its text to something short enough to compare. Other tests
 * write damaged, empty or shortened files by hand and expect the tree already in the terminal to
 * stay. A load can also copy the file to a .bak beside it, so the order of saves and loads inside
 * a test decides what that copy holds.
 */
#include "engine/objects_file.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "classes/deallines_class.hpp"
#include "classes/notes_class.hpp"
#include "core/text.hpp"
#include "tests/classes/sample_objects.hpp"
#include "tests/engine/tree_fixture.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using T = Class_Tag_Type;
namespace engine = vx::engine;
using engine::Load_Status;
using engine::test::Link;
using engine::test::Named;

// Root "R" with children A (A1, A2) and B: the example of the file layout.
Object_Access Example_Tree() {
  // Link hands back the child it attached, which is how A is kept here to receive children of its
  // own. Five objects in all, the count that the spare copy tests below expect in their notices.
  const Object_Access root = Named(T::UNIVERSE, u"R");
  const Object_Access a = Link(root, Named(T::CONTACT, u"A"));
  Link(a, Named(T::CAR, u"A1"));
  Link(a, Named(T::NOTE, u"A2"));
  Link(root, Named(T::EVENT, u"B"));
  return root;
}

// Five levels below the root, siblings at every level.
Object_Access Deep_Tree() {
  // At each depth the middle one of three siblings becomes the next parent, so reading has to go
  // down and later return to the sibling that follows. The HOUSE added to the root at each depth
  // gives the root eight children and the tree 21 objects.
  const Object_Access root = Named(T::UNIVERSE, u"Root");
  Object_Access level = root;
  for (int depth = 1; depth <= 5; ++depth) {
    const std::u16string prefix = u"L" + std::u16string(1, static_cast<char16_t>(u'0' + depth));
    Link(level, Named(T::NOTE, prefix + u"a"));
    const Object_Access middle = Link(level, Named(T::CONTACT, prefix + u"b"));
    Link(level, Named(T::CAR, prefix + u"c"));
    Link(root, Named(T::HOUSE, prefix + u"r"));
    level = middle;
  }
  return root;
}

// The text a save puts on disk, made without a file; the round trip tests compare it with what the
// disk holds.
std::string Bytes_Of(const Object_Access& root) {
  vx::classe::text_record::Record_Writer file;
  engine::Write_Tree(*root, file, 0);
  return file.Bytes();
}

// The tree as names, depth first, one bracket per level.
std::u16string Shape(const Object_Access& object) {
  // Names lose their padding, an object without children gets no brackets, and a blank follows
  // every child, the last one too. The example tree therefore reads "R(A(A1 A2 ) B )".
  std::u16string shape(vx::classe::Trimmed(object->Name));
  if (object->Children.Is_Empty()) return shape;
  shape += u"(";
  for (const Object_Access& child : object->Children) shape += Shape(child) + u" ";
  return shape + u")";
}

// Tag lines as their tag, BEL lines as "^G"; the other lines left out.
std::vector<std::string> Outline(const std::string& bytes) {
  // Lines are compared whole, so a name or a text that merely contains a tag isn't taken for one.
  // The classes known here are the five of the example tree; the tag of another class would be
  // left out.
  std::vector<std::string> outline;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end - at);
    if (line == "\a")
      outline.push_back("^G");
    else if (line == "UNIVERSE" || line == "CONTACT" || line == "CAR" || line == "NOTE" || line == "EVENT")
      outline.push_back(line);
    at = end + 1;
  }
  return outline;
}

// The home is made anew for each test, and file names given without a directory land in it: tests
// save under a bare name and read the result through home.Path().
class Objects_File : public ::testing::Test {
 protected:
  engine::Terminal_Record terminal;
  vx::test::Temp_Home home;
};

// Five objects come with six BEL lines. The extra one stands between A2 and B, where the reader
// has to climb from the children of A back to those of the root.
TEST_F(Objects_File, LayoutOfTheExample) {
  EXPECT_EQ(Outline(Bytes_Of(Example_Tree())),
            (std::vector<std::string>{"UNIVERSE", "^G", "CONTACT", "^G", "CAR", "^G", "NOTE", "^G", "^G", "EVENT", "^G"}));
}

TEST_F(Objects_File, TreesComeBackUnchanged) {
  // The small tree goes first on purpose: its 5 objects leave a spare copy that the 21 of the
  // second tree may replace. In the other order the spare would keep the larger tree and the last
  // check of the loop would fail.
  for (const Object_Access& tree : {Example_Tree(), Deep_Tree()}) {
    engine::Save_Objects(tree, "user_objects_file.txt");
    engine::Terminal_Record loaded;
    const engine::Load_Result result = engine::Load_Objects(loaded, "user_objects_file.txt");
    ASSERT_EQ(result.Status, Load_Status::LOADED) << result.Message;
    EXPECT_EQ(Shape(loaded.Root), Shape(tree));
    EXPECT_EQ(loaded.Current, loaded.Root);
    EXPECT_EQ(Bytes_Of(loaded.Root), Bytes_Of(tree));
    EXPECT_EQ(loaded.Root->Low, -100.0f) << "the class range of a universe";
    EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt.bak"), Bytes_Of(tree));
  }
  EXPECT_EQ(Shape(Deep_Tree()).substr(0, 25), u"Root(L1a L1b(L2a L2b(L3a ");
}

// About ten thousand objects of several classes, named in ASCII and beyond
// it (Latin-1, other scripts, a character outside the 16-bit plane): each
// name line is the UTF-8 of the name, and the tree comes back whole.
TEST_F(Objects_File, ATenThousandObjectTreeInEveryScriptComesBackUnchanged) {
  // The clef lies outside the 16-bit plane and takes two UTF-16 units, and the last name fills all
  // 16 places of the field, so neither the splitting nor the padding of names goes untested.
  const std::u16string names[] = {u"Ann", u"Zo\u00e9 M\u00fcller", u"\u03a9\u03bc\u03ad\u03b3\u03b1",
                                  u"\u6771\u4eac\u30bf\u30ef\u30fc", u"\U0001D11E clef", u"abcdefghijklmnop"};
  std::size_t made = 0;
  const auto next_name = [&] { return names[made++ % std::size(names)]; };
  const Object_Access root = Named(T::UNIVERSE, next_name());
  // The tree has 1 + 24 + 24 x 24 + 24 x 24 x 17 = 10,393 objects, with no object given more than
  // 24 children.
  for (int i = 0; i < 24; ++i) {
    const Object_Access a = Link(root, Named(T::CONTACT, next_name()));
    for (int j = 0; j < 24; ++j) {
      const Object_Access b = Link(a, Named(T::CAR, next_name()));
      for (int k = 0; k < 17; ++k) Link(b, Named(k % 3 == 0 ? T::EVENT : k % 3 == 1 ? T::HOUSE : T::NOTE, next_name()));
    }
  }
  ASSERT_GT(made, 10'000u);
  engine::Save_Objects(root, "user_objects_file.txt");
  const std::string bytes = vx::test::Read_File(home.Path() / "user_objects_file.txt");
  // The names are searched with their padding and a line break on both sides, so a match is a
  // whole name line and not part of a longer text.
  for (const std::u16string& name : names)
    EXPECT_NE(bytes.find("\n" + vx::text::To_Utf8(engine::test::Name16(name)) + "\n"), std::string::npos);
  engine::Terminal_Record loaded;
  const engine::Load_Result result = engine::Load_Objects(loaded, "user_objects_file.txt");
  ASSERT_EQ(result.Status, Load_Status::LOADED) << result.Message;
  EXPECT_EQ(Shape(loaded.Root), Shape(root));
  EXPECT_EQ(Bytes_Of(loaded.Root), bytes);
}

TEST_F(Objects_File, OnlyBelCharactersCountAsLevels) {
  // Stray control characters and empty lines between records, a blank line
  // where a tag is due, and a blank line at the very end.
  std::string bytes = Bytes_Of(Example_Tree());
  const std::string car = "\a\nCAR\n";
  // The junk goes in just before the CAR tag and adds no second BEL, so A1 must stay at its level
  // below A.
  bytes.replace(bytes.find(car), car.size(), "\a\n\n\x01\r\n   \nCAR\n");
  bytes += "   \n";
  vx::test::Write_File(home.Path() / "objects.txt", bytes);
  const engine::Load_Result result = engine::Load_Objects(terminal, "objects.txt");
  ASSERT_EQ(result.Status, Load_Status::LOADED) << result.Message;
  EXPECT_EQ(Shape(terminal.Root), u"R(A(A1 A2 ) B )");
}

// An index of 1 overrules the levels given by the BEL lines. B was written as the root's second
// child, yet once its index says 1 it joins A1, the object read just before it, as another child
// of A.
TEST_F(Objects_File, AFirstChildGoesBelowTheObjectReadBeforeIt) {
  const Object_Access root = Named(T::UNIVERSE, u"R");
  const Object_Access a = Link(root, Named(T::CONTACT, u"A"));
  Link(a, Named(T::CAR, u"A1"));
  const Object_Access b = Link(root, Named(T::NOTE, u"B"));
  // Hand-edited: B claims to be a first child, two levels up.
  std::string bytes = Bytes_Of(root);
  // The tag is part of the search so that the index of B is the one changed. The check after it
  // stops the test if the written form of an index changes, instead of letting it go on with an
  // unedited file.
  const std::string b_index = "NOTE\n 2\n";
  ASSERT_NE(bytes.find(b_index), std::string::npos);
  bytes.replace(bytes.find(b_index), b_index.size(), "NOTE\n 1\n");
  vx::test::Write_File(home.Path() / "objects.txt", bytes);
  ASSERT_EQ(engine::Load_Objects(terminal, "objects.txt").Status, Load_Status::LOADED);
  EXPECT_EQ(Shape(terminal.Root), u"R(A(A1 B ) )");
}

// Calls the tree reader directly, without the load around it, so the root, the current object and
// the path have to be set up by hand. The BEL line in front stands where the root's own record
// would have ended.
TEST_F(Objects_File, AFirstChildOfAnObjectWithoutChildrenIsKept) {
  const Object_Access root = Named(T::UNIVERSE, u"R");
  terminal.Root = root;
  terminal.Current = root;
  terminal.Path.Append(root);
  vx::classe::text_record::Record_Reader file("\a\n" + Bytes_Of(Named(T::NOTE, u"N")));
  engine::Read_Tree(terminal, file);
  EXPECT_EQ(Shape(root), u"R(N )");
}

// An empty file is told apart from one that doesn't read, and leaves the terminal's tree in place.
// A root without children is a full tree and does replace it.
TEST_F(Objects_File, EmptyAndRootOnlyFiles) {
  terminal.Root = Named(T::UNIVERSE, u"Kept");
  terminal.Current = terminal.Root;
  vx::test::Write_File(home.Path() / "empty.txt", "");
  EXPECT_EQ(engine::Load_Objects(terminal, "empty.txt").Status, Load_Status::EMPTY);
  EXPECT_EQ(Shape(terminal.Root), u"Kept");
  engine::Save_Objects(Named(T::UNIVERSE, u"Alone"), "alone.txt");
  ASSERT_EQ(engine::Load_Objects(terminal, "alone.txt").Status, Load_Status::LOADED);
  EXPECT_EQ(Shape(terminal.Root), u"Alone");
}

TEST_F(Objects_File, AFileThatDoesNotReadChangesNothing) {
  const std::string good = Bytes_Of(Example_Tree());
  const std::string record_end = "\a\nEVENT\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The good tree comes first in all four files, so the failure arises after objects have been
  // read. The third file ends two characters after the EVENT tag line, in the middle of a record.
  // The fourth asks for place 25, one more than the 24 children an object can have.
  const std::vector<Case> cases = {
      {"two lines naming no class", good + "HELLO\nWORLD\n"},
      {"a NULL_TAG object", good + "NULL_TAG\n1\n"},
      {"a record cut short", good.substr(0, good.find(record_end) + record_end.size() + 2)},
      {"an index out of range", good + "NOTE\n25\n"},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that a tree let through by one case can't hide in the next.
    terminal.Root = Named(T::UNIVERSE, u"Kept");
    terminal.Current = terminal.Root;
    vx::test::Write_File(home.Path() / "bad.txt", c.bytes);
    const engine::Load_Result result = engine::Load_Objects(terminal, "bad.txt");
    EXPECT_EQ(result.Status, Load_Status::FAILED) << c.what;
    EXPECT_NE(result.Message, "") << c.what;
    EXPECT_EQ(Shape(terminal.Root), u"Kept") << c.what;
    EXPECT_EQ(vx::test::Read_File(home.Path() / "bad.txt"), c.bytes) << c.what;
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "bad.txt.bak")) << c.what;
  }
  EXPECT_EQ(engine::Load_Objects(terminal, "missing.txt").Status, Load_Status::MISSING);
}

// The load reads the clock once: a deal's operation date, which its record
// does not hold, is the load's time for every deal; the clock runs on after
// a load, whether it read or not.
TEST_F(Objects_File, ALoadReadsTheClockOnceAndLeavesItRunning) {
  using Deal = vx::classe::deallines_class::Deal_Class;
  using namespace std::chrono_literals;
  const Object_Access root = Named(T::UNIVERSE, u"Deals");
  // The many deals give a clock that is read per object room to drift, which the comparison of all
  // dates with the first one would show.
  for (int i = 0; i < 24; ++i) Link(root, Named(T::DEAL, u"D"));
  const std::string good = Bytes_Of(root);
  vx::test::Write_File(home.Path() / "deals.txt", good);
  const vx::classe::Time before = vx::classe::Clock();
  ASSERT_EQ(engine::Load_Objects(terminal, "deals.txt").Status, Load_Status::LOADED);
  const vx::classe::Time after = vx::classe::Clock();
  ASSERT_EQ(terminal.Root->Children.Length(), 24);
  const vx::classe::Time first = std::dynamic_pointer_cast<Deal>(terminal.Root->Children.Element(1))->Line.Date_Opp;
  EXPECT_GE(first, before);
  EXPECT_LE(first, after);
  for (const Object_Access& deal : terminal.Root->Children)
    EXPECT_EQ(std::dynamic_pointer_cast<Deal>(deal)->Line.Date_Opp, first);
  EXPECT_EQ(Bytes_Of(terminal.Root), good);
  // The added record stops after its index, so this load fails after the good deals have been
  // read.
  vx::test::Write_File(home.Path() / "bad.txt", good + "DEAL\n1\n");
  EXPECT_EQ(engine::Load_Objects(terminal, "bad.txt").Status, Load_Status::FAILED);
  const vx::classe::Time failed = vx::classe::Clock();
  EXPECT_GE(failed, after);
  // If the failed load had left the clock stopped at its own time, both readings would be equal.
  // The pause makes a running clock differ for certain.
  std::this_thread::sleep_for(2ms);
  EXPECT_GT(vx::classe::Clock(), failed);
}

TEST_F(Objects_File, SavingNothingLeavesTheFileAlone) {
  engine::Save_Objects(Example_Tree(), "objects.txt");
  const std::string before = vx::test::Read_File(home.Path() / "objects.txt");
  // The missing root has to be noticed before the file is opened for writing, or the previous
  // content would be lost.
  EXPECT_THROW(engine::Save_Objects(nullptr, "objects.txt"), vx::errors::Reference_Error);
  EXPECT_EQ(vx::test::Read_File(home.Path() / "objects.txt"), before);
}

TEST_F(Objects_File, ADeathInTheMiddleOfASaveKeepsThePreviousFile) {
  engine::Save_Objects(Example_Tree(), "objects.txt");
  const std::string before = vx::test::Read_File(home.Path() / "objects.txt");
  // The save runs in a child process because the death has to be real: _exit ends it at once,
  // without destructors, so the child neither finishes the write nor removes the temporary home it
  // shares with the test.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vx::files::testing::Set_Mid_Write_Hook([] { ::_exit(3); });
    engine::Save_Objects(Deep_Tree(), "objects.txt");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 3 comes from the hook and 0 from the line after the save, so this proves that the child
  // died inside the write. Without it, an unchanged file could just mean that the hook was never
  // called.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(vx::test::Read_File(home.Path() / "objects.txt"), before);
}

// A chain of Levels objects, the root first, each the only child of the one before.
Object_Access Chain(int levels) {
  // Each new object becomes the parent of the next. Chain(25) puts its last object 24 levels below
  // the root, the deepest tree that loads; the tests of damaged files use Chain(30) to go past
  // that.
  const Object_Access root = Named(T::UNIVERSE, u"Level 1");
  Object_Access last = root;
  for (int level = 2; level <= levels; ++level)
    last = Link(last, Named(level % 2 == 0 ? T::NOTE : T::CONTACT, u"Level " + vx::text::Widen(std::to_string(level))));
  return root;
}

void Add_Attributes(const Object_Access& object, std::initializer_list<std::pair<const char*, const char*>> items) {
  for (const auto& [name, value] : items) vx::classe::test::Add_Attribute(*object, name, value);
}

// Saves, loads and saves again, and the two files must be equal to the byte. The shape is compared
// as well, since a loss that both saves share would not show in the bytes.
TEST_F(Objects_File, EveryTreeComesBackByteForByte) {
  struct Case {
    const char* what;
    std::function<Object_Access()> make;
    // The screen width of the run that loads the file and saves it again.
    int reload_columns = 240;
  };
  const std::vector<Case> cases = {
      {"every class",
       [] {
         const Object_Access root = Named(T::UNIVERSE, u"Classes");
         std::vector<Object_Access> objects = vx::classe::test::Sample_Objects();
         objects.push_back(Named(T::DEF_CLASS, u"Definition"));
         for (const Object_Access& object : objects) {
           Link(root, object);
           // Every class also as a parent, with a child of its own.
           Link(object, Named(T::CONTACT, u"Below"));
         }
         return root;
       }},
      {"attributes of every kind",
       [] {
         const Object_Access root = Named(T::UNIVERSE, u"Kinds");
         Add_Attributes(root, {{"flag", "TRUE"}, {"count", "-7"}, {"ratio", "2.5"}, {"city", "Saint Malo"}});
         const Object_Access note = Link(root, Named(T::NOTE, u"Half"));
         Add_Attributes(note, {{"done", "FALSE"}, {"left", "3"}});
         Link(note, Named(T::CAR, u"Bare"));
         return root;
       }},
      {"24 children, each a parent",
       [] {
         const Object_Access root = Named(T::UNIVERSE, u"Full");
         // The inner call returns the new event, which then gets the note: 24 events with one note
         // each, and with the root 49 objects. Reading has to come back up to the root after each
         // of them.
         for (int i = 1; i <= 24; ++i) Link(Link(root, Named(T::EVENT, u"E")), Named(T::NOTE, u"N"));
         return root;
       }},
      {"25 levels", [] { return Chain(25); }},
      {"objects a goal path put under two parents",
       [] {
         // The same objects, by reference, as first children of A and then
         // after B's own child: each holds the place it took last.
         const Object_Access root = Named(T::UNIVERSE, u"Shared");
         const Object_Access a = Link(root, Named(T::CONTACT, u"A"));
         const Object_Access b = Link(root, Named(T::CONTACT, u"B"));
         Link(b, Named(T::CAR, u"B1"));
         const Object_Access x = Named(T::DEF_CLASS, u"X");
         const Object_Access y = Named(T::NOTE, u"Y");
         // X is first linked as child 1 of A and then as child 2 of B, after B1. An object holds a
         // single index, so the second link changes it for both places, and below A the file
         // carries an index of 2 for a first child. Both places must still come back.
         for (const Object_Access& parent : {a, b})
           for (const Object_Access& object : {x, y}) engine::Link_Child(*parent, object);
         EXPECT_EQ(x->Index, 2);
         return root;
       }},
      {"a note of a wide screen read on a narrow one",
       [] {
         vx::classe::notes_class::Set_Width(240);
         const Object_Access root = Named(T::UNIVERSE, u"Notes");
         auto note = std::dynamic_pointer_cast<vx::classe::notes_class::Note_Class>(Named(T::NOTE, u"Long"));
         // The text has 111 characters with the mark at its very end, so a load that cut the note
         // to the narrower screen's length would lose the mark and the second save would differ.
         note->Note = vx::classe::Pad(std::u16string(110, u'n') + u"!", vx::classe::notes_class::L());
         Link(root, note);
         return root;
       },
       207},
  };
  for (const Case& c : cases) {
    // The width is shared by all notes in the program and not kept in an object, so it is set
    // before the tree is made, changed for the reload, and put back after the last case for the
    // tests that follow.
    vx::classe::notes_class::Set_Width(240);
    const Object_Access tree = c.make();
    engine::Save_Objects(tree, "user_objects_file.txt");
    const std::string saved = vx::test::Read_File(home.Path() / "user_objects_file.txt");
    vx::classe::notes_class::Set_Width(c.reload_columns);
    engine::Terminal_Record loaded;
    const engine::Load_Result result = engine::Load_Objects(loaded, "user_objects_file.txt");
    ASSERT_EQ(result.Status, Load_Status::LOADED) << c.what << ": " << result.Message;
    EXPECT_EQ(Shape(loaded.Root), Shape(tree)) << c.what;
    engine::Save_Objects(loaded.Root, "user_objects_file.txt");
    EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt"), saved) << c.what;
  }
  vx::classe::notes_class::Set_Width(240);
}

TEST_F(Objects_File, AfterALoadThePathHoldsTheRootAlone) {
  engine::Save_Objects(Chain(25), "user_objects_file.txt");
  // A leftover entry makes sure that the load empties the path and doesn't just add the new root
  // to it.
  terminal.Path.Append(Named(T::UNIVERSE, u"Stale"));
  ASSERT_EQ(engine::Load_Objects(terminal, "user_objects_file.txt").Status, Load_Status::LOADED);
  ASSERT_EQ(terminal.Path.Length(), 1);
  EXPECT_EQ(terminal.Path.Element(1), terminal.Root);
  EXPECT_EQ(terminal.Current, terminal.Root);
  // As after a first CREATE: down as far as the path goes, and back up one
  // level a step to the root, where going up stops.
  std::u16string name;
  // In a chain the first child is the only one, hence the 1. Starting with the root alone, 23
  // steps bring the path to 24 objects.
  for (int level = 2; level <= 24; ++level) ASSERT_TRUE(engine::Switch_Object(terminal, 1, name)) << level;
  EXPECT_EQ(vx::classe::Trimmed(name), u"Level 24");
  for (int level = 23; level >= 1; --level) {
    engine::Go_Up(terminal, name);
    EXPECT_EQ(vx::classe::Trimmed(name), u"Level " + vx::text::Widen(std::to_string(level)));
  }
  EXPECT_EQ(terminal.Current, terminal.Root);
  // One more step up from the root is accepted and changes nothing: the root stays current and the
  // path keeps its single entry.
  engine::Go_Up(terminal, name);
  EXPECT_EQ(terminal.Current, terminal.Root);
  EXPECT_EQ(terminal.Path.Length(), 1);
}

TEST_F(Objects_File, AFileOfBlanksIsEmptyAndKeepsTheLastGoodCopy) {
  engine::Save_Objects(Example_Tree(), "objects.txt");
  ASSERT_EQ(engine::Load_Objects(terminal, "objects.txt").Status, Load_Status::LOADED);
  const std::string good = vx::test::Read_File(home.Path() / "objects.txt.bak");
  // Files with blanks and line ends alone count as empty, even with tabs and carriage returns. The
  // same root object must remain, not an equal one, and the earlier spare copy keeps its bytes.
  for (const char* blanks : {"\n", "   \n", " \t\r\n\n  "}) {
    vx::test::Write_File(home.Path() / "objects.txt", blanks);
    const Object_Access root = terminal.Root;
    EXPECT_EQ(engine::Load_Objects(terminal, "objects.txt").Status, Load_Status::EMPTY);
    EXPECT_EQ(terminal.Root, root);
    EXPECT_EQ(vx::test::Read_File(home.Path() / "objects.txt.bak"), good);
  }
  // One line that names no class is no tree either: nothing to keep.
  vx::test::Write_File(home.Path() / "objects.txt", "hello\n");
  EXPECT_EQ(engine::Load_Objects(terminal, "objects.txt").Status, Load_Status::FAILED);
  EXPECT_EQ(vx::test::Read_File(home.Path() / "objects.txt.bak"), good);
}

TEST_F(Objects_File, TheListingKeepsEveryLineAtFullWidth) {
  // With no command given yet, logging doesn't even create the file.
  engine::Log_Command(terminal);
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "organizer-listing.txt"));
  const std::int32_t width = terminal.Layout().Line_Width();
  engine::Append_Command(terminal, u"vexmor", vx::classe::Pad(u"create universe", width));
  engine::Log_Command(terminal);
  engine::Append_Command(terminal, u"vexmor", vx::classe::Pad(u"list", width));
  engine::Log_Command(terminal);
  // Padding up to the line width belongs to the listing. The 15 and the 4 are the lengths of the
  // two commands. The first command appears once although logging ran again after it, so a call
  // adds the newest command and not the whole history.
  const std::string expected = "create universe" + std::string(static_cast<std::size_t>(width) - 15, ' ') + "\n" +
                               "list" + std::string(static_cast<std::size_t>(width) - 4, ' ') + "\n";
  EXPECT_EQ(vx::test::Read_File(home.Path() / "organizer-listing.txt"), expected);
}

// Example_Tree with Removed of its objects cut from the end, at a record
// boundary, as a file cut short by a full disk looks.
std::string Cut_Example(int removed) {
  std::string bytes = Bytes_Of(Example_Tree());
  for (int i = 0; i < removed; ++i) {
    // The text ends with a BEL line that starts at size - 2; searching from size - 3 skips it and
    // finds the one before. Cutting just behind that one keeps the text ending in a BEL line. One
    // cut takes off the EVENT record and leaves four objects.
    const std::size_t last_tag = bytes.rfind("\a\n", bytes.size() - 3);
    bytes.resize(last_tag + 2);
  }
  return bytes;
}

TEST_F(Objects_File, TheSpareCopyOnlyEverGetsABetterCopy) {
  const std::filesystem::path file = home.Path() / "user_objects_file.txt";
  const std::filesystem::path spare = home.Path() / "user_objects_file.txt.bak";
  const std::string good = Bytes_Of(Example_Tree());
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
    Load_Status status;
    std::string notice;
  };
  // All four files hold less than the spare copy's five objects, so none may replace it. The
  // notice is searched for the text given here, which may be just a part of it.
  const std::vector<Case> cases = {
      {"a file cut at a record boundary", Cut_Example(1), Load_Status::LOADED,
       "user_objects_file.txt holds 4 objects, fewer than the 5 objects of user_objects_file.txt.bak: "
       "user_objects_file.txt.bak is kept as it is."},
      {"an empty file", std::string(), Load_Status::EMPTY,
       "user_objects_file.txt holds no object, but user_objects_file.txt.bak holds 5 objects: it is kept as it is "
       "(copy it over user_objects_file.txt to start from it)."},
      {"a file of blanks", std::string(" \n\n"), Load_Status::EMPTY, "user_objects_file.txt holds no object"},
      {"no file", std::nullopt, Load_Status::MISSING,
       "user_objects_file.txt is missing, but user_objects_file.txt.bak holds 5 objects"},
  };
  for (const Case& c : cases) {
    vx::test::Write_File(spare, good);
    // Removed first, so that the case without a file doesn't find the one written by the case
    // before.
    std::filesystem::remove(file);
    if (c.bytes) vx::test::Write_File(file, *c.bytes);
    // Started twice: the second start finds the spare copy as the first left it.
    for (int start = 1; start <= 2; ++start) {
      engine::Terminal_Record loaded;
      const engine::Load_Result result = engine::Load_Objects(loaded, "user_objects_file.txt");
      EXPECT_EQ(result.Status, c.status) << c.what << ": " << result.Message;
      EXPECT_NE(result.Notice.find(c.notice), std::string::npos) << c.what << ": " << result.Notice;
      EXPECT_EQ(vx::test::Read_File(spare), good) << c.what;
      EXPECT_FALSE(std::filesystem::exists(home.Path() / "user_objects_file.txt.bak.1")) << c.what;
    }
  }
}

TEST_F(Objects_File, ABetterCopyReplacesTheSpareAndKeepsThePreviousOne) {
  // Made once: every object made carries the second it was made in.
  const std::string example = Bytes_Of(Example_Tree());
  const std::string cut = Cut_Example(2);
  const std::string alone = Bytes_Of(Named(T::UNIVERSE, u"Alone"));
  const std::filesystem::path file = home.Path() / "user_objects_file.txt";
  const std::filesystem::path spare = home.Path() / "user_objects_file.txt.bak";
  // The spare starts with fewer objects than the file, so the load may replace it. The old spare
  // isn't lost: it moves on to .bak.1.
  vx::test::Write_File(spare, cut);
  vx::test::Write_File(file, example);
  const engine::Load_Result result = engine::Load_Objects(terminal, "user_objects_file.txt");
  ASSERT_EQ(result.Status, Load_Status::LOADED) << result.Message;
  EXPECT_EQ(result.Objects, 5);
  EXPECT_EQ(result.Notice, "");
  EXPECT_EQ(vx::test::Read_File(spare), example);
  EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt.bak.1"), cut);
  // The same file again: the spare holds it already, nothing moves.
  ASSERT_EQ(engine::Load_Objects(terminal, "user_objects_file.txt").Status, Load_Status::LOADED);
  // A second move at this point would have put the full example into .bak.1 and lost the shorter
  // copy.
  EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt.bak.1"), cut);
  // A spare that does not read is no better copy, whatever its lines say.
  vx::test::Write_File(spare, Bytes_Of(Deep_Tree()) + "NOTE\nnot an index\n\a\n");
  vx::test::Write_File(file, alone);
  EXPECT_EQ(engine::Load_Objects(terminal, "user_objects_file.txt").Notice, "");
  EXPECT_EQ(vx::test::Read_File(spare), alone);
  // Left alone when another program keeps the files.
  vx::test::Write_File(file, example);
  // The example's five objects would replace the single one in the spare; LEAVE is what keeps it
  // there.
  engine::Load_Objects(terminal, "user_objects_file.txt", {}, engine::Spare_Use::LEAVE);
  EXPECT_EQ(vx::test::Read_File(spare), alone);
}

// Example_Tree's text with the line that holds Line replaced by Replacement.
std::string Example_With(std::string_view line, std::string_view replacement) {
  std::string bytes = Bytes_Of(Example_Tree());
  const std::size_t at = bytes.find("\n" + std::string(line) + "\n");
  EXPECT_NE(at, std::string::npos) << line;
  // The match starts at the line break before the line, so + 1 keeps that break and the one after
  // the line stays too. A replacement with a break of its own adds a line: "CAR\nxyz" puts xyz on
  // the line below CAR.
  bytes.replace(at + 1, line.size(), replacement);
  return bytes;
}

// The number of the line of Bytes that holds Line.
std::size_t Line_Of(const std::string& bytes, std::string_view line) {
  const std::size_t at = bytes.find("\n" + std::string(line) + "\n");
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n')) + 1;
}

TEST_F(Objects_File, ADamagedFileIsNamedWithItsLineAndCause) {
  const std::string bytes = Bytes_Of(Example_Tree());
  std::string deep = Bytes_Of(Chain(30));
  const std::string name_a = std::string("A") + std::string(15, ' ');
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t line;
    std::string cause;
  };
  // The line numbers are taken from the undamaged text, which works because the damage moves no
  // line before it. The inserted index stands one below CAR. A line of 0 marks the nesting case,
  // whose message names the file without a line.
  const std::vector<Case> cases = {
      {"not UTF-8", Example_With(name_a, "A\xff"), Line_Of(bytes, name_a), "invalid UTF-8"},
      {"an index that is no integer", Example_With("CAR", "CAR\nxyz"), Line_Of(bytes, "CAR") + 1, "not an integer"},
      {"a name of a million characters", Example_With(name_a, std::string(1'000'000, 'n')), Line_Of(bytes, name_a),
       "a text of 1000000 characters, longer than its field of 16"},
      {"objects nested past 24 levels", deep, 0, "objects nested more than 24 levels below the root"},
  };
  vx::test::Write_File(home.Path() / "user_objects_file.txt.bak", bytes);
  for (const Case& c : cases) {
    vx::test::Write_File(home.Path() / "user_objects_file.txt", c.bytes);
    const engine::Load_Result result = engine::Load_Objects(terminal, "user_objects_file.txt");
    ASSERT_EQ(result.Status, Load_Status::FAILED) << c.what;
    const std::string where = (home.Path() / "user_objects_file.txt").string() + ":" +
                              (c.line > 0 ? std::to_string(c.line) + ": " : std::string());
    EXPECT_TRUE(result.Message.starts_with(where)) << c.what << ": " << result.Message;
    EXPECT_NE(result.Message.find(c.cause), std::string::npos) << c.what << ": " << result.Message;
    // A failed load still counts the objects of the spare copy, so that a caller can offer it, and
    // leaves both files as they are.
    EXPECT_EQ(result.Spare_Objects, std::optional<std::int64_t>(5)) << c.what;
    EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt"), c.bytes) << c.what;
    EXPECT_EQ(vx::test::Read_File(home.Path() / "user_objects_file.txt.bak"), bytes) << c.what;
  }
  // The spare copy read in the file's place.
  ASSERT_EQ(engine::Load_Spare(terminal, "user_objects_file.txt").Status, Load_Status::LOADED);
  EXPECT_EQ(Shape(terminal.Root), u"R(A(A1 A2 ) B )");
}

TEST_F(Objects_File, OneProgramAtATimeKeepsTheFiles) {
  // Held by pointer so that it can be released in the middle of the test. A lock belongs to one
  // file name, which is why the other file is free at the same time.
  auto first = std::make_unique<engine::Objects_Lock>("user_objects_file.txt");
  EXPECT_FALSE(first->Held_Elsewhere());
  const engine::Objects_Lock second("user_objects_file.txt");
  EXPECT_TRUE(second.Held_Elsewhere());
  const engine::Objects_Lock other_file("ai_objects_file.txt");
  EXPECT_FALSE(other_file.Held_Elsewhere());
  first.reset();
  // The second lock still exists here, yet the file is free again: an object that found the file
  // held elsewhere doesn't hold it itself, not even after the first one has gone.
  EXPECT_FALSE(engine::Objects_Lock("user_objects_file.txt").Held_Elsewhere());
}

}  // namespace
