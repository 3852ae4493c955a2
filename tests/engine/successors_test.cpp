/*
 * Pins down how the search expands an object: Successor_Classes lists the classes that may follow
 * a class, and Successors makes the objects, filled from the one expanded. They carry its name and
 * hold the same child pointers, so a value written to a child through one of them is seen through
 * the others. The remaining tests cover Same_Object, which decides whether two objects match, and
 * Deep_Copy, whose memo keeps one copy per source object across calls.
 */
#include "engine/successors.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "classes/activities_class.hpp"
#include "classes/events_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/text_record.hpp"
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

template <typename C>
C& As(const Object_Access& object) {
  // A cast to a reference throws std::bad_cast when the object is of another class, so a successor
  // at the wrong index fails its test instead of being read through the wrong type.
  return dynamic_cast<C&>(*object);
}

classe::Time At(const char* image) { return classe::text_record::Read_Calendar(image); }

TEST(Successors, RowsFollowTheTable) {
  const std::vector<std::pair<T, std::size_t>> rows = {
      {T::UNIVERSE, 9}, {T::ANIMAL, 4},   {T::CONTENT, 9},  {T::PLANNING, 11}, {T::PLAN, 14},     {T::ACTIVITY, 12},
      {T::EVENT, 5},    {T::NOTE, 1},     {T::PERSO_AC, 1}, {T::DEF_CLASS, 1}, {T::ACC_LINE, 3},  {T::DEAL, 11},
      {T::ENTEP_AC, 9}, {T::CONTACT, 3},  {T::CAR, 2},      {T::HOUSE, 12},    {T::SAVED_AC, 15}, {T::NULL_TAG, 0}};
  for (const auto& [tag, count] : rows) EXPECT_EQ(engine::Successor_Classes(tag).size(), count) << vx::Image(tag);
  const auto event = engine::Successor_Classes(T::EVENT);
  // The whole row is compared, so the order counts as well as the classes; an event may also be
  // followed by another event.
  EXPECT_EQ(std::vector<T>(event.begin(), event.end()),
            (std::vector<T>{T::ACC_LINE, T::DEAL, T::CONTACT, T::NOTE, T::EVENT}));
}

TEST(Successors, CarryTheNameAndShareTheChildren) {
  const Object_Access e = Named(T::UNIVERSE, u"Ann");
  const Object_Access child = Named(T::NOTE, u"Memo");
  e->Children.Append(child);
  const auto successors = engine::Successors(e);
  ASSERT_EQ(successors.size(), 9U);
  EXPECT_EQ(successors[0]->Tag(), T::ANIMAL);
  EXPECT_EQ(successors[8]->Tag(), T::DEF_CLASS);
  for (const Object_Access& s : successors) {
    EXPECT_EQ(s->Name, e->Name);
    ASSERT_EQ(s->Children.Length(), 1);
    // Compares pointers: each successor holds the child itself, not an equal copy.
    EXPECT_EQ(s->Children.Element(1), child);
  }
  // E gets its bare range; the shared child keeps the values computed from
  // the last successor of the row (DEF_CLASS, -1 .. 2).
  EXPECT_EQ(e->Low, -100.0f);
  EXPECT_EQ(e->High, 100.0f);
  EXPECT_EQ(child->Low, -1.5f);
  EXPECT_EQ(child->High, 3.0f);
  EXPECT_EQ(successors[0]->Low, -101.0f);
  // The result is the sum of two values checked above: -101 for the successor and -1.5 for its
  // only child.
  EXPECT_EQ(engine::Low_Cost(successors[0]), -102.5f);
  EXPECT_EQ(engine::High_Cost(successors[0]), 113.0f);
  EXPECT_EQ(engine::Low_Cost(nullptr), 0.0f);
}

TEST(Successors, PlanningRules) {
  const Object_Access e = Named(T::PLANNING, u"Week");
  auto& planning = As<classe::planning_class::Planning_Class>(e);
  planning.Description = classe::Pad(u"team meeting", 32);
  planning.From = At("2026-03-02 09:00:00");
  planning.To = At("2026-03-02 10:00:00");
  const auto successors = engine::Successors(e);
  const auto& next = As<classe::planning_class::Planning_Class>(successors[0]);
  EXPECT_EQ(next.Description, classe::Pad(u"team meeting", 32));
  // The next planning begins where this one ends, at 10:00.
  EXPECT_EQ(next.From, planning.To);
  // Its own creation time plus the span.
  EXPECT_GE(next.To - next.Created, std::chrono::hours(1));
  // The span is the hour from 09:00 to 10:00. The difference may exceed it by less than a second
  // but may not fall short of it.
  EXPECT_LT(next.To - next.Created, std::chrono::hours(1) + std::chrono::seconds(1));
  const auto& plan = As<classe::plans_class::Plan_Class>(successors[1]);
  EXPECT_EQ(plan.Plan_Date, planning.From);
  EXPECT_EQ(plan.Period, std::chrono::hours(1));
  // The same text is padded to the width of its new field: 32 characters in a planning, 64 in a
  // plan.
  EXPECT_EQ(plan.Description, classe::Pad(u"team meeting", 64));
  EXPECT_EQ(As<classe::events_class::Event_Class>(successors[3]).Date, u"2026-03-02 09:00:00");
}

TEST(Successors, PlanRules) {
  const Object_Access e = Named(T::PLAN, u"Trip");
  auto& plan = As<classe::plans_class::Plan_Class>(e);
  plan.Plan_Date = At("2026-05-01 08:00:00");
  plan.Period = std::chrono::hours(2);
  plan.Description = classe::Pad(u"visit the museum", 64);
  auto successors = engine::Successors(e);
  const auto& planning = As<classe::planning_class::Planning_Class>(successors[0]);
  EXPECT_EQ(planning.From, plan.Plan_Date);
  // The start at 08:00 plus the period of two hours gives 10:00; the expected end lies ten minutes
  // after that.
  EXPECT_EQ(planning.To, At("2026-05-01 10:10:00"));
  // The 64 characters are cut to 32, which loses only blanks here, as the text itself has 16.
  EXPECT_EQ(planning.Description, classe::Pad(u"visit the museum", 32));
  const auto& activity = As<classe::activities_class::Activity_Class>(successors[2]);
  // Only the first word of the description, up to its first blank, becomes the Raison.
  EXPECT_EQ(activity.Raison, classe::Pad(u"visit", 38));
  EXPECT_EQ(activity.Ste_Type, classe::Pad(u"Self", 24));
  EXPECT_EQ(activity.Fiscal, classe::Pad(u"Real", 24));
  EXPECT_EQ(activity.Affilia, classe::Pad(u"URSSAF", 24));
  EXPECT_EQ(As<classe::events_class::Event_Class>(successors[3]).Date, u"2026-05-01 08:00:00");

  // Texts too long for the target field are cut, not refused.
  const std::u16string long_word(64, u'x');
  plan.Description = long_word;
  // The assignment lets go of the earlier successors, so the references planning and activity must
  // not be used from here on; the checks below fetch theirs from the new vector.
  successors = engine::Successors(e);
  EXPECT_EQ(As<classe::planning_class::Planning_Class>(successors[0]).Description, std::u16string(32, u'x'));
  EXPECT_EQ(As<classe::activities_class::Activity_Class>(successors[2]).Raison, classe::Pad(u"", 38))
      << "no blank: no first word";
}

TEST(Successors, NullObjectIsRefusedWithItsLine) {
  std::ostringstream out;
  // The stream is passed in so that the line written before the throw can be compared.
  EXPECT_THROW(engine::Successors(nullptr, out), vx::errors::Spec_Error);
  EXPECT_EQ(out.str(), "Successors : E = null\n");
}

TEST(Same_Object, ClassAndExactNameOnly) {
  const Object_Access a = Named(T::PLANNING, u"Ann");
  const Object_Access b = Named(T::PLANNING, u"Ann");
  // The two objects now differ in a field other than the name, and must still match.
  As<classe::planning_class::Planning_Class>(b).Description = classe::Pad(u"other", 32);
  EXPECT_TRUE(engine::Same_Object(*a, *b));
  EXPECT_FALSE(engine::Same_Object(*a, *Named(T::PLAN, u"Ann")));
  EXPECT_FALSE(engine::Same_Object(*a, *Named(T::PLANNING, u"ann")));
  const Object_Access short_name = Named(T::PLANNING, u"Ann");
  // Replaces the padded name by its three bare letters. Names are compared with their padding, so
  // this one no longer equals the full-width "Ann".
  short_name->Name = u"Ann";
  EXPECT_FALSE(engine::Same_Object(*a, *short_name));
}

TEST(Deep_Copy, SharesNothingAndKeepsAliases) {
  const Object_Access root = Named(T::UNIVERSE, u"Root");
  const Object_Access child = Named(T::NOTE, u"Child");
  root->Children.Append(child);
  // One memo serves both calls. Copying the root already copies its child, so the second call must
  // return that same copy; with a memo of its own it would make another, and the root's copy would
  // no longer hold child_copy.
  engine::Copy_Memo memo;
  const Object_Access root_copy = engine::Deep_Copy(root, memo);
  const Object_Access child_copy = engine::Deep_Copy(child, memo);
  EXPECT_NE(root_copy, root);
  EXPECT_EQ(root_copy->Children.Element(1), child_copy);
  EXPECT_NE(child_copy, child);
  EXPECT_EQ(child_copy->Name, child->Name);
  EXPECT_EQ(child_copy->Created, child->Created);
  // Writing to the copy must leave the original at its 0.
  child_copy->Low = 42.0f;
  EXPECT_EQ(child->Low, 0.0f);
  EXPECT_EQ(engine::Deep_Copy(nullptr), nullptr);
}

}  // namespace
