/*
 * Checks how keyboard characters are grouped into whole keys, by Sequence_Scanner alone and by
 * Read_Key on an Input_Source. Image turns a key into a short text, so a run of keys compares as
 * one string. Scan feeds the scanner without any waiting, and its result is the expected text when
 * Split_Pipe delivers the same bytes in two parts. Read_All collects keys until the source reports
 * its end.
 */
#include "console/key_sequence.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include <string>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace {

using vx::console::Key_Sequence;
using vx::console::Read_Key;
using vx::console::Sequence_Kind;
using vx::console::Sequence_Scanner;

// Sequence kinds get their own form in angle brackets, so a wrong kind shows even when the
// character is right.
std::string Image(const Key_Sequence& key) {
  const std::string c = vx::text::To_Utf8(std::u16string(1, key.C));
  switch (key.Kind) {
    case Sequence_Kind::CHARACTER:
      return c;
    case Sequence_Kind::ESCAPE:
      // A C of 0 stands for an ESC with nothing joined to it.
      return key.C == 0 ? "<ESC>" : "<ESC " + c + ">";
    case Sequence_Kind::CSI:
      return "<CSI " + vx::text::To_Utf8(key.Parameters) + " " + c + ">";
    case Sequence_Kind::SS3:
      return "<SS3 " + c + ">";
    case Sequence_Kind::CONSOLE_FUNCTION:
      return "<F " + c + ">";
    case Sequence_Kind::BROKEN:
      return "<broken " + c + ">";
  }
  return "?";
}

// One character can yield several keys: the newline in ESC [ 1 2 newline gives the broken sequence
// and then itself. The dots at the end mean that the scanner still waits for more.
std::string Scan(std::u16string_view input) {
  Sequence_Scanner scanner;
  std::string out;
  for (const char16_t c : input)
    for (const Key_Sequence& key : scanner.Feed(c)) out += Image(key);
  if (scanner.In_Sequence()) out += "...";
  return out;
}

TEST(Key_Sequence, ScannerReadsEachSequenceWhole) {
  // ESC ESC is a key of its own, so ESC ESC ESC x makes two keys and not four. An empty parameter
  // part leaves two blanks, as in <CSI  A>.
  const struct {
    const char16_t* input;
    const char* keys;
  } cases[] = {
      {u"ab", "ab"},
      {u"\x1b[A\x1b[1;5D\x1b[200~", "<CSI  A><CSI 1;5 D><CSI 200 ~>"},
      {u"\x1bOH\x1bOP", "<SS3 H><SS3 P>"},
      {u"\x1b[[A", "<F A>"},
      {u"\x1b\x1b\x1bx\x1b\t", "<ESC \x1b><ESC x><ESC \t>"},
      {u"\x1b[3$", "<CSI 3 $>"},
      // Cut short: dropped, and what cut it read afresh.
      {u"\x1b[1\x1b[B", "<broken [><CSI  B>"},
      {u"\x1b[12\n", "<broken [>\n"},
      {u"\x1bO\x1b", "<broken O>..."},
      {u"\x1b[", "..."},
      {u"\x1b", "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.input), c.keys) << vx::text::To_Utf8(c.input);
}

// The keyboard as a pipe whose second write comes only once the first one is
// read to its end: a sequence split between two reads.
class Split_Pipe : public vx::console::Input_Source {
 public:
  Split_Pipe(const std::string& first, std::string rest) : first_size_(first.size()), rest_(std::move(rest)) {
    EXPECT_EQ(::pipe(fds_), 0);
    Write(first);
    // The source can be made only once the pipe has given its descriptor, hence the optional.
    keyboard_.emplace(fds_[0]);
  }
  ~Split_Pipe() override {
    for (const int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  std::optional<char16_t> Read(bool wait) override {
    Second_Write();
    return Count(keyboard_->Read(wait));
  }
  std::optional<char16_t> Read_For(std::chrono::milliseconds limit) override {
    Second_Write();
    return Count(keyboard_->Read_For(limit));
  }

 private:
  void Write(const std::string& bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Second_Write() {
    // read_ counts characters and first_size_ counts bytes, so the two agree only for ASCII input.
    // The second test keeps the rest from being written twice.
    if (read_ < first_size_ || fds_[1] < 0) return;
    Write(rest_);
    ::close(fds_[1]);
    // Closing the write end lets the reader meet the end of input after the rest; -1 keeps the
    // destructor from closing it again.
    fds_[1] = -1;
  }
  std::optional<char16_t> Count(std::optional<char16_t> c) {
    // A read that gave nothing must not count, or the rest would be written too early.
    if (c) ++read_;
    return c;
  }
  int fds_[2] = {-1, -1};
  std::size_t first_size_;
  std::string rest_;
  std::size_t read_ = 0;
  std::optional<vx::console::Fd_Source> keyboard_;
};

// End_Error is the normal way out of the loop, so the source must come to an end.
std::string Read_All(vx::console::Input_Source& input,
                     std::chrono::milliseconds escape_wait = std::chrono::milliseconds(1)) {
  std::string out;
  try {
    for (;;) out += Image(Read_Key(input, escape_wait));
  } catch (const vx::errors::End_Error&) {
  }
  return out;
}

TEST(Key_Sequence, ASequenceInTwoReadsIsTheSameKey) {
  const std::string sequences[] = {"\x1b[A", "\x1b[1;5D", "\x1bOH", "\x1b[[B", "\x1b[24~", "\x1b\x1b"};
  for (const std::string& sequence : sequences) {
    const std::string whole = Scan(vx::text::Widen(sequence));
    // The cut runs from 1 to size - 1, so neither part is empty. The added z shows that the key
    // neither swallows what follows nor leaves characters behind, and the ten-second wait keeps a
    // slow machine from splitting the key.
    for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
      Split_Pipe input(sequence.substr(0, cut), sequence.substr(cut) + "z");
      EXPECT_EQ(Read_All(input, std::chrono::seconds(10)), whole + "z") << sequence << " cut at " << cut;
    }
  }
}

TEST(Key_Sequence, ALoneEscapeAndAnUnfinishedSequence) {
  vx::console::Text_Source lone(u"a\x1b");
  EXPECT_EQ(Read_All(lone), "a<ESC>");
  // A key typed after ESC is no part of it: it stays for the next read.
  vx::console::Text_Source typed_after(u"\x1b" u"ab\x1b\x1b\x1b\t");
  // Read_Key differs from the bare scanner here: Scan joins ESC and x into one key, while ESC and
  // a come out as two. ESC ESC and ESC tab stay joined.
  EXPECT_EQ(Read_All(typed_after), "<ESC>ab<ESC \x1b><ESC \t>");
  // The rest of ESC [ 1 never comes: nothing of it is typed.
  vx::console::Text_Source cut(u"\x1b[1");
  EXPECT_EQ(Read_All(cut), "");
}

}  // namespace
