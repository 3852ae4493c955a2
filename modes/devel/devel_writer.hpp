#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/strings.hpp"
#include "core/task.hpp"

// The devel editor's write-through saves, off the key's path: one writer per
// document that always writes the newest lines, one write at a time. A key
// only tells the writer that the lines changed; the writer copies them when
// its next write starts, so no key copies the document, and changes made
// while a write is in flight cost one more write, not one per key. Every
// write replaces the file whole.
namespace vx::center {

// Writes Lines to the file Path designates; raises what the atomic writer
// raises. The default follows Path's symbolic links (Link_Target) and writes
// through Save_Lines.
using Save_Function = std::function<void(const std::filesystem::path&, const strings::Wide_String_Set&)>;

// The document as a write takes it: the file, the lines, the revision they are.
struct Document_Copy {
  std::filesystem::path Path;
  std::shared_ptr<const strings::Wide_String_Set> Lines;
  std::uint64_t Revision = 0;
};
// Called on the writer's thread when a write starts; it takes the lines under
// the lock their owner edits them under, so a copy is never torn.
using Copy_Function = std::function<Document_Copy()>;

// What the last write of a writer did.
struct Save_Outcome {
  std::uint64_t Revision = 0;
  // "Save document : document not saved (...)." when it failed.
  std::optional<std::u16string> Failure;
  // The system's reason for the failure ("File too large"); empty when none is known.
  std::u16string Reason;
};

class Document_Writer {
 public:
  enum class Entry : std::uint8_t { Wake, Drain };
  explicit Document_Writer(Save_Function save = {});
  Document_Writer(const Document_Writer&) = delete;
  Document_Writer& operator=(const Document_Writer&) = delete;
  // Writes what is still pending before the thread ends.
  ~Document_Writer();

  // The document changed: the next write (after the one in flight, if any)
  // writes what Copy gives then. Returns at once; never waits for a write in
  // flight. Called by one thread.
  void Submit(Copy_Function copy);
  // The same with the lines copied already (the whole document as of Revision).
  void Submit(std::filesystem::path path, std::shared_ptr<const strings::Wide_String_Set> lines,
              std::uint64_t revision);
  // Waits until every line handed over is written (or failed) and returns
  // the last outcome. Called by the thread that submits.
  Save_Outcome Drain();

  // The revision the file holds, as far as this writer wrote it (0: none);
  // read on any thread.
  std::uint64_t Saved_Revision() const { return saved_.load(); }
  // Whether a write is in flight or waiting.
  bool Busy() const;
  // The outcome of the last write, without waiting.
  Save_Outcome Last() const;

 private:
  void Body();
  // Writes the pending jobs until none is left.
  void Write_Pending();

  const Save_Function save_;
  mutable std::mutex mutex_;
  Copy_Function pending_;       // under mutex_: empty when nothing waits
  bool busy_ = false;           // under mutex_: a wake is on its way or a write in flight
  Save_Outcome last_;           // under mutex_
  std::atomic<std::uint64_t> saved_{0};
  task::Task<Entry> task_;
};

}  // namespace vx::center
