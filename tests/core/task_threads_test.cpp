/*
 * Checks Task, which runs a body on a thread of its own and serves calls by rendezvous. A caller
 * queues a call on an entry, the body takes it with Accept, and the call's function runs on the
 * task's thread while the caller waits. A call ends as served, timed out before acceptance, or
 * terminated because the task is over; an exception in its function goes back to the caller.
 * Destroying a task ends its waits with a Shutdown exception that unwinds the body. Where order
 * matters, the tests wait on latches or on queue counts.
 */
#include "core/task.hpp"

#include <gtest/gtest.h>

#include <future>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.hpp"

namespace {

using namespace std::chrono_literals;
using vx::task::Call_Status;
using vx::task::Entry_Set;
using vx::task::Shutdown;
using vx::task::Task;

enum class Entry : std::uint8_t { A, B, C, Halt };

// Waits, without any deadline, until Condition holds.
template <typename F>
void Wait_For(F condition) {
  while (!condition()) std::this_thread::yield();
}

// Serves A, B and C until Halt; each call's body runs on the task's thread.
class Server {
 public:
  Server() {
    task_.Start([this] {
      // The loop needs no statements, since Accept itself runs the function of the call it takes.
      // A Server destroyed without a Halt call relies on the task's destructor to end this wait.
      while (task_.Accept({Entry::A, Entry::B, Entry::C, Entry::Halt}) != Entry::Halt) {
      }
    });
  }
  Call_Status Call(Entry entry, const std::function<void()>& body, std::optional<vx::task::Time_Span> timeout = {}) {
    return task_.Call(entry, body, timeout);
  }
  Task<Entry>& Raw() { return task_; }

 private:
  Task<Entry> task_;
};

TEST(Task, BodyRunsOnTheTaskThreadWithTheCallersArguments) {
  Server server;
  std::thread::id body_thread;
  const std::string in = "question";
  std::string out;
  // Capturing locals by reference works across the threads because Call returns only after the
  // function has finished.
  EXPECT_EQ(server.Call(Entry::A,
                        [&] {
                          body_thread = std::this_thread::get_id();
                          out = in + " answered";
                        }),
            Call_Status::SERVED);
  EXPECT_EQ(out, "question answered");
  EXPECT_NE(body_thread, std::this_thread::get_id());
}

TEST(Task, CallsOfOneEntryAreServedInArrivalOrder) {
  std::latch open_gate(1);
  std::vector<int> order;
  Task<Entry> task;
  task.Start([&] {
    // Holds the task back until all five calls are queued, so the test sees the order of the queue
    // and not the speed of the callers.
    open_gate.wait();
    for (int i = 0; i < 5; ++i) task.Accept({Entry::A});
  });
  std::vector<std::jthread> callers;
  for (int i = 0; i < 5; ++i) {
    callers.emplace_back([&, i] { task.Call(Entry::A, [&, i] { order.push_back(i); }); });
    // The next caller starts only once this one is in the queue, which fixes the arrival order as
    // 0 to 4.
    Wait_For([&] { return task.Queued(Entry::A) == i + 1; });
  }
  open_gate.count_down();
  // Clearing the vector joins the threads; only then may order be read.
  callers.clear();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Task, ManyCallersAreServedOneAtATime) {
  Server server;
  int count = 0;  // touched only inside bodies: no lock, ThreadSanitizer watches
  {
    std::vector<std::jthread> callers;
    for (int t = 0; t < 8; ++t)
      callers.emplace_back([&, t] {
        // Eight callers with 200 calls each make 1600, half of them on each of two entries, so
        // calls of different entries must not overlap either.
        for (int i = 0; i < 200; ++i) server.Call(t % 2 ? Entry::A : Entry::B, [&] { ++count; });
      });
  }
  server.Call(Entry::C, [] {});
  EXPECT_EQ(count, 1600);
}

TEST(Task, GuardsCloseAndOpenEntries) {
  std::atomic<bool> b_open = false;
  std::atomic<int> b_bodies = 0;
  Task<Entry> task;
  task.Start([&] {
    for (;;) {
      Entry_Set<Entry> open{Entry::A, Entry::Halt};
      // The guard is read when the set is built, once per round. A change of b_open therefore
      // takes effect at the next Accept, which the A call brings about by being served.
      open.Add(Entry::B, b_open);
      if (task.Accept(open) == Entry::Halt) return;
    }
  });
  // While B is closed a timed call of B is never accepted.
  EXPECT_EQ(task.Call(Entry::B, [&] { ++b_bodies; }, 20ms), Call_Status::TIMED_OUT);
  EXPECT_EQ(b_bodies, 0);
  // An untimed call of B waits until an A call opens the guard.
  std::jthread waiting_b([&] { EXPECT_EQ(task.Call(Entry::B, [&] { ++b_bodies; }), Call_Status::SERVED); });
  // B must already be queued when A is called, or the test would not show that a waiting call is
  // let in by the guard.
  Wait_For([&] { return task.Queued(Entry::B) == 1; });
  EXPECT_EQ(task.Call(Entry::A, [&] { b_open = true; }), Call_Status::SERVED);
  waiting_b.join();
  EXPECT_EQ(b_bodies, 1);
  task.Call(Entry::Halt, [] {});
}

TEST(Task, TimedAcceptReportsTheTimeOut) {
  std::atomic<int> time_outs = 0;
  Task<Entry> task;
  task.Start([&] {
    for (;;) {
      const auto served = task.Accept({Entry::A, Entry::Halt}, 1ms);
      // An empty result means that the time ran out without a call, and the loop simply accepts
      // again.
      if (!served) {
        ++time_outs;
        continue;
      }
      if (*served == Entry::Halt) return;
    }
  });
  Wait_For([&] { return time_outs >= 3; });
  EXPECT_EQ(task.Call(Entry::A, [] {}), Call_Status::SERVED);
  task.Call(Entry::Halt, [] {});
  // The Halt call returns once it is served, which may be shortly before the body has ended, hence
  // the wait.
  Wait_For([&] { return task.Is_Terminated(); });
}

TEST(Task, TimedCallNotAcceptedInTimeNeverRuns) {
  std::latch release(1);
  bool ran = false;
  Task<Entry> task;
  task.Start([&] {
    release.wait();
    // The timed-out call must be gone from the queue.
    if (task.Accept({Entry::A}, 0ms)) ran = true;
    task.Accept({Entry::Halt});
  });
  // The task is held at the latch and accepts nothing, so the call gives up after 10 ms and must
  // take itself out of the queue.
  EXPECT_EQ(task.Call(Entry::A, [&] { ran = true; }, 10ms), Call_Status::TIMED_OUT);
  EXPECT_EQ(task.Queued(Entry::A), 0);
  release.count_down();
  task.Call(Entry::Halt, [] {});
  // ran is a plain bool. The served Halt call orders the task's earlier steps before this read.
  EXPECT_FALSE(ran);
}

TEST(Task, TimeOutBoundsOnlyTheAcceptance) {
  Server server;
  // A zero time-out is met whenever the task already waits for the entry;
  // the caller then waits for the whole body, far longer than its time-out.
  bool finished = false;
  Call_Status status = Call_Status::TIMED_OUT;
  // With a zero time-out a call fails whenever the task is not yet back in Accept, so it is
  // repeated until one is taken. The initial TIMED_OUT only lets the loop begin.
  while (status != Call_Status::SERVED) {
    status = server.Call(Entry::A,
                         [&] {
                           std::this_thread::sleep_for(30ms);
                           finished = true;
                         },
                         0ms);
    if (status != Call_Status::SERVED) std::this_thread::yield();
  }
  EXPECT_TRUE(finished);
}

TEST(Task, TheLongestTimeOutsWaitLikeNone) {
  Server server;
  bool ran = false;
  // Adding the largest span to the present time would overflow, and a wrapped deadline would lie
  // in the past; such a span must act as no limit.
  EXPECT_EQ(server.Call(Entry::A, [&] { ran = true; }, vx::task::Time_Span::max()), Call_Status::SERVED);
  EXPECT_TRUE(ran);
  std::optional<Entry> accepted;
  Task<Entry> task;
  task.Start([&] { accepted = task.Accept({Entry::A}, vx::task::Time_Span::max()); });
  EXPECT_EQ(task.Call(Entry::A, [] {}), Call_Status::SERVED);
  // accepted is assigned after Accept returns, which can be later than the caller's return, so the
  // test waits for the body's end before reading it.
  Wait_For([&] { return task.Is_Terminated(); });
  EXPECT_EQ(accepted, Entry::A);
}

TEST(Task, CodeAfterAcceptRunsAfterTheRendezvous) {
  std::latch caller_went_on(1);
  Task<Entry> task;
  task.Start([&] {
    task.Accept({Entry::A});
    caller_went_on.wait();  // would hang if the caller were still held
    task.Accept({Entry::Halt});
  });
  EXPECT_EQ(task.Call(Entry::A, [] {}), Call_Status::SERVED);
  caller_went_on.count_down();
  EXPECT_EQ(task.Call(Entry::Halt, [] {}), Call_Status::SERVED);
}

TEST(Task, CallsOnAFinishedTaskReturnAtOnce) {
  std::latch release(1);
  Task<Entry> task;
  task.Start([&] { release.wait(); });
  // The body ends without ever accepting, so this queued call is answered TERMINATED and its
  // function, which would fail the test, is not run.
  std::jthread queued([&] { EXPECT_EQ(task.Call(Entry::A, [] { FAIL(); }), Call_Status::TERMINATED); });
  Wait_For([&] { return task.Queued(Entry::A) == 1; });
  release.count_down();
  queued.join();
  EXPECT_TRUE(task.Is_Terminated());
  EXPECT_EQ(task.Call(Entry::B, [] { FAIL(); }), Call_Status::TERMINATED);
  // A finished task answers at once; the hour must not be waited out.
  EXPECT_EQ(task.Call(Entry::B, [] { FAIL(); }, 1h), Call_Status::TERMINATED);
}

TEST(Task, ExceptionReachesTheCallerAndTheTaskGoesOn) {
  Server server;
  // The exception leaves through the caller only. Accept returns normally in the server's loop,
  // which is why the next call is served.
  EXPECT_THROW(server.Call(Entry::A, [] { throw vx::errors::Spec_Error("bad key"); }), vx::errors::Spec_Error);
  int served = 0;
  EXPECT_EQ(server.Call(Entry::B, [&] { served = 1; }), Call_Status::SERVED);
  EXPECT_EQ(served, 1);
  EXPECT_FALSE(server.Raw().Is_Terminated());
}

TEST(Task, NestedErrorTravelsBackThroughBothRendezvous) {
  Server inner;
  Server outer;
  std::string trace;
  try {
    // This function runs on the outer task's thread and calls the inner task from there. The error
    // thrown on the inner thread thus passes through the outer thread before it reaches the test.
    outer.Call(Entry::A, [&] {
      trace += "outer ";
      inner.Call(Entry::B, [&] { trace += "inner "; });
      inner.Call(Entry::C, [] { throw std::runtime_error("deep"); });
    });
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "deep");
  }
  EXPECT_EQ(trace, "outer inner ");
  EXPECT_EQ(outer.Call(Entry::A, [] {}), Call_Status::SERVED);
}

TEST(Task, BodyEndedByAnExceptionKeepsIt) {
  Task<Entry> task;
  task.Start([] { throw vx::errors::Impl_Limit("worn out"); });
  Wait_For([&] { return task.Is_Terminated(); });
  // An error that ends the body itself belongs to no caller. It is kept for Body_Error, while
  // later calls just get TERMINATED.
  EXPECT_THROW(std::rethrow_exception(task.Body_Error()), vx::errors::Impl_Limit);
  EXPECT_EQ(task.Call(Entry::A, [] {}), Call_Status::TERMINATED);
}

TEST(Task, DestructionAnswersQueuedCallsAndUnwindsTheBody) {
  std::latch release(1);
  std::atomic<bool> unwound = false;
  // Starting from SERVED makes sure that each TERMINATED checked at the end was really returned by
  // a call.
  std::vector<Call_Status> statuses(3, Call_Status::SERVED);
  std::vector<std::jthread> callers;
  {
    Task<Entry> task;
    task.Start([&] {
      // The destructor of this local sets the flag, which shows that the body's stack was unwound
      // and not abandoned.
      struct Mark {
        std::atomic<bool>& flag;
        ~Mark() { flag = true; }
      } mark{unwound};
      release.wait();
      task.Accept({Entry::Halt});  // never called: Shutdown ends the wait
    });
    for (int i = 0; i < 3; ++i) {
      callers.emplace_back([&, i] { statuses[i] = task.Call(Entry::A, [] {}); });
      Wait_For([&] { return task.Queued(Entry::A) == i + 1; });
    }
    release.count_down();
  }
  // The threads are declared outside the block so that they can outlive the task; joining them
  // here comes before the statuses are read.
  callers.clear();
  EXPECT_TRUE(unwound);
  for (Call_Status status : statuses) EXPECT_EQ(status, Call_Status::TERMINATED);
}

TEST(Task, DestructionEndsADelay) {
  std::atomic<bool> delaying = false;
  std::atomic<bool> shut_down = false;
  std::promise<void> destroyed;
  std::future<void> done = destroyed.get_future();
  // The destruction runs on a thread of its own, so a destructor that waited
  // out the hour fails this test instead of hanging it.
  std::thread destroyer([&] {
    {
      Task<Entry> task;
      task.Start([&] {
        delaying = true;
        try {
          task.Delay(1h);
        } catch (const Shutdown&) {
          shut_down = true;
          // Rethrown so that the body still ends by Shutdown; the handler is there only to record
          // it.
          throw;
        }
      });
      Wait_For([&] { return delaying.load(); });
    }
    destroyed.set_value();
  });
  // One minute is ample for a prompt shutdown and far short of the hour that the delay asks for.
  if (done.wait_for(1min) != std::future_status::ready) {
    // A std::thread that is still joinable when destroyed ends the whole program, so it is
    // detached before the test fails.
    destroyer.detach();
    FAIL() << "destruction waited for the delay";
  }
  destroyer.join();
  EXPECT_TRUE(shut_down);  // the delay ended by the shutdown, not by its time
}

TEST(Task, OwnEntryCallIsAUseError) {
  std::atomic<bool> refused = false;
  Task<Entry> task;
  task.Start([&] {
    try {
      // The body would be waiting for itself to accept, which could not happen; the call is
      // refused with an error instead of hanging.
      task.Call(Entry::A, [] {});
    } catch (const vx::errors::Use_Error&) {
      refused = true;
    }
  });
  Wait_For([&] { return task.Is_Terminated(); });
  EXPECT_TRUE(refused);
}

TEST(Task, StartTwiceIsAUseError) {
  Task<Entry> task;
  task.Start([] {});
  // The second start is refused whether or not the first, empty body has already ended.
  EXPECT_THROW(task.Start([] {}), vx::errors::Use_Error);
}

TEST(Task, ThousandCreateDestroyCycles) {
  // The remainders mix four ways to die: round 0 has a call and a Halt, round 1 neither, round 2
  // only the call, round 3 only the Halt. Destruction thus meets tasks that are starting, waiting
  // or finished.
  for (int i = 0; i < 1000; ++i) {
    auto server = std::make_unique<Server>();
    if (i % 2 == 0) {
      EXPECT_EQ(server->Call(Entry::A, [] {}), Call_Status::SERVED);
    }
    if (i % 3 == 0) server->Call(Entry::Halt, [] {});
    server.reset();
  }
}

TEST(Task, SeizeReleasesTheSemaphoreOnAnException) {
  vx::task::Binary_Semaphore lock(1);
  try {
    vx::task::Seize seized(lock);
    EXPECT_FALSE(lock.try_acquire());
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  // Unwinding destroyed the Seize before the handler ran, so the semaphore is free again. It is
  // taken here only as proof and must be given back, or the threads below would wait for ever.
  EXPECT_TRUE(lock.try_acquire());
  lock.release();

  // Two threads drawing under the lock never overlap.
  int inside = 0;
  int overlaps = 0;
  {
    std::vector<std::jthread> drawers;
    for (int t = 0; t < 4; ++t)
      drawers.emplace_back([&] {
        for (int i = 0; i < 500; ++i) {
          vx::task::Seize seized(lock);
          // inside is no atomic: the semaphore alone protects it, and a second thread in this
          // section could raise it to 2.
          if (++inside != 1) ++overlaps;
          --inside;
        }
      });
  }
  EXPECT_EQ(overlaps, 0);
}

}  // namespace

namespace {

// A body that sleeps outside Accept, as a reader in its read: the waker
// brings it back to Accept for every call and for the close.
class Sleeper {
 public:
  Sleeper() {
    // The waker has to be in place before Start, because Set_Waker is refused afterwards.
    task_.Set_Waker([this] {
      {
        // Setting the flag under the mutex keeps the signal from falling between the body's check
        // of woken_ and its sleep, where it would be lost.
        const std::lock_guard lock(mutex_);
        woken_ = true;
      }
      changed_.notify_all();
    });
    task_.Start([this] { Body(); });
  }
  Call_Status A() { return task_.Call(Entry::A, [this] { ++served_; }); }
  int Served() const { return served_.load(); }
  void Close() { task_.Close(); }

 private:
  void Body() {
    // The loop has no exit of its own; it is left by the Shutdown exception that Accept throws
    // once the task is closed.
    for (;;) {
      // Takes a waiting call without blocking and looks again, so the body goes to sleep only
      // after finding the queue empty.
      if (task_.Accept(Entry_Set<Entry>{Entry::A}, 0ms)) continue;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return woken_; });  // no time limit
      // Cleared before the next look at the queue. A call that arrives after that look sets the
      // flag again, so the following wait returns at once.
      woken_ = false;
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
  std::atomic<int> served_{0};
  // Declared last and so destroyed first: its thread has ended before the mutex, condition and
  // flags that the body uses go away.
  Task<Entry> task_;
};

TEST(Task, TheWakerBringsABodySleepingElsewhereToItsCallsAndItsClose) {
  Sleeper sleeper;
  // Each call may find the body asleep again, so a single lost signal in the 50 rounds would hang
  // the test.
  for (int call = 1; call <= 50; ++call) {
    ASSERT_EQ(sleeper.A(), Call_Status::SERVED);
    EXPECT_EQ(sleeper.Served(), call);
  }
  sleeper.Close();  // returns: the body left its wait for Shutdown
}

TEST(Task, TheWakerIsSetBeforeTheStart) {
  Task<Entry> task;
  // The body stays in Accept until Halt, so the task is certainly still running when Set_Waker is
  // refused.
  task.Start([&] { task.Accept(Entry_Set<Entry>{Entry::Halt}); });
  EXPECT_THROW(task.Set_Waker([] {}), vx::errors::Use_Error);
  task.Call(Entry::Halt, [] {});
}

}  // namespace
