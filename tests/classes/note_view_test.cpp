/*
 * Checks how Print lays out a note: the heading, the text cut into pieces, one to a line, and the
 * Definition line after them. The piece length follows from the width given to Set_Width, which
 * outlasts a test, so Width_Guard resets it.
 */
#include <gtest/gtest.h>

#include "tests/classes/sample_objects.hpp"
#include "tests/classes/stage.hpp"

namespace vx::classe::test {
namespace {

// Puts back 240, not the width found before, so nested guards would not restore the outer one's
// width.
struct Width_Guard {
  explicit Width_Guard(std::int32_t width) { notes_class::Set_Width(width); }
  ~Width_Guard() { notes_class::Set_Width(240); }
};

// The note's text in pieces of (W - 2) / 4 - 5 characters.
TEST(Note_View, Text_Goes_In_Pieces) {
  struct Case {
    std::int32_t last_non_blank;
    std::vector<std::pair<int, std::pair<int, int>>> pieces;  // base + k: characters from .. to
    std::int32_t d;
  };
  const std::vector<Case> cases = {
      {0, {}, 6},
      {40, {{5, {1, 40}}}, 6},
      {100, {{6, {1, 54}}, {7, {55, 108}}}, 8},
      {117, {{6, {1, 54}}, {7, {55, 108}}, {8, {109, 117}}}, 9},
  };
  const Width_Guard width(240);
  std::u16string letters;
  // The alphabet repeats every 26 letters, so the pieces of 54 start with a, c and e and can't be
  // mistaken for one another.
  for (int i = 0; i < 117; ++i) letters += static_cast<char16_t>(u'a' + i % 26);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_non_blank);
    Stage stage(67, 240);
    notes_class::Note_Class note;
    note.Note = Pad(std::u16string_view(letters).substr(0, static_cast<std::size_t>(c.last_non_blank)), 117);
    const std::int32_t base = 10;
    const auto result = notes_class::Print(note, stage.the_window, stage.window, base);
    EXPECT_EQ(result.Last_Line, base + c.d);
    vx::test::Screen& screen = stage.console.Shown();
    EXPECT_EQ(screen.Row(base + 4 + 1), "   Note    :");
    for (const auto& [k, range] : c.pieces)
      EXPECT_EQ(screen.Row(base + k + 1), "   " + text::To_Utf8(Trimmed(std::u16string_view(note.Note).substr(
                                                      static_cast<std::size_t>(range.first - 1),
                                                      static_cast<std::size_t>(range.second - range.first + 1)))));
    EXPECT_EQ(screen.Row(base + c.d + 1), "   Definition");
  }
}

TEST(Note_View, A_Width_Too_Small_For_Any_Piece_Shows_No_Text) {
  const Width_Guard width(25);
  Stage stage(24, 80);
  notes_class::Note_Class note;
  note.Note = Pad(u"some words", notes_class::L());
  EXPECT_EQ(notes_class::Print(note, stage.the_window, stage.window, 0).Last_Line, 6);
  vx::test::Screen& screen = stage.console.Shown();
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_EQ(screen.Row(7), "   Definition");
}

}  // namespace
}  // namespace vx::classe::test
