#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>

// The one concurrency primitive of the program: a thread that offers
// numbered entries, served one at a time by rendezvous.
//
// How a thread of the program is written:
//
//   class Clock_Task {
//    public:
//     enum class Entry : std::uint8_t { Pause, Run, Halt };
//     explicit Clock_Task(std::chrono::milliseconds tick) : tick_(tick) {
//       task_.Start([this] { Body(); });        // last line of the constructor
//     }
//     // One public function per entry. The lambda is the entry's body: it
//     // runs on the task's thread while the caller waits, so it may use the
//     // caller's arguments by reference and the task's state without a lock.
//     vx::task::Call_Status Run() { return task_.Call(Entry::Run, [this] { running_ = true; }); }
//     vx::task::Call_Status Halt() { return task_.Call(Entry::Halt, [] {}); }
//
//    private:
//     void Tick();                              // draws the clock
//     void Body() {
//       for (;;) {
//         vx::task::Entry_Set<Entry> open{Entry::Run, Entry::Halt};
//         open.Add(Entry::Pause, running_);      // a guard
//         const auto served = task_.Accept(open, tick_);
//         if (!served) { Tick(); continue; }     // the "or delay" branch
//         if (*served == Entry::Halt) return;    // ends the thread
//         // Code here runs after the rendezvous: the caller has gone on.
//       }
//     }
//     std::chrono::milliseconds tick_;          // every delay is a setting
//     bool running_ = false;                    // touched by this thread only
//     vx::task::Task<Entry> task_;              // LAST member: see below
//   };
//
// Rules:
// - Declare the Task as the last member and start it at the end of the
//   constructor: members are destroyed in reverse order, so the Task goes
//   first and its destructor ends and joins the thread while the state the
//   body uses is still alive. A class whose body reaches subclass state
//   through virtual calls calls Close() in the most-derived destructor.
// - Destroying (or closing) a task makes every waiting and later call return
//   TERMINATED, and makes Accept and Delay in its body throw Shutdown, which
//   unwinds the body. Shutdown is not a std::exception: never swallow it.
//   A body busy elsewhere (in a call of another task, in its own work) is
//   waited for. Never destroy or close a task from its own thread.
// - A call's time-out bounds only the wait for acceptance; once accepted the
//   caller waits for the body. A call whose time-out expires never runs.
//   A call reaching a task that already waits in Accept for that entry is
//   accepted at once, even with a zero time-out.
// - An exception thrown by an entry's body reaches the caller; the task goes
//   on to its next Accept.
// - When the body has returned, every queued and later call returns
//   TERMINATED at once; callers treat it like a time-out.
// - Delay is the body's interruptible sleep; Queued(entry) counts the calls
//   waiting for an entry (tests use it to line callers up).
// - Calls from inside an entry body to another task are fine (nested
//   rendezvous); a call of a task's entry from its own thread is a Use_Error.
// - Data shared outside rendezvous: scalars are std::atomic, anything larger
//   is copied under a mutex. Screen locks are Binary_Semaphore, always taken
//   through Seize.
namespace vx::task {

using Time_Span = std::chrono::steady_clock::duration;

enum class Call_Status : std::uint8_t { SERVED, TIMED_OUT, TERMINATED };

// Thrown out of Accept and Delay when the task is being destroyed.
struct Shutdown {};

// Up to 64 entries, by number.
class Entry_Mask {
 public:
  void Add(unsigned entry, bool guard = true);
  bool Contains(unsigned entry) const { return entry < 64 && ((bits_ >> entry) & 1U) != 0; }
  bool Empty() const { return bits_ == 0; }

 private:
  std::uint64_t bits_ = 0;
};

// The untyped machinery under Task<E>.
class Rendezvous {
 public:
  Rendezvous() = default;
  Rendezvous(const Rendezvous&) = delete;
  Rendezvous& operator=(const Rendezvous&) = delete;
  ~Rendezvous();

  // Runs Body on a new thread named Name (cut to the system's 15 bytes).
  // Use_Error when already started.
  void Start(std::function<void()> body, std::string name = {});
  // Renames a running thread, as /proc/<pid>/task/*/comm shows it.
  void Set_Name(std::string_view name);
  // For a body that waits outside Accept (blocked in a read): Waker is run
  // after every call is queued and when the task is closed, so that the
  // body comes back to Accept. It must not block; set before Start.
  void Set_Waker(std::function<void()> waker);
  // Ends the task: pending calls return TERMINATED, the body is unwound by
  // Shutdown, the thread is joined. Idempotent.
  void Close();

  Call_Status Call(unsigned entry, const std::function<void()>& body, std::optional<Time_Span> timeout);
  std::optional<unsigned> Accept(Entry_Mask open, std::optional<Time_Span> timeout);
  void Delay(Time_Span span);

  // Waits until the body has returned (or the task was closed), without
  // forcing it: a halt's caller waits for the thread's last line this way.
  // Use_Error from the task's own thread.
  void Await_End();

  // Calls of Entry waiting for acceptance.
  int Queued(unsigned entry) const;
  // True once the body has returned (or the task was closed).
  bool Is_Terminated() const;
  // The exception that ended the body, if one did.
  std::exception_ptr Body_Error() const;

 private:
  enum class Slot_State : std::uint8_t { QUEUED, ACCEPTED, DONE, TERMINATED };
  // Lives on the caller's stack for the length of the call.
  struct Call_Slot {
    Call_Slot(unsigned entry_number, const std::function<void()>& entry_body)
        : entry(entry_number), body(&entry_body) {}
    unsigned entry;
    const std::function<void()>* body;
    Slot_State state = Slot_State::QUEUED;
    std::exception_ptr error;
    std::condition_variable changed;
  };

  void Run(const std::function<void()>& body, const std::string& name);
  // Under the lock: every call still waiting is answered TERMINATED.
  void Terminate_Calls();
  void Set_State(Call_Slot& slot, Slot_State state);

  mutable std::mutex mutex_;
  std::condition_variable callee_wake_;
  std::deque<Call_Slot*> queue_;
  // A call handed straight to a callee that was waiting for it.
  Call_Slot* handoff_ = nullptr;
  bool callee_waiting_ = false;
  // Callers still inside Call: the task's memory must outlive them.
  int callers_inside_ = 0;
  std::condition_variable callers_gone_;
  std::condition_variable ended_changed_;
  Entry_Mask waiting_for_;
  bool started_ = false;
  bool ended_ = false;
  bool closing_ = false;
  std::thread::id body_thread_;
  std::exception_ptr body_error_;
  std::function<void()> waker_;
  std::thread thread_;
};

template <typename E>
class Entry_Set {
 public:
  Entry_Set() = default;
  Entry_Set(std::initializer_list<E> entries) {
    for (E entry : entries) Add(entry);
  }
  // Adds Entry when Guard holds: the open alternatives of a selective wait.
  Entry_Set& Add(E entry, bool guard = true) {
    mask_.Add(static_cast<unsigned>(entry), guard);
    return *this;
  }
  bool Contains(E entry) const { return mask_.Contains(static_cast<unsigned>(entry)); }
  Entry_Mask Mask() const { return mask_; }

 private:
  Entry_Mask mask_;
};

// "center_proc" for vx::center::Center_Proc::Entry: the owner's name in
// lower case, which is all a person sees of a thread in ps or top.
std::string Thread_Name_Of(const std::type_info& entries);

// A thread with the entries of enumeration E (at most 64 literals).
template <typename E>
class Task {
 public:
  Task() = default;

  // The thread is named after the class that declares E.
  void Start(std::function<void()> body) { core_.Start(std::move(body), Thread_Name_Of(typeid(E))); }
  // For a class that serves several threads, each under its own name.
  void Start(std::function<void()> body, std::string name) { core_.Start(std::move(body), std::move(name)); }
  void Set_Name(std::string_view name) { core_.Set_Name(name); }
  void Set_Waker(std::function<void()> waker) { core_.Set_Waker(std::move(waker)); }
  void Close() { core_.Close(); }

  // Caller side: queues the call, waits (at most Timeout) for acceptance,
  // then for Body to finish on the task's thread.
  Call_Status Call(E entry, const std::function<void()>& body, std::optional<Time_Span> timeout = std::nullopt) {
    return core_.Call(static_cast<unsigned>(entry), body, timeout);
  }

  // Task side: serves the oldest queued call of an open entry and returns
  // its entry; empty when Timeout passes first.
  std::optional<E> Accept(const Entry_Set<E>& open, std::optional<Time_Span> timeout = std::nullopt) {
    const auto served = core_.Accept(open.Mask(), timeout);
    if (!served) return std::nullopt;
    return static_cast<E>(*served);
  }

  // Task side: waits Span, or throws Shutdown when the task is closed.
  void Delay(Time_Span span) { core_.Delay(span); }

  // Waits until the body has returned (or the task was closed).
  void Await_End() { core_.Await_End(); }

  // Calls of Entry waiting for acceptance.
  int Queued(E entry) const { return core_.Queued(static_cast<unsigned>(entry)); }
  // True once the body has returned (or the task was closed).
  bool Is_Terminated() const { return core_.Is_Terminated(); }
  // The exception that ended the body, if one did.
  std::exception_ptr Body_Error() const { return core_.Body_Error(); }

 private:
  Rendezvous core_;
};

// A lock shared by threads that draw on the screen; created available.
using Binary_Semaphore = std::binary_semaphore;

// Holds a Binary_Semaphore for its lifetime, so no exception leaves one held.
class Seize {
 public:
  explicit Seize(Binary_Semaphore& semaphore) : semaphore_(semaphore) { semaphore_.acquire(); }
  Seize(const Seize&) = delete;
  Seize& operator=(const Seize&) = delete;
  ~Seize() { semaphore_.release(); }

 private:
  Binary_Semaphore& semaphore_;
};

}  // namespace vx::task
