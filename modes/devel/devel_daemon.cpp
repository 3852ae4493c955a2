/*
 * Runs a task that fetches the path and draws it, between the calls it accepts. Refresh does the
 * work inside its call; the call of Nudge is empty, and the loop in Body does the work after it.
 */
#include "modes/devel/devel_daemon.hpp"

#include <exception>

namespace vx::center {

Goal_Path_Deamon::Goal_Path_Deamon(std::function<bool(task::Time_Span)> poll, std::function<void()> draw,
                                   Goal_Deamon_Settings settings)
    : poll_(std::move(poll)), draw_(std::move(draw)), settings_(settings) {
  task_.Start([this] { Body(); });
}

void Goal_Path_Deamon::Poll_And_Draw(std::chrono::milliseconds limit) noexcept {
  try {
    if (poll_ && poll_(limit) && draw_) draw_();
  } catch (const std::exception&) {
    // The view stays as it was until the next fetch.
  }
}

task::Call_Status Goal_Path_Deamon::Refresh(std::optional<task::Time_Span> limit) {
  return task_.Call(Entry::Refresh, [this] { Poll_And_Draw(settings_.Request_Limit); }, limit);
}

void Goal_Path_Deamon::Body() {
  const task::Entry_Set<Entry> all{Entry::Halt, Entry::Pause, Entry::Refresh, Entry::Resume, Entry::Nudge};
  while (!done_) {
    // The period limits a single wait, so each call served starts it anew; an empty result means
    // that it ran out.
    const auto served =
        task_.Accept(all, running_ ? std::optional<task::Time_Span>(settings_.Period) : std::nullopt);
    if (!served) Poll_And_Draw(settings_.Periodic_Limit);
    if (served == Entry::Nudge && !done_) Poll_And_Draw(settings_.Request_Limit);
  }
}

}  // namespace vx::center
