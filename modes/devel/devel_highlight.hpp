#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/strings.hpp"
#include "core/task.hpp"

// The coloured view of a source file, made by the external program
// `highlight` (ANSI escape output) and read back line by line.
namespace vx::center {

// Replaces the content of Lines by the highlighted lines of the file at Path
// (absolute), each with the colour sequences the highlighter put in, at most
// the set's capacity. The program gets its arguments as a vector, no shell,
// and writes into a private temporary file that is removed afterwards; what
// it prints on its own outputs is dropped. False, with Lines empty, when it
// is missing, fails or writes something that is not UTF-8: the caller then
// shows the plain lines.
bool Highlight_File(const std::filesystem::path& path, strings::Wide_String_Set& lines);

using Highlight_Function = std::function<bool(const std::filesystem::path&, strings::Wide_String_Set&)>;

// The lines one run colours: the document's lines First .. First +
// Lines.Last() - 1, the rows around the view, so that a run costs what the
// user sees and not the whole document. Name is the document's file name,
// by which the highlighter knows the language.
struct Highlight_Excerpt {
  std::filesystem::path Name;
  std::shared_ptr<const strings::Wide_String_Set> Lines;
  int First = 1;
};

// What one run of the highlighter made of an excerpt of the document as it
// held Revision: the coloured lines from line First, or none when the
// highlighter failed.
struct Highlighted {
  std::uint64_t Revision = 0;
  int First = 1;
  int Count = 0;  // the lines asked for
  std::shared_ptr<const strings::Wide_String_Set> Lines;
};

// The highlighter on a thread of its own, one run at a time, so that a long
// file never holds a key: the editor asks for a run once the keys pause and
// takes the result when it is there. The run colours a private copy of the
// excerpt, named as the document is, removed afterwards.
class Highlight_Worker {
 public:
  enum class Entry : std::uint8_t { Run, Wait };
  // Highlight_File when Highlight is empty.
  explicit Highlight_Worker(Highlight_Function highlight);
  Highlight_Worker(const Highlight_Worker&) = delete;
  Highlight_Worker& operator=(const Highlight_Worker&) = delete;

  // Starts a run on Excerpt, of the lines as of Revision; false (nothing
  // done) while another run is in flight. Called by one thread.
  bool Request(Highlight_Excerpt excerpt, std::uint64_t revision);
  bool Running() const { return running_.load(); }
  // Waits for the run in flight, if any.
  void Wait();
  // The result of the last run that ended, once.
  std::optional<Highlighted> Take();

 private:
  void Body();

  const Highlight_Function highlight_;
  Highlight_Excerpt excerpt_;  // the run asked for, set in the rendezvous
  std::uint64_t revision_ = 0;
  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  std::optional<Highlighted> done_;  // under mutex_
  task::Task<Entry> task_;
};

}  // namespace vx::center
