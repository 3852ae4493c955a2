#include "console/screen_diff.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen.hpp"

namespace vx::console {
namespace {

// Whatever is sent, the diff's bytes show the same screen as the raw ones.
class Screen_Diff_Test : public ::testing::Test {
 protected:
  std::string Send(std::string_view bytes) {
    raw_.Feed(bytes);
    std::string reduced = diff_.Reduce(bytes);
    reduced_.Feed(reduced);
    EXPECT_EQ(reduced_.Text(), raw_.Text()) << "after " << bytes;
    // The emulator keeps no saved cursor: there the diff's explicit move is right.
    if (bytes.find("\x1b[u") == std::string_view::npos) {
      EXPECT_EQ(reduced_.Cursor_Position(), raw_.Cursor_Position()) << "after " << bytes;
    }
    return reduced;
  }
  test::Screen raw_{6, 20};
  test::Screen reduced_{6, 20};
  Screen_Diff diff_{6, 20};
};

TEST_F(Screen_Diff_Test, Sends_Only_The_Cells_That_Change) {
  Send("\x1b[2J\x1b[01;36m\x1b[2;3Hhello world");
  EXPECT_EQ(Send("\x1b[01;36m\x1b[2;3Hhello there"), "\x1b[2;9Hthere");
  EXPECT_EQ(Send("\x1b[01;36m\x1b[2;3Hhello there"), "");
  // A blank in any colour is the same blank.
  EXPECT_EQ(Send("\x1b[01;31m\x1b[4;1H     \x1b[2;1H"), "\x1b[01;31m\x1b[2;1H");
  EXPECT_EQ(Send("\x1b[01;32m\x1b[2;3Hh"), "\x1b[2;3H\x1b[01;32mh");
}

TEST_F(Screen_Diff_Test, Keeps_The_Bell_And_The_Saved_Cursor) {
  Send("\x1b[2J\x1b[5;5H");
  EXPECT_EQ(Send("\x1b[s\x1b[01;33m\x1b[1;1H12\x1b[u\a"), "\x1b[1;1H\x1b[01;33m12\x1b[5;5H\a");
  EXPECT_EQ(Send("\x1b[s\x1b[01;33m\x1b[1;1H13\x1b[u"), "\x1b[1;2H3\x1b[5;5H");
}

TEST_F(Screen_Diff_Test, Bytes_It_Does_Not_Know_Pass_Whole_And_It_Learns_Again) {
  Send("\x1b[2J\x1b[1;1Habc");
  EXPECT_EQ(Send("\x1b[1;1Hx\ty"), "\x1b[1;1Hx\ty");
  EXPECT_EQ(Send("\x1b[1;1Habc"), "\x1b[1;1Habc");
  EXPECT_EQ(Send("\x1b[1;1Habc"), "");
  diff_.Forget();
  EXPECT_EQ(Send("\x1b[1;1Habc"), "\x1b[1;1Habc");
  Send("\x1b[3;1H\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(Send("\x1b[3;1H\xc3\xa9t\xc3\xa0"), "\x1b[3;3H\xc3\xa0");
}

TEST_F(Screen_Diff_Test, Highlighted_Text_Keeps_Its_Colours_And_Only_Changes_Are_Sent) {
  // What the highlighter puts in a line: normal colours, resets in two forms.
  const std::string line = "\x1b[01;37m\x1b[2;1H\x1b[00;33mis\x1b[m x \x1b[00;34m--\x1b[00;00m;\x1b[01;37m";
  Send("\x1b[2J" + line);
  const auto same_colours = [&] {
    for (int column = 1; column <= 8; ++column) {
      const test::Cell& want = raw_.At(2, column);
      const test::Cell& got = reduced_.At(2, column);
      if (want.Text.empty() || want.Text == U" ") continue;
      EXPECT_EQ(got.Foreground, want.Foreground) << "column " << column;
      EXPECT_EQ(got.Bold, want.Bold) << "column " << column;
    }
  };
  same_colours();
  EXPECT_EQ(Send(line), "") << "nothing changed";
  // One character typed into the line: that cell, with its colour.
  const std::string typed = "\x1b[01;37m\x1b[2;1H\x1b[00;33mis\x1b[m y \x1b[00;34m--\x1b[00;00m;\x1b[01;37m";
  EXPECT_EQ(Send(typed), "\x1b[2;4H\x1b[0my\x1b[01;37m\x1b[2;9H");
  same_colours();
  // What it does not know still passes whole.
  EXPECT_EQ(Send("\x1b[2;1H\x1b[7mr"), "\x1b[2;1H\x1b[7mr");
}

}  // namespace
}  // namespace vx::console
