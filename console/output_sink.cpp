/*
 * Collects terminal output into frames and passes each to the current sink in one Write call,
 * under one mutex, so frames from different threads do not mix. While a thread has an Output_Batch
 * open, its frames gather in a thread-local buffer instead, and the outermost batch writes them
 * together on Flush or at its end. The sink can be exchanged at run time under the same mutex.
 */
#include "console/output_sink.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::console {

namespace {

std::mutex& Output_Mutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers hold Output_Mutex while they use the slot.
std::shared_ptr<Output_Sink>& Sink_Slot() {
  static std::shared_ptr<Output_Sink> sink = std::make_shared<Fd_Sink>(STDOUT_FILENO);
  return sink;
}

// One reusable buffer per thread; a frame built while another is open on the
// same thread gets a buffer of its own.
thread_local std::string frame_buffer;
thread_local bool frame_buffer_busy = false;

// The bytes of the thread's open batch.
thread_local std::string batch_bytes;
thread_local bool batch_open = false;

}  // namespace

// A write may take only part of the bytes: if 4 of 10 go out, the loop goes on with the other 6.
// Once the terminal or pipe is gone, this and later output is dropped silently instead of raising
// an error.
void Fd_Sink::Write(std::string_view bytes) {
  while (!bytes.empty() && !gone_.load()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EIO || errno == EPIPE || errno == ENXIO) {
        gone_.store(true);
        return;
      }
      // A non-blocking descriptor is full: wait until it has room, without spinning.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      throw errors::Io_Error(errors::System_Message("console write", errno), errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Capture_Sink::Write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  bytes_.append(bytes);
  ++writes_;
}

// Empties the captured text but leaves the count of writes running.
std::string Capture_Sink::Take() {
  std::lock_guard lock(mutex_);
  std::string taken;
  taken.swap(bytes_);
  return taken;
}

std::size_t Capture_Sink::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::shared_ptr<Output_Sink> Set_Sink(std::shared_ptr<Output_Sink> sink) {
  if (!sink) sink = std::make_shared<Fd_Sink>(STDOUT_FILENO);
  std::lock_guard lock(Output_Mutex());
  // After the swap the parameter holds the old sink, which goes back to the caller.
  Sink_Slot().swap(sink);
  return sink;
}

std::shared_ptr<Output_Sink> Current_Sink() {
  std::lock_guard lock(Output_Mutex());
  return Sink_Slot();
}

Frame::Frame() {
  // The shared buffer is cleared at the start of a frame, not freed at its end, so its capacity
  // serves the next one.
  if (frame_buffer_busy) {
    own_.emplace();
    buffer_ = &*own_;
  } else {
    frame_buffer_busy = true;
    buffer_ = &frame_buffer;
  }
  buffer_->clear();
}

Frame::~Frame() {
  // A nested frame has its own buffer and must not release the one the outer frame still uses.
  if (!own_) frame_buffer_busy = false;
}

Frame& Frame::Wide(std::u16string_view text) {
  text::Append_Utf8(*buffer_, text);
  return *this;
}

Frame& Frame::Latin1(std::string_view text) {
  text::Append_Latin1_As_Utf8(*buffer_, text);
  return *this;
}

Frame& Frame::Number(long value) {
  // Room enough for a 64-bit value, at most 20 characters with its sign.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  buffer_->append(digits, result.ptr);
  return *this;
}

Output_Batch::Output_Batch(std::function<std::string(std::string_view)> filter) : Output_Batch() {
  // The filter of a nested batch is ignored; its bytes pass through the outermost batch's filter.
  if (outer_) filter_ = std::move(filter);
}

Output_Batch::Output_Batch() : outer_(!batch_open) {
  if (outer_) {
    batch_open = true;
    batch_bytes.clear();
  }
}

Output_Batch::~Output_Batch() {
  if (!outer_) return;
  // An exception must not leave a destructor, so output that fails here is lost.
  try {
    Flush();
  } catch (...) {
    batch_bytes.clear();
  }
  batch_open = false;
}

void Output_Batch::Flush() {
  if (!outer_ || batch_bytes.empty()) return;
  std::string bytes;
  // Taken out before filter and write, so that bytes whose write throws are not sent again by a
  // later Flush.
  bytes.swap(batch_bytes);
  // The filter gets the whole batch at once and runs before the mutex is taken; an empty result
  // writes nothing.
  if (filter_) {
    const std::string filtered = filter_(bytes);
    if (!filtered.empty()) {
      std::lock_guard lock(Output_Mutex());
      Sink_Slot()->Write(filtered);
    }
  } else {
    std::lock_guard lock(Output_Mutex());
    Sink_Slot()->Write(bytes);
  }
  // The buffer's room is kept for the next batch.
  bytes.clear();
  batch_bytes.swap(bytes);
}

void Output_Batch::Drop() {
  // Discards everything gathered since the last Flush, nested batches included; in a nested batch
  // it does nothing.
  if (outer_) batch_bytes.clear();
}

void Frame::Send() {
  if (batch_open) {
    batch_bytes.append(*buffer_);
    return;
  }
  std::lock_guard lock(Output_Mutex());
  Sink_Slot()->Write(*buffer_);
}

// Goes straight to the given sink, past any open batch.
void Frame::Send(Output_Sink& sink) {
  std::lock_guard lock(Output_Mutex());
  sink.Write(*buffer_);
}

}  // namespace vx::console
