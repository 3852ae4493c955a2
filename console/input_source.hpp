#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <istream>
#include <optional>
#include <string>

// Wide characters from the keyboard or from a file. The default input is
// standard input decoded from UTF-8; tests replace it with a scripted text.
namespace vx::console {

class Input_Source {
 public:
  virtual ~Input_Source() = default;
  // The next character; with Wait false, empty when none is waiting. The end
  // of the input raises vx::errors::End_Error.
  virtual std::optional<char16_t> Read(bool wait) = 0;
};

// A file descriptor read byte by byte as UTF-8; characters above U+FFFF come
// as two surrogates, malformed bytes as U+FFFD.
class Fd_Source : public Input_Source {
 public:
  explicit Fd_Source(int fd) : fd_(fd) {}
  std::optional<char16_t> Read(bool wait) override;

 private:
  std::optional<unsigned char> Read_Byte(bool wait);
  int fd_;
  std::optional<char16_t> pending_;       // trail surrogate of the last character
  std::optional<unsigned char> next_byte_;  // read past a cut-off character, not yet decoded
};

// A fixed text (tests): once it is used up, nothing is waiting, and a
// waiting read meets the end of the input.
class Text_Source : public Input_Source {
 public:
  explicit Text_Source(std::u16string text) : text_(std::move(text)) {}
  std::optional<char16_t> Read(bool wait) override;
  std::size_t Remaining() const;

 private:
  mutable std::mutex mutex_;
  std::u16string text_;
  std::size_t next_ = 0;
};

// Set_Input returns the source it replaces; a null source restores standard input.
std::shared_ptr<Input_Source> Set_Input(std::shared_ptr<Input_Source> source);
std::shared_ptr<Input_Source> Current_Input();

// The current input as an 8-bit (Latin-1) stream for line prompts and menus.
// It reads one character at a time, so lines read here and keys read through
// Current_Input never steal bytes from each other the way stdio's read-ahead would.
std::istream& Console_Stream();

}  // namespace vx::console
