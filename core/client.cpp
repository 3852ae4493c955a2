/*
 * Serves a small text queue from a thread: each public method of Textual_Thread hands an action to
 * task_.Call, and Body accepts one entry per turn until Stop. Take_Next passes a queued text to
 * the caller and leaves a copy in current_ for Take_Current.
 */
#include "core/client.hpp"

#include "core/text.hpp"

namespace vx::client {

Client_Record::Client_Record() {
  proc.Start([] {});
}

Textual_Thread::Textual_Thread(std::ostream& out) : out_(out) {
  task_.Start([this] { Body(); });
}

void Textual_Thread::Body() {
  out_ << " OS Starting... \n\n" << std::flush;
  for (;;) {
    task::Entry_Set<Entry> open{Entry::Receive_Text, Entry::Take_Current, Entry::Stop};
    // Evaluated anew each turn, because the action of Take_Next dereferences the text from slot 1
    // and needs count_ above 0.
    open.Add(Entry::Take_Next, count_ > 0);
    if (task_.Accept(open) == Entry::Stop) return;
  }
}

task::Call_Status Textual_Thread::Receive_Text(const std::string& text) {
  return task_.Call(Entry::Receive_Text, [&] {
    out_ << " OS Receive text from : " << text::Latin1_To_Utf8(text) << std::flush;
    if (count_ == Queue_Slots) {
      // Used slots are 1 .. count_, oldest first. At 12, slots 2 to 12 move down and slot 12 takes
      // the new text.
      for (int i = 1; i < Queue_Slots; ++i) queue_[i] = std::move(queue_[i + 1]);
    } else {
      ++count_;
    }
    queue_[count_] = strings::New_Text(text);
  });
}

task::Call_Status Textual_Thread::Take_Current(strings::Text_Access& text) {
  return task_.Call(Entry::Take_Current, [&] {
    // The current text is no one else's: it is handed over, not copied, and
    // the moved-from reference is empty.
    text = std::move(current_);
  });
}

task::Call_Status Textual_Thread::Take_Next(strings::Text_Access& text, std::optional<task::Time_Span> timeout) {
  return task_.Call(
      Entry::Take_Next,
      [&] {
        text = std::move(queue_[1]);
        // With three texts, slots 2 and 3 move to 1 and 2, and slot 3 is cleared.
        for (int i = 1; i < count_; ++i) queue_[i] = std::move(queue_[i + 1]);
        queue_[count_].reset();
        --count_;
        current_ = strings::New_Text(*text);
      },
      timeout);
}

task::Call_Status Textual_Thread::Stop() {
  return task_.Call(Entry::Stop, [&] { out_ << " OS Stopping... " << std::flush; });
}

}  // namespace vx::client
