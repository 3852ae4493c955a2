#include "console/input_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <streambuf>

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

}  // namespace

std::optional<unsigned char> Fd_Source::Read_Byte(bool wait) {
  if (next_byte_) {
    const unsigned char byte = *next_byte_;
    next_byte_.reset();
    return byte;
  }
  for (;;) {
    if (!wait) {
      pollfd ready{fd_, POLLIN, 0};
      const int n = ::poll(&ready, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw errors::Io_Error(errors::System_Message("console poll", errno), errno);
      if (n == 0) return std::nullopt;
    }
    unsigned char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) throw errors::End_Error("end of input");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait) return std::nullopt;
      pollfd ready{fd_, POLLIN, -1};
      ::poll(&ready, 1, -1);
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
std::optional<char16_t> Fd_Source::Complete(bool wait) {
  while (more_ > 0) {
    const std::optional<unsigned char> next = Read_Continuation(wait);
    if (!next) {
      if (std::chrono::steady_clock::now() >= deadline_) {
        more_ = 0;
        if (wait) return Read(true);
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

std::optional<char16_t> Fd_Source::Read(bool wait) {
  if (pending_) {
    const char16_t c = *pending_;
    pending_.reset();
    return c;
  }
  if (more_ > 0) return Complete(wait);
  const std::optional<unsigned char> first = Read_Byte(wait);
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
  return Complete(wait);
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

namespace {

class Source_Buffer : public std::streambuf {
 protected:
  int_type underflow() override {
    std::optional<char16_t> c;
    try {
      c = Current_Input()->Read(true);
    } catch (const errors::End_Error&) {
      return traits_type::eof();
    }
    // Characters beyond Latin-1 narrow to a blank, as every 8-bit text does.
    current_ = (c && *c <= 0xFF) ? static_cast<char>(*c) : ' ';
    setg(&current_, &current_, &current_ + 1);
    return traits_type::to_int_type(current_);
  }

 private:
  char current_ = 0;
};

}  // namespace

std::istream& Console_Stream() {
  static Source_Buffer buffer;
  static std::istream stream(&buffer);
  return stream;
}

}  // namespace vx::console
