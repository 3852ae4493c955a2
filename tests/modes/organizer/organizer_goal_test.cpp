/*
 * Follows a goal request through the organizer: F9 switches goal entry on or off, a create command
 * there makes the goal and sends a request, F10 shows the path found under the goal's universe,
 * and F11 appends it to the user's tree. The stage records requests, bells and screen clears. No
 * search runs: the tests put a path into found and set search_done themselves. Path and trees
 * share the same objects, so several tests guard against loops and wrong places when one object
 * stands under two parents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_set>

#include "classes/contacts_class.hpp"
#include "core/text.hpp"
#include "engine/objects_file.hpp"
#include "engine/successors.hpp"
#include "tests/modes/organizer/organizer_stage.hpp"

namespace vx::test {
namespace {

using center::organizer::Line_State;

// Names are fixed at 16 characters: resize fills a short one with blanks and would cut a longer
// one.
classe::Object_Access Note(const std::u16string& name) {
  auto note = intell::New_Object(Class_Tag_Type::NOTE);
  note->Name = name;
  note->Name.resize(16, u' ');
  return note;
}

// Appends the handles it is given, so a path refers to the very objects of the tree and can be
// compared with its children by identity.
classe::Abstracted_Vectors Path_Of(std::initializer_list<classe::Object_Access> objects) {
  classe::Abstracted_Vectors path;
  for (const auto& object : objects) path.Append(object);
  return path;
}

// True when some object under Root is its own descendant.
bool Has_Loop(const classe::Object_Access& root) {
  // Holds the objects between the root and the current one, not all those visited.
  std::unordered_set<const classe::Abstracted_Class*> on_way;
  std::function<bool(const classe::Abstracted_Class&)> walk = [&](const classe::Abstracted_Class& object) {
    // insert reports false when the object is already on the way down, which means that it is its
    // own descendant.
    if (!on_way.insert(&object).second) return true;
    for (const auto& child : object.Children)
      if (walk(*child)) return true;
    // Taken off again on the way back, so an object that stands under two parents, as Q does under
    // the root and P in a test below, does not count as a loop.
    on_way.erase(&object);
    return false;
  };
  return walk(*root);
}

TEST(Organizer_Goal, The_Function_Keys_Move_Between_The_Four_States) {
  struct Case {
    const char* Keys;  // 9, 0 and 1 for F9, F10 and F11
    Line_State State;
  };
  // Trace of "90099": F9 enters goal entry, F10 adds the path for BOTH, F10 goes back to
  // GOAL_ENTRY, F9 leaves for NORMAL, and the last F9 enters goal entry again. From BOTH, F9 goes
  // straight to NORMAL.
  const Case cases[] = {
      {"9", Line_State::GOAL_ENTRY},  {"99", Line_State::NORMAL},      {"90", Line_State::BOTH},
      {"909", Line_State::NORMAL},    {"900", Line_State::GOAL_ENTRY}, {"9009", Line_State::NORMAL},
      {"90099", Line_State::GOAL_ENTRY}, {"1", Line_State::NORMAL},   {"91", Line_State::GOAL_ENTRY},
      {"0", Line_State::NORMAL},  // nothing to show before a goal request
      {"990", Line_State::PATH_SHOWN}, {"9900", Line_State::NORMAL},  {"99009", Line_State::GOAL_ENTRY},
  };
  for (const Case& c : cases) {
    // A new stage for each case, because the goal left by one would change what F10 does in the
    // next.
    Organizer_Stage stage;
    for (const char* k = c.Keys; *k != '\0'; ++k) {
      if (*k == '9') stage.work.Key_F9();
      if (*k == '0') stage.work.Key_F10();
      if (*k == '1') stage.work.Key_F11();
    }
    EXPECT_EQ(stage.work.State(), c.State) << c.Keys;
    EXPECT_EQ(stage.Bells(), 0) << c.Keys;
  }
}

TEST(Organizer_Goal, A_Goal_Request_Builds_A_Universe_And_Keeps_It_Until_The_Next) {
  Organizer_Stage stage;
  stage.Type(u"cre");
  stage.work.Key_F9();
  EXPECT_EQ(stage.clears, 1);
  const auto goal = stage.work.Goal_Terminal();
  ASSERT_TRUE(goal);
  EXPECT_EQ(goal->Root->Tag(), Class_Tag_Type::UNIVERSE);
  EXPECT_EQ(goal->Root->Name, u"Universe        ");
  EXPECT_EQ(goal->Current, goal->Root);
  // The typed text stays on the line behind the goal prompt.
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Goal object      : cre");
  stage.work.Key_F9();
  // Leaving goal entry keeps the goal terminal. Entering it again, as the third F9 does, replaces
  // the terminal with a new one.
  EXPECT_EQ(stage.work.Goal_Terminal(), goal);
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Subject         :  cre");
  stage.work.Key_F9();
  EXPECT_NE(stage.work.Goal_Terminal(), goal);
}

TEST(Organizer_Goal, Only_A_Lower_Case_Create_Names_The_Goal) {
  Organizer_Stage stage;
  // Makes the current object differ from the root, so the check below can tell which of them the
  // request starts from.
  auto start = Note(u"Start");
  stage.user.Root->Children.Append(start);
  stage.user.Current = start;
  stage.work.Key_F9();
  stage.Type(u"CREATE contact Ann 0601020304\r");
  // The upper-case command does run and creates Ann in the universe, but it sends no request and
  // goal entry stays open.
  EXPECT_TRUE(stage.requests.empty());
  EXPECT_EQ(stage.work.State(), Line_State::GOAL_ENTRY);
  const auto& universe = stage.work.Goal_Terminal()->Root;
  ASSERT_EQ(universe->Children.Length(), 1);
  // The goal line runs on the goal terminal only.
  EXPECT_EQ(stage.ai.Line_Count, 0);
  EXPECT_TRUE(stage.expressions.empty());
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Goal object      :");

  stage.Type(u"create contact Bob 555\r");
  ASSERT_EQ(stage.requests.size(), 1U);
  ASSERT_EQ(universe->Children.Length(), 2);
  // The goal is what the line made, not the root's first child.
  EXPECT_EQ(stage.requests[0].Goal, universe->Children.Element(2));
  EXPECT_EQ(stage.requests[0].Start, start);
  EXPECT_EQ(stage.work.State(), Line_State::NORMAL);
  EXPECT_TRUE(stage.work.Redraw_Pending());
  // One clear came from F9 and one from the request, which returns the screen to the user's own
  // tree.
  EXPECT_EQ(stage.clears, 2);
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Subject          :");
}

TEST(Organizer_Goal, No_Request_Without_A_Start) {
  Organizer_Stage stage;
  // The search needs an object to start from. Without one the goal is not sent, and the line stays
  // in goal entry.
  stage.user.Current = nullptr;
  stage.work.Key_F9();
  stage.Type(u"create contact Bob 555\r");
  EXPECT_TRUE(stage.requests.empty());
  EXPECT_EQ(stage.work.State(), Line_State::GOAL_ENTRY);
}

TEST(Organizer_Goal, F10_Copies_The_Path_Under_The_Universe_And_Back) {
  Organizer_Stage stage;
  stage.work.Key_F9();
  stage.Type(u"create contact Bob 555\r");
  auto a = Note(u"A");
  auto b = Note(u"B");
  // The path begins with the user's current object, as a path from the search would.
  stage.found = Path_Of({stage.user.Current, a, b});
  stage.work.Key_F10();
  EXPECT_EQ(stage.work.State(), Line_State::PATH_SHOWN);
  const auto& universe = stage.work.Goal_Terminal()->Root;
  // Bob, the goal, is already the first child, and the three objects of the path follow him. That
  // puts a at place 3.
  ASSERT_EQ(universe->Children.Length(), 4);
  EXPECT_EQ(universe->Children.Element(3), a);
  EXPECT_EQ(stage.Window_Text(stage.screen->Command_Window, 1), "Subject          :");
  // The command line now works on the path.
  stage.Type(u"switch 3\r");
  EXPECT_EQ(stage.work.Goal_Terminal()->Current, a);
  // The switch moved the goal terminal's current object and left the user's alone.
  EXPECT_EQ(stage.user.Current, stage.user.Root);
  stage.work.Key_F10();
  EXPECT_EQ(stage.work.State(), Line_State::NORMAL);
  // Hiding the path changes the view only, and the copied children stay under the universe.
  EXPECT_EQ(universe->Children.Length(), 4);
}

TEST(Organizer_Goal, F10_With_An_Empty_Path_Only_Redraws) {
  Organizer_Stage stage;
  stage.work.Key_F9();
  // The second F9 cancels goal entry but leaves an empty universe behind, which gives F10
  // something to show.
  stage.work.Key_F9();
  stage.work.Key_F10();
  EXPECT_EQ(stage.work.State(), Line_State::PATH_SHOWN);
  EXPECT_EQ(stage.work.Goal_Terminal()->Root->Children.Length(), 0);
}

TEST(Organizer_Goal, F10_And_F11_Without_A_Path_Say_Why) {
  struct Case {
    bool Requested;  // a goal was asked with F9 and a create
    bool Done;
    char Key;        // '0' for F10, '1' for F11
    const char* Said;
  };
  // With a goal requested, search_done alone decides between the two messages. The third case has
  // no goal at all and gives the same message as a finished search without a path.
  for (const Case c : {Case{true, false, '0', "search still running"}, Case{true, true, '0', "no goal path"},
                       Case{false, true, '0', "no goal path"}, Case{true, false, '1', "search still running"},
                       Case{true, true, '1', "no goal path"}}) {
    Organizer_Stage stage;
    if (c.Requested) {
      stage.work.Key_F9();
      stage.Type(u"create contact Bob 555\r");
    }
    stage.search_done = c.Done;
    if (c.Key == '0')
      stage.work.Key_F10();
    else
      stage.work.Key_F11();
    EXPECT_EQ(stage.Window_Text(stage.screen->Output_Window, 1), c.Said) << c.Requested << c.Done << c.Key;
  }
}

TEST(Organizer_Goal, F11_Appends_The_Path_After_Its_Start) {
  struct Case {
    int Length;
    int Appended;
  };
  // The first object of a path is its start, which is already in the tree, so a path of length 3
  // adds 2 objects. Lengths 0 and 1 add nothing and do not ring.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
    Organizer_Stage stage;
    classe::Abstracted_Vectors path;
    if (c.Length > 0) path.Append(stage.user.Current);
    for (int i = 2; i <= c.Length; ++i) path.Append(Note(u"P"));
    stage.found = path;
    stage.work.Key_F11();
    EXPECT_EQ(stage.user.Root->Children.Length(), c.Appended) << c.Length;
    EXPECT_EQ(stage.Bells(), 0) << c.Length;
  }
}

TEST(Organizer_Goal, F11_Without_A_Current_Object_Only_Redraws) {
  Organizer_Stage stage;
  // With no current object there is no parent to append to, so the path is left unused.
  stage.user.Current = nullptr;
  stage.found = Path_Of({Note(u"S"), Note(u"P")});
  stage.work.Key_F11();
  EXPECT_EQ(stage.work.State(), Line_State::NORMAL);
  EXPECT_EQ(stage.user.Root->Children.Length(), 0);
}

TEST(Organizer_Goal, F11_Switch_F11_Leaves_No_Loop) {
  Organizer_Stage stage;
  auto p = Note(u"P");
  auto q = Note(u"Q");
  stage.found = Path_Of({stage.user.Current, p, q});
  stage.work.Key_F11();
  stage.Type(u"switch 1\r");
  ASSERT_EQ(stage.user.Current, p);
  // Clears the bells counted so far, so that the next check sees those of the second F11 alone.
  stage.Bells();
  stage.work.Key_F11();
  // P is skipped with a bell; Q, which is no ancestor of P, goes under it.
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_FALSE(Has_Loop(stage.user.Root));
  ASSERT_EQ(p->Children.Length(), 1);
  EXPECT_EQ(p->Children.Element(1), q);
  // And once more: Q is already there.
  stage.work.Key_F11();
  // Two bells now: P is the parent itself, and Q is already its child.
  EXPECT_EQ(stage.Bells(), 2);
  EXPECT_EQ(p->Children.Length(), 1);
  // The tree still saves and the costs still add up.
  stage.Type(u"list\r");
  EXPECT_TRUE(stage.work.Save_Trees().empty());
}

TEST(Organizer_Goal, F11_Skips_An_Ancestor_Of_The_Parent) {
  Organizer_Stage stage;
  auto child = Note(u"Child");
  stage.user.Root->Children.Append(child);
  stage.user.Current = child;
  // The root is an ancestor of Child, so hanging it there would close a loop. It is skipped with a
  // bell, and the path goes on with New.
  stage.found = Path_Of({child, stage.user.Root, Note(u"New")});
  stage.work.Key_F11();
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(child->Children.Length(), 1);
  EXPECT_FALSE(Has_Loop(stage.user.Root));
}

// The tree as classes and names, depth first, one bracket per level.
std::string Shape(const classe::Object_Access& object) {
  std::string shape = std::string(Image(object->Tag())) + ":" + text::Narrow(classe::Trimmed(object->Name));
  // An object without children gets no brackets, which keeps a leaf distinct from a parent in the
  // text.
  if (object->Children.Is_Empty()) return shape;
  shape += "(";
  for (const auto& child : object->Children) shape += Shape(child) + " ";
  return shape + ")";
}

TEST(Organizer_Goal, F11_Objects_Keep_Their_Places_Through_The_Objects_File) {
  Organizer_Stage stage;
  stage.Type(u"create note Memo buy bread\rcreate contact Bob 555\rswitch 2\r");
  const classe::Object_Access bob = stage.user.Current;
  ASSERT_EQ(bob->Tag(), Class_Tag_Type::CONTACT);
  // A path the search could give from Bob: a plan, then a definition.
  std::ostringstream quiet;
  // Picks the first successor with the wanted class. If there is none it returns an empty handle,
  // which the assertions below catch.
  const auto Made = [&](const classe::Object_Access& from, Class_Tag_Type tag) {
    for (const auto& object : engine::Successors(from, quiet))
      if (object->Tag() == tag) return object;
    return classe::Object_Access();
  };
  const classe::Object_Access plan = Made(bob, Class_Tag_Type::PLAN);
  ASSERT_TRUE(plan);
  const classe::Object_Access definition = Made(plan, Class_Tag_Type::DEF_CLASS);
  ASSERT_TRUE(definition);
  const classe::Abstracted_Vectors path = Path_Of({bob, plan, definition});
  stage.found = path;
  // Appends the plan and the definition under Bob. The second F11, after the return to the root,
  // appends the same two objects there, so each has two parents.
  stage.work.Key_F11();
  stage.Type(u"root\r");
  stage.found = path;
  stage.work.Key_F11();
  ASSERT_EQ(stage.user.Root->Children.Length(), 4);
  // Index must match the place under the root, although the same objects also stand at places 1
  // and 2 under Bob.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(stage.user.Root->Children.Element(i)->Index, i);
  // The same objects shown under a goal root left empty by a cancelled goal
  // entry, where Bob comes first.
  stage.work.Key_F9();
  stage.work.Key_F9();
  stage.found = path;
  stage.work.Key_F10();
  // The second F10 returns to the user's tree. Showing the path under another root must not change
  // the places that the file is written from.
  stage.work.Key_F10();
  ASSERT_EQ(stage.work.State(), Line_State::NORMAL);
  stage.Type(u"\x01");
  const std::string saved = Read_File(stage.home.Path() / "user_objects_file.txt");
  engine::Terminal_Record loaded(stage.screen);
  ASSERT_EQ(engine::Load_Objects(loaded, "user_objects_file.txt").Status, engine::Load_Status::LOADED);
  EXPECT_EQ(Shape(loaded.Root), Shape(stage.user.Root));
  EXPECT_EQ(Shape(loaded.Root).substr(0, 60), "UNIVERSE:Universe(NOTE:Memo CONTACT:Bob(PLAN:Bob DEF_CLASS:B");
  // Saving the loaded tree again must give the same text, so nothing was lost or reordered on the
  // way through the file.
  engine::Save_Objects(loaded.Root, "again.txt");
  EXPECT_EQ(Read_File(stage.home.Path() / "again.txt"), saved);
}

TEST(Organizer_Goal, A_Full_Parent_Takes_What_Fits_Then_Rings) {
  Organizer_Stage stage;
  // A parent holds 24 children, so 22 leave room for A and B. C and D do not fit, and together
  // they ring one bell.
  for (int i = 0; i < 22; ++i) stage.user.Root->Children.Append(Note(u"Old"));
  stage.found = Path_Of({stage.user.Current, Note(u"A"), Note(u"B"), Note(u"C"), Note(u"D")});
  stage.work.Key_F11();
  EXPECT_EQ(stage.user.Root->Children.Length(), 24);
  EXPECT_EQ(stage.Bells(), 1);
  EXPECT_EQ(stage.user.Root->Children.Element(24)->Name.substr(0, 1), u"B");
}

}  // namespace
}  // namespace vx::test
