#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "core/arrays.hpp"
#include "core/strings.hpp"
#include "core/task.hpp"

// The base of the center's class chain: an object with a thread of its own,
// and an object whose thread keeps a queue of received texts.
namespace vx::client {

class Client_Record {
 public:
  Client_Record();
  virtual ~Client_Record() = default;
  Client_Record(const Client_Record&) = delete;
  Client_Record& operator=(const Client_Record&) = delete;

  // The configuration may later keep line and column counts here.
  std::uint64_t Spare_1 = 1;

 private:
  enum class Proc_Entry : std::uint8_t {};
  // Started at creation; does nothing and ends at once.
  task::Task<Proc_Entry> proc;

 public:
  std::uint64_t Spare_2 = 0;
};

// Holds the last Queue_Slots texts received, oldest first, and hands them
// out one by one; the text last handed out stays current until taken.
class Textual_Thread {
 public:
  static constexpr int Queue_Slots = 12;

  // Out receives the thread's " OS ..." messages.
  explicit Textual_Thread(std::ostream& out = std::cout);

  // Queues a copy of Text; when full, the oldest text is dropped.
  task::Call_Status Receive_Text(const std::string& text);
  // A copy of the current text, which is then dropped; absent when none.
  task::Call_Status Take_Current(strings::Text_Access& text);
  // The oldest queued text; its copy becomes current. Accepted only while
  // the queue is not empty.
  task::Call_Status Take_Next(strings::Text_Access& text, std::optional<task::Time_Span> timeout = std::nullopt);
  // Ends the thread.
  task::Call_Status Stop();

 private:
  enum class Entry : std::uint8_t { Receive_Text, Take_Current, Take_Next, Stop };
  void Body();

  std::ostream& out_;
  arrays::Array<strings::Text_Access> queue_{1, Queue_Slots};
  int count_ = 0;
  strings::Text_Access current_;  // absent when no text is current
  task::Task<Entry> task_;
};

// Made by nothing in the system; its thread's entries have no caller.
class Textual_Interface_Record {
 public:
  explicit Textual_Interface_Record(std::ostream& out = std::cout) : textual_thread(out) {}
  Textual_Thread textual_thread;
};

}  // namespace vx::client
