/*
 * Checks the engine's front door to the path search, which passes requests to an Astar_Task and is
 * polled for the answer. The search is made first and handed to the front, so it has to outlive
 * it, and the two are halted separately. The tests fix when a poll says done, how long a returned
 * path may be, and what happens once the search has stopped.
 */
#include "engine/engine_threads.hpp"

#include <gtest/gtest.h>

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
using vx::engine::Engine_Astar_Task;
using vx::path_finding::Astar_Task;

TEST(Engine_Astar_Task, PollsSeeTheEndOnePollLate) {
  std::ostringstream out;
  Astar_Task search(Quick_Astar(), out);
  {
    Engine_Astar_Task front(search, {}, out);
    vx::classe::Abstracted_Vectors path;
    bool done = false;
    // Before any request there is nothing to wait for, so the poll says done with an empty path.
    ASSERT_EQ(front.Get_Path(path, done), Call_Status::SERVED);
    EXPECT_TRUE(done);
    EXPECT_EQ(path.Length(), 0);
    // Start and goal are alike, so the path found has a single element.
    ASSERT_EQ(front.Request(Named(T::NOTE, u"Ann"), Named(T::NOTE, u"Ann")), Call_Status::SERVED);
    // Polls report a running search until one sees it over; the next one
    // says done, with the same path.
    int polls = 0;
    do {
      // A fresh path for each poll makes its length tell what that poll alone returned.
      path = vx::classe::Abstracted_Vectors();
      ASSERT_EQ(front.Get_Path(path, done), Call_Status::SERVED);
      // Holds for the poll that brings the path as well: done comes one poll later. The limit on
      // polls keeps a search that never answers from hanging the test.
      EXPECT_FALSE(done);
      ++polls;
    } while (path.Length() == 0 && polls < 100'000);
    EXPECT_EQ(path.Length(), 1);
    vx::classe::Abstracted_Vectors again;
    ASSERT_EQ(front.Get_Path(again, done), Call_Status::SERVED);
    EXPECT_TRUE(done);
    EXPECT_EQ(again.Length(), 1);
    EXPECT_EQ(front.Halt(), Call_Status::SERVED);
  }
  EXPECT_EQ(search.Halt(), Call_Status::SERVED) << "halting the front door leaves the search running";
}

TEST(Engine_Astar_Task, LongPathsAreCutToTwentyFour) {
  std::ostringstream out;
  Astar_Task search(Quick_Astar(2'000), out);
  Engine_Astar_Task front(search, {}, out);
  ASSERT_EQ(front.Request(Named(T::UNIVERSE, u"Ann"), Named(T::NOTE, u"Zed")), Call_Status::SERVED);
  bool done = false;
  vx::classe::Abstracted_Vectors path;
  while (!done) {
    path = vx::classe::Abstracted_Vectors();
    ASSERT_EQ(front.Get_Path(path, done), Call_Status::SERVED);
  }
  // A longer path is not an error: the poll is served and returns 24 elements.
  EXPECT_EQ(path.Length(), 24);
  EXPECT_EQ(front.Halt(), Call_Status::SERVED);
  EXPECT_EQ(search.Halt(), Call_Status::SERVED);
}

TEST(Engine_Astar_Task, ThePollThatReportsDoneKeepsThePathWhenTheSearchAnswersLate) {
  std::ostringstream out;
  Astar_Task search(Quick_Astar(), out);
  Engine_Astar_Task front(search, {}, out);
  ASSERT_EQ(front.Request(Named(T::NOTE, u"Ann"), Named(T::NOTE, u"Ann")), Call_Status::SERVED);
  // The search is over before the front door polls it.
  vx::search::Element_Lists found;
  bool search_done = false;
  // Polls the search directly until it is over, so the front's first poll below meets a finished
  // search.
  do {
    found.clear();
    ASSERT_EQ(search.Get_Path(found, search_done), Call_Status::SERVED);
  } while (!search_done);
  ASSERT_EQ(found.size(), 1U);
  vx::classe::Abstracted_Vectors path;
  // Starts as true, so the check below proves that the poll itself set it to false.
  bool done = true;
  // The path arrives at once but done is still false, just as when the search ends between two
  // polls.
  ASSERT_EQ(front.Get_Path(path, done), Call_Status::SERVED);
  EXPECT_FALSE(done);
  EXPECT_EQ(path.Length(), 1);
  // The latest answer: a search that no longer answers at all.
  EXPECT_EQ(search.Halt(), Call_Status::SERVED);
  vx::classe::Abstracted_Vectors again;
  // With the search halted, this answer can only come from what the front kept of the previous
  // poll.
  ASSERT_EQ(front.Get_Path(again, done), Call_Status::SERVED);
  EXPECT_TRUE(done);
  EXPECT_EQ(again.Length(), 1);
  EXPECT_EQ(front.Halt(), Call_Status::SERVED);
}

TEST(Engine_Astar_Task, ARequestToAStoppedSearchIsAnError) {
  std::ostringstream out;
  Astar_Task search(Quick_Astar(), out);
  EXPECT_EQ(search.Halt(), Call_Status::SERVED);
  Engine_Astar_Task front(search, {}, out);
  // The stopped search shows up as an exception from the request, not as a call status.
  EXPECT_THROW(front.Request(Named(T::NOTE, u"Ann"), Named(T::NOTE, u"Ann")), vx::errors::Use_Error);
  vx::classe::Abstracted_Vectors path;
  bool done = false;
  // The refused request leaves nothing pending: the front still serves polls and says done at
  // once, so a caller waiting for done does not wait forever.
  EXPECT_EQ(front.Get_Path(path, done), Call_Status::SERVED);
  EXPECT_TRUE(done);
  EXPECT_EQ(front.Halt(), Call_Status::SERVED);
}

}  // namespace
