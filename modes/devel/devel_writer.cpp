#include "modes/devel/devel_writer.hpp"

#include <system_error>

#include "center/line_buffers.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace vx::center {

namespace {

std::u16string Failure_Reason(const errors::Io_Error& error) {
  return text::Widen(std::error_code(error.Error_Number(), std::system_category()).message());
}

void Save_To_Link_Target(const std::filesystem::path& path, const strings::Wide_String_Set& lines) {
  Save_Lines(files::Link_Target(path), lines);
}

}  // namespace

Document_Writer::Document_Writer(Save_Function save) : save_(save ? std::move(save) : Save_To_Link_Target) {
  task_.Start([this] { Body(); });
}

Document_Writer::~Document_Writer() {
  try {
    Drain();
  } catch (const std::exception&) {
    // The thread is gone already: nothing is left to write.
  }
}

void Document_Writer::Submit(Copy_Function copy) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = std::move(copy);
    // A writer at work takes the newest lines when its write ends.
    if (busy_) return;
    busy_ = true;
  }
  // The thread waits in Accept (or is on its way there): taken at once.
  task_.Call(Entry::Wake, [] {});
}

void Document_Writer::Submit(std::filesystem::path path, std::shared_ptr<const strings::Wide_String_Set> lines,
                             std::uint64_t revision) {
  Submit([copy = Document_Copy{std::move(path), std::move(lines), revision}] { return copy; });
}

Save_Outcome Document_Writer::Drain() {
  Save_Outcome outcome;
  // Served only between writes, once the pending lines are written.
  task_.Call(Entry::Drain, [&] {
    const std::lock_guard lock(mutex_);
    outcome = last_;
  });
  return outcome;
}

bool Document_Writer::Busy() const {
  const std::lock_guard lock(mutex_);
  return busy_;
}

Save_Outcome Document_Writer::Last() const {
  const std::lock_guard lock(mutex_);
  return last_;
}

void Document_Writer::Body() {
  for (;;) {
    const auto served = task_.Accept({Entry::Wake, Entry::Drain});
    if (served == Entry::Wake) Write_Pending();
  }
}

void Document_Writer::Write_Pending() {
  for (;;) {
    Copy_Function take;
    {
      const std::lock_guard lock(mutex_);
      if (!pending_) {
        busy_ = false;
        return;
      }
      take = std::move(pending_);
      pending_ = nullptr;
    }
    Save_Outcome outcome;
    try {
      const Document_Copy copy = take();
      outcome.Revision = copy.Revision;
      // Lines written already (the copy of an earlier write was newer than its hand-over).
      if (copy.Revision != 0 && copy.Revision == saved_.load()) {
        const std::lock_guard lock(mutex_);
        last_ = std::move(outcome);
        continue;
      }
      save_(copy.Path, *copy.Lines);
    } catch (const errors::Io_Error& error) {
      outcome.Reason = Failure_Reason(error);
      outcome.Failure = u"Save document : document not saved (" + outcome.Reason + u").";
    } catch (const std::exception&) {
      outcome.Failure = u"Save document : document not saved.";
    }
    const std::lock_guard lock(mutex_);
    if (!outcome.Failure) saved_.store(outcome.Revision);
    last_ = std::move(outcome);
  }
}

}  // namespace vx::center
