/*
 * Runs a clock thread that draws on request and a deamon thread that makes such requests on a
 * period. Both serve their entries in a loop on their own thread. Pause and Resume change the
 * clock's state in a rendezvous, then tell the deamon to sleep or run to match.
 */
#include "modes/devel/devel_clock.hpp"

#include <exception>

namespace vx::center {

Deamon::Deamon(std::chrono::milliseconds period, std::chrono::milliseconds limit,
               std::function<task::Call_Status(task::Time_Span)> refresh)
    : period_(period), limit_(limit), refresh_(std::move(refresh)) {
  task_.Start([this] { Body(); });
}

void Deamon::Body() {
  for (;;) {
    // A paused deamon passes no timeout and waits for an entry. While it runs, a period that ends
    // without a call returns nothing, and that is the signal to refresh.
    const auto served =
        task_.Accept({Entry::Halt, Entry::Run}, running_ ? std::optional<task::Time_Span>(period_) : std::nullopt);
    if (served == Entry::Halt) return;
    if (!served) refresh_(limit_);
  }
}

Clocking::Clocking(std::function<void(bool&)> draw, Clock_Settings settings) : draw_(std::move(draw)) {
  task_.Start([this] { Body(); });
  deamon_ = std::make_unique<Deamon>(settings.Deamon_Period, settings.Refresh_Limit,
                                     [this](task::Time_Span limit) { return Refresh(limit); });
}

Clocking::~Clocking() {
  // The deamon calls the clock: it ends first.
  deamon_->Halt();
  deamon_.reset();
  task_.Close();
}

task::Call_Status Clocking::Halt() {
  return task_.Call(Entry::Halt, [this] {
    done_ = true;
    deamon_->Halt();
  });
}

task::Call_Status Clocking::Refresh(std::optional<task::Time_Span> limit) {
  return task_.Call(
      Entry::Refresh,
      [this] {
        // The call is still accepted, so the caller is released at once without a drawing.
        if (!woken_ || paused_.load()) return;
        try {
          draw_(blink_);
        } catch (const std::exception&) {
          // A clock that cannot draw this time draws at the next refresh.
        }
      },
      limit);
}

task::Call_Status Clocking::Pause() {
  const task::Call_Status status = task_.Call(Entry::Pause, [this] {
    if (woken_) paused_.store(true);
  });
  Pace_Deamon();
  return status;
}

task::Call_Status Clocking::Resume() {
  const task::Call_Status status = task_.Call(Entry::Resume, [this] {
    // Testing woken_ before setting it makes the first Resume leave paused_ true; the second
    // clears it.
    if (woken_) paused_.store(false);
    woken_ = true;
  });
  Pace_Deamon();
  return status;
}

void Clocking::Pace_Deamon() { deamon_->Run(!paused_.load()); }

void Clocking::Body() {
  const task::Entry_Set<Entry> all{Entry::Halt, Entry::Refresh, Entry::Pause, Entry::Resume};
  while (!done_) task_.Accept(all);
}

}  // namespace vx::center
