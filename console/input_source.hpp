#pragma once

#include <chrono>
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
  // The next character if one comes within Limit; empty otherwise.
  virtual std::optional<char16_t> Read_For(std::chrono::milliseconds limit);

  // What the program's readers call: the character a reader looked at and
  // gave back comes first, so the next reader, whichever it is, gets it.
  std::optional<char16_t> Take(bool wait);
  std::optional<char16_t> Take_For(std::chrono::milliseconds limit);
  // The keyboard reader's read: it waits for the next character and comes
  // back empty when Wake is called meanwhile. A wake with no read waiting
  // is kept for the next one, so none is lost between a look and the read.
  std::optional<char16_t> Take_Until_Woken();
  // Any thread; it never blocks.
  virtual void Wake() {}
  void Give_Back(char16_t c);

  // Whether characters are there already, typed ahead of the reader (a
  // paste): a hint, read on any thread, that lets a drawing be left to the
  // last of them.
  bool Waiting();

 protected:
  // Whether the source itself holds unread characters; any thread.
  virtual bool Unread() { return false; }
  // A waiting read that Wake ends; a source that cannot be woken just waits.
  virtual std::optional<char16_t> Read_Until_Woken() { return Read(true); }

 private:
  std::mutex given_back_mutex_;
  std::optional<char16_t> given_back_;
};

// A file descriptor read byte by byte as UTF-8; characters above U+FFFF come
// as two surrogates, malformed bytes as U+FFFD. A read without waiting never
// waits for the rest of a character either: the bytes so far are kept and
// the character completes when the rest arrives, or is dropped when it has
// not come within Completion_Time of its first byte.
class Fd_Source : public Input_Source {
 public:
  static constexpr std::chrono::milliseconds Default_Completion_Time{100};

  explicit Fd_Source(int fd, std::chrono::milliseconds completion_time = Default_Completion_Time)
      : fd_(fd), completion_time_(completion_time) {}
  std::optional<char16_t> Read(bool wait) override;
  std::optional<char16_t> Read_For(std::chrono::milliseconds limit) override;
  // Wake_Reader: every Fd_Source shares the one wake pipe.
  void Wake() override;

 protected:
  std::optional<char16_t> Read_Until_Woken() override;
  // Bytes waiting in the descriptor (the kernel's count; the reader's own
  // part of a character is left out: it is the reader's alone).
  bool Unread() override;

 private:
  // Woken: a waiting read also ends, empty, at Wake_Reader.
  std::optional<char16_t> Read_Char(bool wait, bool woken);
  std::optional<unsigned char> Read_Byte(bool wait, bool woken = false);
  // A byte that comes before the deadline of the partial character, waiting
  // for it only when Wait; empty otherwise.
  std::optional<unsigned char> Read_Continuation(bool wait);
  std::optional<char16_t> Complete(bool wait, bool woken = false);

  int fd_;
  std::chrono::milliseconds completion_time_;
  std::optional<char16_t> pending_;         // trail surrogate of the last character
  std::optional<unsigned char> next_byte_;  // read past a cut-off character, not yet decoded
  // The character being read: its bits so far, the bytes still to come,
  // the least value it may have, and when its first byte came.
  char32_t partial_ = 0;
  int more_ = 0;
  char32_t least_ = 0;
  std::chrono::steady_clock::time_point deadline_;
};

// A fixed text (tests): once it is used up, nothing is waiting, and a
// waiting read meets the end of the input.
class Text_Source : public Input_Source {
 public:
  explicit Text_Source(std::u16string text) : text_(std::move(text)) {}
  std::optional<char16_t> Read(bool wait) override;
  // A fixed text never grows: no wait.
  std::optional<char16_t> Read_For(std::chrono::milliseconds) override { return Read(false); }
  std::size_t Remaining() const;

 protected:
  bool Unread() override { return Remaining() > 0; }

 private:
  mutable std::mutex mutex_;
  std::u16string text_;
  std::size_t next_ = 0;
};

// Ends the keyboard for good, as an orderly halt needs: from now on every
// read of an Fd_Source, waiting or not, raises End_Error. Only a flag and a
// write to a pipe, so that a signal handler may call it.
void Interrupt_Input(int signal_number);
// Wakes the keyboard reader blocked in Take_Until_Woken of an Fd_Source (a
// redraw is due, a call waits for it). Only a write to a pipe, so that a
// signal handler may call it.
void Wake_Reader();
// The signal given to Interrupt_Input; 0 while the input was not interrupted.
int Input_Interrupt();
// Makes the pipes Interrupt_Input and Wake_Reader write to; called before a
// handler or a waker may need them.
void Prepare_Input_Interrupt();

// Count bytes waiting in Fd were typed while the terminal still edited
// lines: the first Count bytes read from it are those, and a NUL among them
// is the end of input the terminal stored for a Ctrl+D, read as Ctrl+D.
void Typed_While_Editing_Lines(int fd, int count);

// Set_Input returns the source it replaces; a null source restores standard input.
std::shared_ptr<Input_Source> Set_Input(std::shared_ptr<Input_Source> source);
std::shared_ptr<Input_Source> Current_Input();
// Whether the current input has characters typed ahead of its reader.
bool Keys_Waiting();

// The current input as an 8-bit (Latin-1) stream for line prompts and menus.
// It reads one line at a time, edited here (DEL, Ctrl+U; keys sent as
// sequences dropped; Ctrl+D on an empty line ends the input), so lines read
// here and keys read through Current_Input never steal bytes from each other
// the way stdio's read-ahead would.
std::istream& Console_Stream();
// Whether Console_Stream echoes what is typed: on while a terminal in key
// mode serves line prompts (Terminal_Session::Line_Mode).
void Set_Line_Echo(bool echo);

}  // namespace vx::console
