/*
 * Drives the step-by-step path search on small object trees and checks its states, its limits and
 * the path it hands out. The usual order is Start, then Step until Idle, then Found and Path;
 * nodes of a search replaced by a new Start are given back through Release. Two tests compare the
 * path with Reference_Path, a plain version of the same algorithm, so a change to the expansion
 * order has to be made in both. The last two tests cover helpers that append to paths.
 */
#include "engine/path_finding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "classes/activities_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "core/errors.hpp"
#include "engine/intell.hpp"
#include "tests/engine/tree_fixture.hpp"

namespace {

using vx::engine::test::Named;
using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using T = Class_Tag_Type;
namespace classe = vx::classe;
namespace engine = vx::engine;
namespace search = vx::search;
using vx::path_finding::Search;

std::vector<T> Tags(const search::Element_Lists& path) {
  std::vector<T> tags;
  for (const Object_Access& object : path) tags.push_back(object->Tag());
  return tags;
}

TEST(Search, SameNamedNotesMeetAtTheFirstStep) {
  const Object_Access start = Named(T::NOTE, u"Ann");
  const Object_Access goal = Named(T::NOTE, u"Ann");
  Search finder;
  search::Element_Lists path;
  finder.Path(path);
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(finder.Idle());
  finder.Start(start, goal);
  EXPECT_FALSE(finder.Idle());
  finder.Step();
  EXPECT_TRUE(finder.Idle());
  EXPECT_TRUE(finder.Found());
  finder.Path(path);
  // The goal is recognised among the first successors and ends the search before the start is put
  // on the path, so one element is left.
  ASSERT_EQ(path.size(), 1U);
  EXPECT_TRUE(engine::Same_Object(*path.front(), *goal));
  // These compare pointers: the path holds a copy made by the search, neither of the caller's two
  // objects.
  EXPECT_NE(path.front(), start);
  EXPECT_NE(path.front(), goal);
}

TEST(Search, AnUnreachableNameEndsAtTheNodeLimit) {
  const Object_Access start = Named(T::UNIVERSE, u"Ann");
  start->Children.Append(Named(T::CONTACT, u"Bob"));
  const Object_Access goal = Named(T::NOTE, u"Zed");
  Search finder(500);
  finder.Start(start, goal);
  int steps = 0;
  // The cap on steps only keeps a search that does not stop from hanging the test. The 500 given
  // to the constructor limits nodes, and one step can add several, so fewer than 500 steps are
  // expected.
  while (!finder.Idle() && steps < 10'000) {
    finder.Step();
    ++steps;
  }
  EXPECT_TRUE(finder.Idle());
  EXPECT_FALSE(finder.Found());
  EXPECT_EQ(finder.Open_Count(), 0U);
  EXPECT_LT(steps, 500);
  search::Element_Lists path;
  finder.Path(path);
  EXPECT_FALSE(path.empty());
  // The user's objects were never touched: costs and children as they were.
  EXPECT_EQ(start->Low, 0.0f);
  EXPECT_EQ(start->Children.Element(1)->Low, 0.0f);
  EXPECT_EQ(start->Children.Length(), 1);
}

TEST(Search, BadRequestsAreRefusedAndTheSearchGoesOn) {
  Search finder;
  finder.Start(Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed"));
  // The three refusals, an empty list, a null start and a null inside a list, must come before
  // Start replaces anything, because the search begun above has to stay usable.
  EXPECT_THROW(finder.Start(search::Element_Lists{}), vx::errors::Range_Error);
  EXPECT_THROW(finder.Start(nullptr, Named(T::NOTE, u"Zed")), vx::errors::Reference_Error);
  EXPECT_THROW(finder.Start(search::Element_Lists{Named(T::NOTE, u"Zed"), nullptr}), vx::errors::Reference_Error);
  EXPECT_FALSE(finder.Idle());
  finder.Step();
  EXPECT_GT(finder.Open_Count(), 0U);
}

TEST(Search, ARequestOfOneElementSearchesFromTheGoalItself) {
  Search finder;
  finder.Start(search::Element_Lists{Named(T::NOTE, u"Ann")});
  finder.Step();
  EXPECT_TRUE(finder.Found());
}

TEST(Search, PathCopiesAreStableAndRepeatExpandedObjects) {
  const Object_Access start = Named(T::ACC_LINE, u"Ann");
  start->Children.Append(Named(T::NOTE, u"Memo"));
  Search finder(100'000);
  finder.Start(start, Named(T::DEAL, u"Zed"));
  finder.Step();
  search::Element_Lists first;
  finder.Path(first);
  // Three successors pass, so the expanded start is on the path three times.
  EXPECT_EQ(Tags(first), (std::vector<T>{T::ACC_LINE, T::ACC_LINE, T::ACC_LINE}));
  // Repeated entries share one copy, and a later Path call has to return that same copy again.
  EXPECT_EQ(first.front(), first.back());
  const Object_Access memo = first.front()->Children.Element(1);
  const float low = memo->Low;
  for (int i = 0; i < 5; ++i) finder.Step();
  search::Element_Lists second;
  finder.Path(second);
  EXPECT_GT(second.size(), first.size());
  EXPECT_EQ(second.front(), first.front());
  EXPECT_EQ(memo->Low, low) << "a handed-out copy is never written again";
}

TEST(Search, ALimitedPathKeepsTheFirstOnesAndTheLast) {
  Search finder;
  finder.Start(Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed"));
  for (int i = 0; i < 20; ++i) finder.Step();
  search::Element_Lists all;
  finder.Path(all);
  ASSERT_GT(all.size(), 24U);
  search::Element_Lists cut;
  finder.Path(cut, 24);
  ASSERT_EQ(cut.size(), 24U);
  EXPECT_EQ(*std::next(cut.begin(), 22), *std::next(all.begin(), 22));
  EXPECT_EQ(cut.back(), all.back());
}

TEST(Search, ADroppedSearchIsFreedASliceAtATime) {
  Search finder;
  finder.Start(Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed"));
  for (int i = 0; i < 400; ++i) finder.Step();
  // The old search must hold more than one slice, or the count of slices checked below would prove
  // nothing.
  ASSERT_GT(finder.Open_Count(), Search::Release_Slice);
  finder.Start(Named(T::NOTE, u"Bob"), Named(T::NOTE, u"Bob"));
  EXPECT_TRUE(finder.Has_Retired());
  // Only the new start is open; the replaced nodes wait apart for Release, and freeing them must
  // leave the new search working.
  EXPECT_EQ(finder.Open_Count(), 1U);
  int slices = 0;
  while (finder.Has_Retired()) {
    finder.Release();
    ++slices;
  }
  EXPECT_GT(slices, 1);
  finder.Step();
  EXPECT_TRUE(finder.Found());
}

TEST(Search, ReachesAGoalOfAnotherClassThroughTheTable) {
  // CAR -> HOUSE -> ACTIVITY: the goal is two expansions away.
  Search finder;
  finder.Start(Named(T::CAR, u"Ann"), Named(T::ACTIVITY, u"Ann"));
  int steps = 0;
  while (!finder.Idle() && steps < 100) {
    finder.Step();
    ++steps;
  }
  ASSERT_TRUE(finder.Found());
  search::Element_Lists path;
  finder.Path(path);
  EXPECT_EQ(path.back()->Tag(), T::ACTIVITY);
  EXPECT_EQ(path.front()->Tag(), T::CAR);
}

// What a path object shows beyond its class and cost: the sums over its
// descendants as the search left them, and the text the successor rules
// carry from a planning or a plan.
struct Shown {
  T tag;
  float low;
  vx::engine::Costs below;
  std::u16string carried;
  // Costs are compared as exact floats, so both searches have to arrive at identical values, not
  // merely close ones.
  bool operator==(const Shown&) const = default;
};
// The text is Description for a planning or a plan and Raison for an activity; for another class
// it stays empty. The object must not be null.
Shown Shown_Of(const Object_Access& object) {
  std::u16string carried;
  if (const auto* planning = dynamic_cast<const classe::planning_class::Planning_Class*>(object.get()))
    carried = planning->Description;
  else if (const auto* plan = dynamic_cast<const classe::plans_class::Plan_Class*>(object.get()))
    carried = plan->Description;
  else if (const auto* activity = dynamic_cast<const classe::activities_class::Activity_Class*>(object.get()))
    carried = activity->Raison;
  return {object->Tag(), object->Low, engine::Sum_Costs(object, 0.0f, 0.0f), carried};
}

// The search as first designed: lists sorted (stably) on every step and
// scanned for equivalent nodes. The heap and the indexes must expand the
// same nodes in the same order.
// Shown, when given, receives what each path object shows at the end.
std::vector<std::pair<T, float>> Reference_Path(const Object_Access& start_tree, const Object_Access& goal_tree,
                                                int steps, std::vector<Shown>* shown = nullptr) {
  // One memo serves both copies, so an object found in both trees stays a single object. Two memos
  // would split it and lose the sharing that a later test is about.
  engine::Copy_Memo memo;
  const Object_Access start = engine::Deep_Copy(start_tree, memo);
  const Object_Access goal = engine::Deep_Copy(goal_tree, memo);
  search::Node_Lists open{search::Node_Record{}};
  open.front().Element = start;
  search::Node_Lists closed;
  for (int step = 0; step < steps && !open.empty(); ++step) {
    std::vector<search::Node_Record> sorted(open.begin(), open.end());
    // Expansion order is by H - G, smallest first, while the test for worse nodes below uses G +
    // H. With G 2, H 5 and G 4, H 6 the keys are 3 and 2, so the second node goes first. Among
    // equal keys the older node wins, because new ones join at the end and the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const search::Node_Record& a, const search::Node_Record& b) { return a.H - a.G < b.H - b.G; });
    open.assign(sorted.begin(), sorted.end());
    search::Node_Record n = open.front();
    // Both values are replaced after the node is taken: the stored ones count only while it is in
    // open, the fresh ones go into closed. G becomes the element's own low cost, not a total from
    // the start.
    n.G = engine::Low_Cost(n.Element);
    n.H = engine::High_Cost(n.Element);
    open.pop_front();
    bool found = false;
    for (const Object_Access& s : engine::Successors(n.Element)) {
      if (engine::Same_Object(*s, *goal)) {
        closed.push_back(search::Node_Record{});
        closed.back().Element = s;
        found = true;
        break;
      }
      // With low costs 2 for n and 3 for s, g is 5. h can be negative: high costs of 4 for the
      // goal and 6 for s give -2, so f is 3.
      const float g = n.G + engine::Low_Cost(s);
      const float h = engine::High_Cost(goal) - engine::High_Cost(s);
      const float f = g + h;
      auto worse = [&](const search::Node_Lists& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const search::Node_Record& m) {
          // The comparison is strict, so a node with an equal sum does not shut out s: against G 2
          // and H 3, f = 5 passes and f = 6 does not.
          return engine::Same_Object(*m.Element, *s) && f > m.G + m.H;
        });
      };
      if (worse(open)) continue;
      // The order here shapes the path. n is added once for each successor that gets past open,
      // even if closed then rejects it, so an expanded node can appear several times, and n itself
      // is among the nodes the closed test scans.
      closed.push_back(n);
      if (worse(closed)) continue;
      search::Node_Record next;
      next.Element = s;
      next.G = g;
      next.H = h;
      open.push_back(next);
    }
    if (found) break;
  }
  std::vector<std::pair<T, float>> result;
  // Costs are read after the loop, so an object added early still shows its final Low, as it does
  // when the tests read the search's path.
  for (const search::Node_Record& node : closed) result.emplace_back(node.Element->Tag(), node.Element->Low);
  if (shown != nullptr)
    for (const search::Node_Record& node : closed) shown->push_back(Shown_Of(node.Element));
  return result;
}

TEST(Search, ExpandsInTheOrderOfTheStableSort) {
  struct Case {
    T start;
    T goal;
    int steps;
  };
  const std::vector<Case> cases = {{T::UNIVERSE, T::NOTE, 40},     {T::PLAN, T::SAVED_AC, 30},
                                   {T::SAVED_AC, T::ANIMAL, 30},   {T::HOUSE, T::UNIVERSE, 40},
                                   {T::CONTENT, T::CONTACT, 25}};
  for (const Case& c : cases) {
    const Object_Access start = Named(c.start, u"Ann");
    start->Children.Append(Named(T::EVENT, u"E1"));
    start->Children.Element(1)->Children.Append(Named(T::DEAL, u"D1"));
    start->Children.Append(Named(T::NOTE, u"N1"));
    const Object_Access goal = Named(c.goal, u"Ann");
    Search finder;
    finder.Start(start, goal);
    for (int i = 0; i < c.steps && !finder.Idle(); ++i) finder.Step();
    search::Element_Lists path;
    finder.Path(path);
    std::vector<std::pair<T, float>> got;
    for (const Object_Access& object : path) got.emplace_back(object->Tag(), object->Low);
    // The reference runs on the same objects after the search, which works because the search
    // leaves the caller's trees unchanged.
    EXPECT_EQ(got, Reference_Path(start, goal, c.steps)) << vx::Image(c.start) << " to " << vx::Image(c.goal);
  }
}

// Trees whose objects are shared: a child under two parents, a goal inside
// the start's tree, a start inside the goal's, the same object as start and
// goal; and starts whose rules carry texts. The path is the stable sort's,
// with the same descendants' sums and the same texts.
TEST(Search, SharedObjectsAndCarriedTextsAsTheStableSortHasThem) {
  struct Case {
    const char* name;
    // A factory, called once for the search and once for the reference, so the two runs share no
    // objects.
    std::function<std::pair<Object_Access, Object_Access>()> request;
    int steps;
  };
  // One case below captures this by reference, so it has to outlive the calls in the loop.
  const auto planning = [](const std::u16string& description) {
    auto object = std::make_shared<classe::planning_class::Planning_Class>();
    object->Name = engine::test::Name16(u"Ann");
    object->Description = classe::Pad(description, classe::planning_class::Description_Length);
    return object;
  };
  const std::vector<Case> cases = {
      {"a child under two parents",
       [] {
         const Object_Access start = Named(T::UNIVERSE, u"Ann");
         const Object_Access shared = Named(T::DEAL, u"D1");
         // Link returns the child it attached, so shared goes under E1 here, under N1 next and
         // under the start itself last: three places for one object.
         engine::test::Link(start, Named(T::EVENT, u"E1"))->Children.Append(shared);
         engine::test::Link(start, Named(T::NOTE, u"N1"))->Children.Append(shared);
         start->Children.Append(shared);
         return std::make_pair(start, Named(T::SAVED_AC, u"Ann"));
       },
       60},
      {"the goal inside the start's tree",
       [] {
         const Object_Access start = Named(T::CONTENT, u"Ann");
         const Object_Access goal = engine::test::Link(start, Named(T::HOUSE, u"Ann"));
         engine::test::Link(goal, Named(T::CAR, u"C1"));
         return std::make_pair(start, goal);
       },
       60},
      {"the start inside the goal's tree",
       [] {
         const Object_Access goal = Named(T::ANIMAL, u"Ann");
         const Object_Access start = engine::test::Link(goal, Named(T::PLAN, u"Ann"));
         engine::test::Link(start, Named(T::EVENT, u"E1"));
         return std::make_pair(start, goal);
       },
       60},
      {"one object as start and goal",
       [] {
         const Object_Access start = Named(T::HOUSE, u"Ann");
         engine::test::Link(start, Named(T::NOTE, u"N1"));
         return std::make_pair(start, start);
       },
       60},
      {"a planning's description",
       [&] {
         const Object_Access start = planning(u"Spring cleaning of the whole house");
         engine::test::Link(start, Named(T::EVENT, u"E1"));
         return std::make_pair(start, Named(T::CONTACT, u"Zed"));
       },
       80},
      {"a plan's description",
       [] {
         auto start = std::make_shared<classe::plans_class::Plan_Class>();
         start->Name = engine::test::Name16(u"Ann");
         start->Description = classe::Pad(u"Paint the fence", classe::plans_class::Description_Length);
         return std::make_pair(Object_Access(start), Named(T::SAVED_AC, u"Zed"));
       },
       80},
  };
  for (const Case& c : cases) {
    const auto [start, goal] = c.request();
    Search finder;
    finder.Start(start, goal);
    for (int i = 0; i < c.steps && !finder.Idle(); ++i) finder.Step();
    search::Element_Lists path;
    finder.Path(path);
    std::vector<Shown> got;
    for (const Object_Access& object : path) got.push_back(Shown_Of(object));

    const auto [reference_start, reference_goal] = c.request();
    std::vector<Shown> expected;
    Reference_Path(reference_start, reference_goal, c.steps, &expected);
    EXPECT_EQ(got, expected) << c.name;
    // Two empty lists would be equal, so this makes sure something was compared.
    EXPECT_FALSE(got.empty()) << c.name;
  }
}

TEST(Append_Path, KeepsTheFirstTwentyThreeAndTheLast) {
  search::Element_Lists path;
  for (int i = 0; i < 30; ++i) path.push_back(Named(T::NOTE, u"N"));
  classe::Abstracted_Vectors vector;
  vx::path_finding::Append_Path(vector, path);
  // Of 30 elements, places 1 to 23 take the first 23 and place 24 takes the 30th. Element counts
  // from 1, hence the offset of 22 for place 23.
  ASSERT_EQ(vector.Length(), 24);
  EXPECT_EQ(vector.Element(23), *std::next(path.begin(), 22));
  EXPECT_EQ(vector.Element(24), path.back());
  // A vector that already holds 24 must not grow, and the call raises no error.
  vx::path_finding::Append_Path(vector, path);
  EXPECT_EQ(vector.Length(), 24);

  classe::Abstracted_Vectors partly;
  // Nulls fill 20 places, which leaves four for a path of 30; the last of them must still hold the
  // path's end.
  for (int i = 0; i < 20; ++i) partly.Append(nullptr);
  vx::path_finding::Append_Path(partly, path);
  EXPECT_EQ(partly.Length(), 24);
  EXPECT_EQ(partly.Element(24), path.back());
  classe::Abstracted_Vectors small;
  vx::path_finding::Append_Path(small, search::Element_Lists(path.begin(), std::next(path.begin(), 3)));
  EXPECT_EQ(small.Length(), 3);
}

TEST(Goal_Path, AppendsEveryElementNullsIncluded) {
  // Two default records: the first keeps its null element, and Goal_Path has to pass it on, not
  // skip it. With the one element already in path the result is 3 long.
  search::Node_Lists nodes(2);
  nodes.back().Element = Named(T::NOTE, u"N");
  search::Element_Lists path{Named(T::CAR, u"C")};
  search::Goal_Path(path, nodes);
  ASSERT_EQ(path.size(), 3U);
  EXPECT_EQ(*std::next(path.begin()), nullptr);
  EXPECT_EQ(path.back(), nodes.back().Element);
}

}  // namespace
