/*
 * Drives the search task through its calls: Start_Search hands over a start and a goal, Get_Path
 * polls for a path and a done flag, and Halt ends the task. The settings from Quick_Astar step
 * every millisecond, so a search is over quickly. Where a test compares the printed text, the task
 * lives in an inner block, so it is destroyed before the stream is read.
 */
#include "engine/path_finding.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "core/errors.hpp"
#include "engine/intell.hpp"
#include "tests/engine/tree_fixture.hpp"

namespace {

using vx::engine::test::Named;
using vx::engine::test::Quick_Astar;
using namespace std::chrono_literals;
using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using vx::task::Call_Status;
using T = Class_Tag_Type;
namespace search = vx::search;
using vx::path_finding::Astar_Task;

// Polls until the search is over; the path of the last poll.
search::Element_Lists Poll_Until_Done(Astar_Task& task) {
  // Path and flag are made afresh for each poll, so nothing is carried over from an earlier one.
  // The loop has no limit of its own: it needs a search that ends, by reaching its goal or by
  // using up Max_Nodes.
  for (;;) {
    search::Element_Lists path;
    bool done = false;
    if (task.Get_Path(path, done, 1s) == Call_Status::SERVED && done) return path;
  }
}

TEST(Astar_Task, IdleAtFirstThenFindsSameNamedNotes) {
  std::ostringstream out;
  {
    Astar_Task task(Quick_Astar(), out);
    search::Element_Lists path;
    bool done = false;
    ASSERT_EQ(task.Get_Path(path, done, 1s), Call_Status::SERVED);
    EXPECT_TRUE(path.empty());
    // The flag went in as false, so the call itself wrote true: with no search begun there is
    // nothing to wait for.
    EXPECT_TRUE(done);
    ASSERT_EQ(task.Start_Search(Named(T::NOTE, u"Ann"), Named(T::NOTE, u"Ann")), Call_Status::SERVED);
    const search::Element_Lists found = Poll_Until_Done(task);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front()->Tag(), T::NOTE);
    EXPECT_EQ(task.Halt(), Call_Status::SERVED);
  }
  EXPECT_EQ(out.str(), "\nAstar task halted.\n");
}

TEST(Astar_Task, AnUnreachableGoalIsExhaustedAtTheNodeLimit) {
  std::ostringstream out;
  // With one step a millisecond, 300 expansions take about a third of a second; the default of
  // 100'000 would take well over a minute.
  Astar_Task task(Quick_Astar(300), out);
  ASSERT_EQ(task.Start_Search(Named(T::SAVED_AC, u"Ann"), Named(T::NOTE, u"Zed")), Call_Status::SERVED);
  EXPECT_FALSE(Poll_Until_Done(task).empty());
  EXPECT_EQ(task.Halt(), Call_Status::SERVED);
}

TEST(Astar_Task, HaltWhileSearchingSaysSo) {
  std::ostringstream out;
  {
    Astar_Task task(Quick_Astar(), out);
    search::Element_Lists request{Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed")};
    ASSERT_EQ(task.Start_Search(request), Call_Status::SERVED);
    // A poll is answered while searching and the search goes on.
    search::Element_Lists path;
    bool done = true;
    // Leaving the loop takes a path that is not empty, which proves the search was under way
    // before Halt. The flag starts as true, so the check for false shows that the call wrote it.
    while (path.empty()) {
      path.clear();
      ASSERT_EQ(task.Get_Path(path, done, 1s), Call_Status::SERVED);
      EXPECT_FALSE(done);
    }
    EXPECT_EQ(task.Halt(), Call_Status::SERVED);
  }
  EXPECT_EQ(out.str(), "Astar task  : exit process\n\nAstar task halted.\n");
}

TEST(Astar_Task, BadRequestsReachTheCallerAndTheTaskServesOn) {
  std::ostringstream out;
  Astar_Task task(Quick_Astar(), out);
  EXPECT_THROW(task.Start_Search(search::Element_Lists{}), vx::errors::Range_Error);
  EXPECT_THROW(task.Start_Search(nullptr, Named(T::NOTE, u"Ann")), vx::errors::Reference_Error);
  search::Element_Lists path;
  bool done = false;
  // Neither refused request ended the task or left a search running: the poll is served and
  // reports done.
  EXPECT_EQ(task.Get_Path(path, done, 1s), Call_Status::SERVED);
  EXPECT_TRUE(done);
  ASSERT_EQ(task.Start_Search(Named(T::NOTE, u"Ann"), Named(T::NOTE, u"Ann")), Call_Status::SERVED);
  EXPECT_EQ(Poll_Until_Done(task).size(), 1U);
  EXPECT_EQ(task.Halt(), Call_Status::SERVED);
  EXPECT_EQ(task.Get_Path(path, done, 10ms), Call_Status::TERMINATED);
}

TEST(Astar_Task, ANewRequestReplacesTheSearch) {
  std::ostringstream out;
  Astar_Task task(Quick_Astar(), out);
  ASSERT_EQ(task.Start_Search(Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed")), Call_Status::SERVED);
  ASSERT_EQ(task.Start_Search(Named(T::CAR, u"Bob"), Named(T::HOUSE, u"Bob")), Call_Status::SERVED);
  const search::Element_Lists path = Poll_Until_Done(task);
  ASSERT_FALSE(path.empty());
  // HOUSE is the goal of the second request and NOTE that of the first, so the tag at the end
  // tells which search the path came from.
  EXPECT_EQ(path.back()->Tag(), T::HOUSE);
  EXPECT_EQ(task.Halt(), Call_Status::SERVED);
}

}  // namespace
