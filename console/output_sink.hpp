#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The one way bytes reach the terminal. Every public output operation of the
// console layer composes its bytes in a Frame and hands them to the sink in a
// single write under one lock, so two threads never interleave inside an
// escape sequence. Tests swap the sink to capture bytes or feed an emulator.
namespace vx::console {

class Output_Sink {
 public:
  virtual ~Output_Sink() = default;
  // Takes the whole of Bytes; called under the output lock.
  virtual void Write(std::string_view bytes) = 0;
};

// A file descriptor: one write(2) per call, resumed after short writes and
// EINTR; a failure raises vx::errors::Io_Error. A terminal or reader that is
// gone (EIO, EPIPE, ENXIO) is no failure: nobody is left to see the screen,
// so this write and every later one are dropped, and whatever was under way
// (the halt and its saves) goes on.
class Fd_Sink : public Output_Sink {
 public:
  explicit Fd_Sink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;
  int Fd() const { return fd_; }
  bool Gone() const { return gone_.load(); }

 private:
  int fd_;
  std::atomic<bool> gone_{false};
};

// Keeps every byte and counts the writes (tests).
class Capture_Sink : public Output_Sink {
 public:
  void Write(std::string_view bytes) override;
  // The bytes written since the last Take, which empties the capture.
  std::string Take();
  std::size_t Writes() const;

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
  std::size_t writes_ = 0;
};

// Drops the bytes, counting them and the writes (benchmarks).
class Null_Sink : public Output_Sink {
 public:
  void Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    ++writes_;
  }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Writes() const { return writes_; }

 private:
  std::size_t bytes_ = 0;
  std::size_t writes_ = 0;
};

// The default output of the program (standard output unless replaced).
// Set_Sink returns the sink it replaces; a null sink restores standard output.
std::shared_ptr<Output_Sink> Set_Sink(std::shared_ptr<Output_Sink> sink);
std::shared_ptr<Output_Sink> Current_Sink();

// While one lives, what its thread sends to the default output is gathered
// and written in one piece when it ends (or at Flush), so a whole redraw is
// one write. A batch opened while another is open on the thread joins it.
class Output_Batch {
 public:
  Output_Batch();
  // What is written is Filter of what was gathered (a screen diff, say); a
  // batch that joins another keeps that one's filter.
  explicit Output_Batch(std::function<std::string(std::string_view)> filter);
  Output_Batch(const Output_Batch&) = delete;
  Output_Batch& operator=(const Output_Batch&) = delete;
  // Writes what is left; a failing write is dropped here (Flush reports it).
  ~Output_Batch();
  // Writes what was gathered so far.
  void Flush();
  // Forgets what was gathered so far (work whose progress has no place on
  // the screen); a batch that joined another forgets nothing.
  void Drop();

 private:
  bool outer_;
  std::function<std::string(std::string_view)> filter_;
};

// Bytes of one public operation, sent in one piece by Send. The buffer is
// reused from call to call, so composing allocates nothing once warm.
class Frame {
 public:
  Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame();

  Frame& Bytes(std::string_view bytes) {
    buffer_->append(bytes);
    return *this;
  }
  Frame& Byte(char c) {
    buffer_->push_back(c);
    return *this;
  }
  // A wide text encoded as UTF-8; lone surrogates become U+FFFD.
  Frame& Wide(std::u16string_view text);
  Frame& Wide(char16_t c) { return Wide(std::u16string_view(&c, 1)); }
  // A Latin-1 text encoded as UTF-8.
  Frame& Latin1(std::string_view text);
  // Decimal digits, no sign, no blank, no leading zero.
  Frame& Number(long value);
  // ESC "[".
  Frame& Csi() { return Bytes("\x1b["); }

  std::string_view View() const { return *buffer_; }
  // To the default output (to the thread's open batch, if any).
  void Send();
  // To another sink, under the same lock.
  void Send(Output_Sink& sink);

 private:
  std::string* buffer_;
  std::optional<std::string> own_;  // used only by a frame composed inside another
};

}  // namespace vx::console
