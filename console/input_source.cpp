#include "console/input_source.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <streambuf>
#include <thread>
#include <utility>

#include "console/key_sequence.hpp"
#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "core/errors.hpp"

namespace vx::console {

namespace {

std::mutex& Input_Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Input_Source>& Input_Slot() {
  static std::shared_ptr<Input_Source> source = std::make_shared<Fd_Source>(STDIN_FILENO);
  return source;
}

// Lock-free, so a signal handler may store it.
std::atomic<int> interrupt_signal{0};
int wake_pipe[2] = {-1, -1};
// Wake_Reader's pipe: drained by the read it wakes, unlike the interrupt's.
int reader_pipe[2] = {-1, -1};

void Make_Wake_Pipe() {
  static const bool made = [] {
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    if (::pipe2(reader_pipe, O_CLOEXEC | O_NONBLOCK) != 0) reader_pipe[0] = reader_pipe[1] = -1;
    return true;
  }();
  (void)made;
}

std::atomic<int> line_edited_fd{-1};
std::atomic<int> line_edited_left{0};

constexpr unsigned char Control_D = 4;

// A byte typed before key mode: the terminal's stored end of input is the
// Ctrl+D it was.
unsigned char As_Typed(int fd, unsigned char byte) {
  if (fd != line_edited_fd.load() || line_edited_left.load() <= 0) return byte;
  line_edited_left.fetch_sub(1);
  return byte == 0 ? Control_D : byte;
}

void Drain_Reader_Pipe() {
  char bytes[64];
  while (::read(reader_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

void Throw_If_Interrupted() {
  if (interrupt_signal.load() != 0) throw errors::End_Error("end of input");
}

}  // namespace

void Prepare_Input_Interrupt() { Make_Wake_Pipe(); }

void Typed_While_Editing_Lines(int fd, int count) {
  line_edited_left.store(0);
  line_edited_fd.store(fd);
  line_edited_left.store(count > 0 ? count : 0);
}

void Interrupt_Input(int signal_number) {
  interrupt_signal.store(signal_number);
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    // Never read: it keeps every later wait awake.
    [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
  }
}

int Input_Interrupt() { return interrupt_signal.load(); }

void Wake_Reader() {
  if (reader_pipe[1] < 0) return;
  const char byte = 1;
  // A full pipe already wakes the reader.
  [[maybe_unused]] const ssize_t written = ::write(reader_pipe[1], &byte, 1);
}

std::optional<char16_t> Input_Source::Take_Until_Woken() {
  {
    const std::lock_guard lock(given_back_mutex_);
    if (given_back_) return std::exchange(given_back_, std::nullopt);
  }
  return Read_Until_Woken();
}

std::optional<char16_t> Input_Source::Take(bool wait) {
  {
    const std::lock_guard lock(given_back_mutex_);
    if (given_back_) return std::exchange(given_back_, std::nullopt);
  }
  return Read(wait);
}

std::optional<char16_t> Input_Source::Take_For(std::chrono::milliseconds limit) {
  {
    const std::lock_guard lock(given_back_mutex_);
    if (given_back_) return std::exchange(given_back_, std::nullopt);
  }
  return Read_For(limit);
}

void Input_Source::Give_Back(char16_t c) {
  const std::lock_guard lock(given_back_mutex_);
  given_back_ = c;
}

bool Input_Source::Waiting() {
  {
    const std::lock_guard lock(given_back_mutex_);
    if (given_back_) return true;
  }
  return Unread();
}

std::optional<char16_t> Input_Source::Read_For(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (std::optional<char16_t> c = Read(false)) return c;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::optional<char16_t> Fd_Source::Read_For(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (std::optional<char16_t> c = Read(false)) return c;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    // A partial character's own deadline may come first.
    pollfd ready{fd_, POLLIN, 0};
    const int n = ::poll(&ready, 1, static_cast<int>(more_ > 0 ? std::min<std::int64_t>(left.count(), 5) : left.count()));
    if (n < 0 && errno != EINTR) throw errors::Io_Error(errors::System_Message("console poll", errno), errno);
  }
}

void Fd_Source::Wake() { Wake_Reader(); }

std::optional<unsigned char> Fd_Source::Read_Byte(bool wait, bool woken) {
  Throw_If_Interrupted();
  if (next_byte_) {
    const unsigned char byte = *next_byte_;
    next_byte_.reset();
    return byte;
  }
  if (woken) Make_Wake_Pipe();
  for (;;) {
    // A waiting read wakes for an interrupt of the input as well, and the
    // keyboard reader's for Wake_Reader: it blocks here between keys.
    pollfd ready[3] = {{fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}, {woken ? reader_pipe[0] : -1, POLLIN, 0}};
    const int n = ::poll(ready, 3, wait ? -1 : 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw errors::Io_Error(errors::System_Message("console poll", errno), errno);
    Throw_If_Interrupted();
    if (n == 0) return std::nullopt;
    if ((ready[2].revents & POLLIN) != 0) {
      Drain_Reader_Pipe();
      if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return std::nullopt;
    }
    unsigned char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) return As_Typed(fd_, byte);
    if (got == 0) throw errors::End_Error("end of input");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait) return std::nullopt;
      continue;
    }
    throw errors::Io_Error(errors::System_Message("console read", errno), errno);
  }
}

std::optional<unsigned char> Fd_Source::Read_Continuation(bool wait) {
  if (next_byte_) return Read_Byte(false);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    const int timeout = wait ? static_cast<int>(std::max<std::int64_t>(left.count(), 0)) : 0;
    pollfd ready{fd_, POLLIN, 0};
    const int n = ::poll(&ready, 1, timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw errors::Io_Error(errors::System_Message("console poll", errno), errno);
    if (n == 0) return std::nullopt;
    return Read_Byte(false);
  }
}

// Takes the bytes of the partial character as they come; a character whose
// rest has not come by its deadline is dropped.
std::optional<char16_t> Fd_Source::Complete(bool wait, bool woken) {
  while (more_ > 0) {
    const std::optional<unsigned char> next = Read_Continuation(wait);
    if (!next) {
      if (std::chrono::steady_clock::now() >= deadline_) {
        more_ = 0;
        if (wait) return Read_Char(true, woken);
      }
      return std::nullopt;
    }
    if ((*next & 0xC0) != 0x80) {
      // A byte that cannot continue the character starts the next one.
      next_byte_ = *next;
      more_ = 0;
      return u'\uFFFD';
    }
    partial_ = (partial_ << 6) | (*next & 0x3F);
    --more_;
  }
  const char32_t c = partial_;
  if (c < least_ || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return u'\uFFFD';
  if (c < 0x10000) return static_cast<char16_t>(c);
  pending_ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}

bool Fd_Source::Unread() {
  // A descriptor that cannot tell (a closed one, /dev/null) has nothing waiting.
  int count = 0;
  return ::ioctl(fd_, FIONREAD, &count) == 0 && count > 0;
}

std::optional<char16_t> Fd_Source::Read(bool wait) { return Read_Char(wait, false); }

std::optional<char16_t> Fd_Source::Read_Until_Woken() { return Read_Char(true, true); }

std::optional<char16_t> Fd_Source::Read_Char(bool wait, bool woken) {
  if (pending_) {
    const char16_t c = *pending_;
    pending_.reset();
    return c;
  }
  if (more_ > 0) return Complete(wait, woken);
  const std::optional<unsigned char> first = Read_Byte(wait, woken);
  if (!first) return std::nullopt;
  const char32_t c = *first;
  if (c < 0x80) return static_cast<char16_t>(c);
  if ((c & 0xE0) == 0xC0) {
    more_ = 1;
    partial_ = c & 0x1F;
    least_ = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    more_ = 2;
    partial_ = c & 0x0F;
    least_ = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    more_ = 3;
    partial_ = c & 0x07;
    least_ = 0x10000;
  } else {
    return u'\uFFFD';
  }
  deadline_ = std::chrono::steady_clock::now() + completion_time_;
  return Complete(wait, woken);
}

std::optional<char16_t> Text_Source::Read(bool wait) {
  std::lock_guard lock(mutex_);
  if (next_ >= text_.size()) {
    if (!wait) return std::nullopt;
    throw errors::End_Error("end of input");
  }
  return text_[next_++];
}

std::size_t Text_Source::Remaining() const {
  std::lock_guard lock(mutex_);
  return text_.size() - next_;
}

std::shared_ptr<Input_Source> Set_Input(std::shared_ptr<Input_Source> source) {
  if (!source) source = std::make_shared<Fd_Source>(STDIN_FILENO);
  std::lock_guard lock(Input_Mutex());
  Input_Slot().swap(source);
  return source;
}

std::shared_ptr<Input_Source> Current_Input() {
  std::lock_guard lock(Input_Mutex());
  return Input_Slot();
}

bool Keys_Waiting() { return Current_Input()->Waiting(); }

namespace {

constexpr char16_t End_Of_Transmission = 4;
constexpr char16_t Erase_Line = 21;  // Ctrl+U
constexpr char16_t Back_Space = 8;
constexpr char16_t Delete = 127;

std::atomic<bool> line_echo{false};

// The next typed character of a line: the keys that come as sequences
// (arrows, function keys) are read whole and dropped, ESC too.
char16_t Next_Character() {
  for (;;) {
    const Key_Sequence key = Read_Key(*Current_Input());
    if (key.Kind == Sequence_Kind::CHARACTER) return key.C;
  }
}

void Echo(std::string_view bytes) {
  if (!line_echo.load()) return;
  Frame frame;
  frame.Bytes(bytes).Send();
}

// Lines edited here rather than by the terminal's own line mode: the
// terminal stays in key mode from start to end, so a key typed ahead of a
// prompt, Ctrl+D included, reaches that prompt as typed whoever reads it.
class Source_Buffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (next_ < line_.size()) return Serve();
    line_.clear();
    next_ = 0;
    if (!Read_Line()) return traits_type::eof();
    return Serve();
  }

 private:
  int_type Serve() {
    setg(line_.data(), line_.data() + next_, line_.data() + line_.size());
    next_ = line_.size();
    return traits_type::to_int_type(*gptr());
  }

  // False at the end of the input (Ctrl+D on an empty line).
  bool Read_Line() {
    std::u16string typed;
    for (;;) {
      char16_t c = 0;
      try {
        c = Next_Character();
      } catch (const errors::End_Error&) {
        if (typed.empty()) return false;
        break;
      }
      if (c == End_Of_Transmission) {
        if (typed.empty()) return false;
      } else if (c == u'\n' || c == u'\r') {
        Echo("\n");
        typed.push_back(u'\n');
        break;
      } else if (c == Delete || c == Back_Space) {
        if (!typed.empty()) {
          typed.pop_back();
          Echo("\b \b");
        }
      } else if (c == Erase_Line) {
        for (; !typed.empty(); typed.pop_back()) Echo("\b \b");
      } else if (c >= 32 || c == u'\t') {
        typed.push_back(c);
        Echo(text::To_Utf8(std::u16string(1, c)));
      }
    }
    // Characters beyond Latin-1 narrow to a blank, as every 8-bit text does.
    for (const char16_t c : typed) line_.push_back(c <= 0xFF ? static_cast<char>(c) : ' ');
    return true;
  }

  std::string line_;
  std::size_t next_ = 0;
};

}  // namespace

void Set_Line_Echo(bool echo) { line_echo.store(echo); }

std::istream& Console_Stream() {
  static Source_Buffer buffer;
  static std::istream stream(&buffer);
  return stream;
}

}  // namespace vx::console
