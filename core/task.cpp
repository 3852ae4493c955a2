/*
 * Runs a body on a thread of its own and lets other threads call its numbered entries: the caller
 * waits while the task runs the called code inside Accept. Call places a slot from its own stack
 * in queue_, or in handoff_ when the task already waits for that entry; Accept takes it, runs it
 * and marks it DONE. One mutex guards this state, callee_wake_ wakes the task and each slot's
 * condition wakes its caller. Set_Waker must precede Start, and Start works once and only before
 * Close.
 */
#include "core/task.hpp"

#include <cxxabi.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/errors.hpp"

namespace vx::task {

namespace {

// The kernel keeps 15 bytes of a thread's name.
std::string Short_Name(std::string_view name) { return std::string(name.substr(0, 15)); }

}  // namespace

std::string Thread_Name_Of(const std::type_info& entries) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(entries.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : entries.name();
  // The enumeration is declared in its thread's class: keep that class's name.
  const std::size_t last = name.rfind("::");
  // For example, "a::Writer::Entries" is cut to "a::Writer", then to "Writer", and ends as
  // "writer". A name without "::" stays whole.
  if (last != std::string::npos) name.erase(last);
  const std::size_t before = name.rfind("::");
  if (before != std::string::npos) name.erase(0, before + 2);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name;
}

void Entry_Mask::Add(unsigned entry, bool guard) {
  // Tested even when the guard is false; shifting a 64-bit value by 64 or more is undefined.
  if (entry >= 64) throw errors::Range_Error("entry number above 63");
  if (guard) bits_ |= std::uint64_t{1} << entry;
}

// Destroying a std::thread that is still joinable would end the program, so the thread is joined
// first.
Rendezvous::~Rendezvous() { Close(); }

void Rendezvous::Start(std::function<void()> body, std::string name) {
  std::lock_guard lock(mutex_);
  if (started_) throw errors::Use_Error("task started twice");
  if (closing_) throw errors::Use_Error("task started after it was closed");
  // The lock is still held here, and Run takes it before calling the body, so the body starts only
  // after thread_ and started_ are set. If no thread can be created, started_ stays false.
  thread_ = std::thread([this, body = std::move(body), name = std::move(name)] { Run(body, name); });
  started_ = true;
}

void Rendezvous::Set_Name(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (started_ && !ended_ && thread_.joinable())
    ::pthread_setname_np(thread_.native_handle(), Short_Name(name).c_str());
}

void Rendezvous::Run(const std::function<void()>& body, const std::string& name) {
  // Where the system allows; a thread without a name works the same.
  if (!name.empty()) ::pthread_setname_np(::pthread_self(), Short_Name(name).c_str());
  {
    std::lock_guard lock(mutex_);
    // Lets Call and Await_End recognise the task's own thread and refuse what would wait for
    // itself.
    body_thread_ = std::this_thread::get_id();
  }
  std::exception_ptr error;
  try {
    body();
  } catch (const Shutdown&) {
    // The owner is going away; ending quietly is the point.
  } catch (...) {
    error = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  body_error_ = error;
  // Set under the same lock that ends the waiting calls: a later Call sees ended_ and returns at
  // once instead of queueing for a task that will not accept.
  ended_ = true;
  Terminate_Calls();
  ended_changed_.notify_all();
}

void Rendezvous::Await_End() {
  std::unique_lock lock(mutex_);
  if (started_ && body_thread_ == std::this_thread::get_id())
    throw errors::Use_Error("a task cannot wait for its own end");
  // A task that was not started does not block the caller, and Close releases the wait as well.
  ended_changed_.wait(lock, [&] { return !started_ || ended_ || closing_; });
}

void Rendezvous::Set_Waker(std::function<void()> waker) {
  const std::lock_guard lock(mutex_);
  if (started_) throw errors::Use_Error("a task's waker is set before it starts");
  waker_ = std::move(waker);
}

void Rendezvous::Close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    Terminate_Calls();
    callee_wake_.notify_all();
    ended_changed_.notify_all();
  }
  // Set before the start, so read without the lock.
  if (waker_) waker_();
  // Joined without the lock, because the thread needs it to notice closing_ and to finish in Run.
  if (thread_.joinable()) thread_.join();
  std::unique_lock lock(mutex_);
  // Released callers still use the mutex on their way out of Call, so the object must outlive the
  // last of them.
  callers_gone_.wait(lock, [&] { return callers_inside_ == 0; });
}

void Rendezvous::Set_State(Call_Slot& slot, Slot_State state) {
  slot.state = state;
  // Notified under the lock: the caller may destroy the slot as soon as it
  // sees the new state.
  slot.changed.notify_one();
}

// The caller holds mutex_. A call whose body is already running is in neither place and is settled
// by Accept.
void Rendezvous::Terminate_Calls() {
  for (Call_Slot* slot : queue_) Set_State(*slot, Slot_State::TERMINATED);
  queue_.clear();
  if (handoff_ != nullptr) {
    Set_State(*handoff_, Slot_State::TERMINATED);
    handoff_ = nullptr;
  }
}

namespace {

// A time-out too large to add to the clock waits as long as the clock goes.
std::chrono::steady_clock::time_point Deadline_Of(std::optional<Time_Span> timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (!timeout) return Clock::time_point::max();
  // Compared by subtraction, since now + *timeout could overflow.
  if (*timeout > Clock::time_point::max() - now) return Clock::time_point::max();
  return now + *timeout;
}

}  // namespace

Call_Status Rendezvous::Call(unsigned entry, const std::function<void()>& body, std::optional<Time_Span> timeout) {
  const bool timed = timeout.has_value();
  const auto deadline = Deadline_Of(timeout);
  // Others hold only a pointer to this slot, so Call must not return before the slot has left
  // queue_ and handoff_ and its body has finished.
  Call_Slot slot(entry, body);
  std::unique_lock lock(mutex_);
  if (ended_ || closing_) return Call_Status::TERMINATED;
  // Checked only while the body runs: a finished thread's id may be reused.
  if (std::this_thread::get_id() == body_thread_) throw errors::Use_Error("a task called one of its own entries");
  if (callee_waiting_ && handoff_ == nullptr && waiting_for_.Contains(entry)) {
    // The task already waits for this entry: the call is accepted now, as a
    // rendezvous with a waiting acceptor is, whatever the time-out.
    slot.state = Slot_State::ACCEPTED;
    handoff_ = &slot;
    // Cleared at once, so that a second caller arriving before the task wakes goes to the queue.
    callee_waiting_ = false;
  } else {
    queue_.push_back(&slot);
  }
  ++callers_inside_;
  callee_wake_.notify_all();
  // Runs with mutex_ held: a waker must not call back into this object.
  if (waker_) waker_();

  Call_Status status = Call_Status::SERVED;
  const auto not_queued = [&] { return slot.state != Slot_State::QUEUED; };
  // The time-out limits only the time in the queue; once accepted, the call is waited for to its
  // end. On expiry the slot is still QUEUED, so the find below succeeds.
  if (timed && !slot.changed.wait_until(lock, deadline, not_queued)) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), &slot));
    status = Call_Status::TIMED_OUT;
  } else {
    slot.changed.wait(lock, [&] { return slot.state == Slot_State::DONE || slot.state == Slot_State::TERMINATED; });
    if (slot.state == Slot_State::TERMINATED) status = Call_Status::TERMINATED;
  }
  // Notified before unlocking; after that Close may return and the object may go, so only the
  // local slot is used.
  if (--callers_inside_ == 0) callers_gone_.notify_all();
  lock.unlock();
  if (status == Call_Status::SERVED && slot.error) std::rethrow_exception(slot.error);
  return status;
}

std::optional<unsigned> Rendezvous::Accept(Entry_Mask open, std::optional<Time_Span> timeout) {
  const bool timed = timeout.has_value();
  const auto deadline = Deadline_Of(timeout);
  std::unique_lock lock(mutex_);
  Call_Slot* slot = nullptr;
  for (;;) {
    if (closing_) throw Shutdown{};
    if (handoff_ != nullptr) {
      std::swap(slot, handoff_);
      break;
    }
    // Takes the oldest call whose entry is open: with 2, 0, 1 queued and 0 and 1 open, 0 is taken
    // and 2 keeps its place.
    const auto found = std::find_if(queue_.begin(), queue_.end(), [&](Call_Slot* s) { return open.Contains(s->entry); });
    if (found != queue_.end()) {
      slot = *found;
      queue_.erase(found);
      slot->state = Slot_State::ACCEPTED;
      break;
    }
    // Comes after the look at handoff_ and the queue, so a zero time-out still accepts a call that
    // is already there.
    if (timed && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    callee_waiting_ = true;
    waiting_for_ = open;
    if (timed)
      callee_wake_.wait_until(lock, deadline);
    else
      callee_wake_.wait(lock);
    callee_waiting_ = false;
  }
  // The body runs unlocked, so other threads can queue calls meanwhile.
  lock.unlock();

  std::exception_ptr error;
  bool shutdown = false;
  try {
    (*slot->body)();
  } catch (const Shutdown&) {
    // Both sides learn of it: the caller gets TERMINATED, and Shutdown is thrown again below to
    // unwind the task.
    shutdown = true;
  } catch (...) {
    error = std::current_exception();
  }
  // Copied while the slot surely exists; its caller may destroy it once the state is set.
  const unsigned entry = slot->entry;
  lock.lock();
  slot->error = error;
  Set_State(*slot, shutdown ? Slot_State::TERMINATED : Slot_State::DONE);
  if (shutdown) throw Shutdown{};
  return entry;
}

void Rendezvous::Delay(Time_Span span) {
  const auto deadline = std::chrono::steady_clock::now() + span;
  std::unique_lock lock(mutex_);
  // Calls also notify callee_wake_, but the predicate looks only at closing_, so they do not cut
  // the delay short.
  if (callee_wake_.wait_until(lock, deadline, [&] { return closing_; })) throw Shutdown{};
}

int Rendezvous::Queued(unsigned entry) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(queue_.begin(), queue_.end(), [&](const Call_Slot* slot) { return slot->entry == entry; }));
}

bool Rendezvous::Is_Terminated() const {
  std::lock_guard lock(mutex_);
  return ended_ || closing_;
}

std::exception_ptr Rendezvous::Body_Error() const {
  std::lock_guard lock(mutex_);
  return body_error_;
}

}  // namespace vx::task
