/*
 * Checks how console characters become keystrokes and how keystrokes map to code texts, mostly by
 * looping over tables of cases. Decode runs a string through a Text_Source into Get_Key and hands
 * the keystroke back, so a case can tell which fields the call wrote and which it left alone. The
 * last test casts numbers that no enumerator has and expects a Range_Error from each function
 * given one. The input is held in memory, so these tests read no keyboard.
 */
#include <gtest/gtest.h>

#include "console/ansi_console.hpp"

namespace {

using namespace ansi_console;
using K = Key_Type;
using M = Modifier_Type;

// start is taken by value, so Get_Key changes a private copy in place, and fields it does not
// write come back with the caller's values. Get_Key runs once, whatever the length of the input.
Keystroke Decode(std::u16string input, Keystroke start = {}) {
  vx::console::Text_Source source(std::move(input));
  Get_Key(source, start);
  return start;
}

TEST(AnsiKeys, DecodeTable) {
  // The start values show up in the results: u'q' in an expected row means the character was not
  // written, and because both flags begin as true, a false there shows that Get_Key cleared it.
  const Keystroke start{K::KEY_Z, M::ALT_KEY, u'q', true, true};
  struct Case {
    std::u16string input;
    Keystroke expected;
  };
  // After a 0 or 224 the second unit picks the key: 0 then 59 is F1, and 0 then 68, nine further
  // on, is F10. The prefix matters, as 132 is Ctrl with page up after 0 but unknown after 224. An
  // unknown pair resets the key to KEY_F1 without modifier, while no input, a lone prefix or 240
  // leaves key and modifier as they were.
  const Case cases[] = {
      {u"", {K::KEY_Z, M::ALT_KEY, u'q', false, false}},  // nothing waiting
      {std::u16string{0, 59}, {K::KEY_F1, M::NO_MODIFIER_KEY, u'q', true, false}},
      {std::u16string{0, 68}, {K::KEY_F10, M::NO_MODIFIER_KEY, u'q', true, false}},
      {std::u16string{0, 93}, {K::KEY_F10, M::SHIFT_KEY, u'q', true, false}},
      {std::u16string{0, 94}, {K::KEY_F1, M::CTRL_KEY, u'q', true, false}},
      {std::u16string{0, 113}, {K::KEY_F10, M::ALT_KEY, u'q', true, false}},
      {std::u16string{0, 114}, {K::KEY_F1, M::NO_MODIFIER_KEY, u'q', false, false}},
      {std::u16string{0, 132}, {K::KEYPAD_PAGE_UP, M::CTRL_KEY, u'q', true, false}},
      {std::u16string{0, 148}, {K::KEY_TAB, M::CTRL_KEY, u'q', true, false}},
      {std::u16string{0, 160}, {K::KEY_DOWN_ARROW, M::ALT_KEY, u'q', true, false}},
      {std::u16string{0, 83}, {K::KEYPAD_DELETE, M::NO_MODIFIER_KEY, u'q', true, false}},
      {std::u16string{224, 141}, {K::KEY_UP_ARROW, M::CTRL_KEY, u'q', true, false}},
      {std::u16string{224, 132}, {K::KEY_F1, M::NO_MODIFIER_KEY, u'q', false, false}},
      {std::u16string{224, 140}, {K::KEY_F12, M::ALT_KEY, u'q', true, false}},
      {std::u16string{224, 71}, {K::KEY_HOME, M::NO_MODIFIER_KEY, u'q', true, false}},
      {std::u16string{224}, {K::KEY_Z, M::ALT_KEY, u'q', false, false}},  // prefix alone
      {std::u16string{240}, {K::KEY_Z, M::ALT_KEY, u'q', false, false}},  // dropped
      {u"A", {K::KEY_A, M::NO_MODIFIER_KEY, u'A', true, true}},
      {u"z", {K::KEY_Z, M::NO_MODIFIER_KEY, u'z', true, true}},
      {u"7", {K::KEY_7, M::NO_MODIFIER_KEY, u'7', true, true}},
      {u" ", {K::KEY_SPACE, M::NO_MODIFIER_KEY, u' ', true, true}},
      {u"\r", {K::KEY_ENTER, M::NO_MODIFIER_KEY, u'\r', true, true}},
      {u"\b", {K::KEY_BACKSPACE, M::NO_MODIFIER_KEY, u'\b', true, true}},
      {u"\t", {K::KEY_TAB, M::NO_MODIFIER_KEY, u'\t', true, true}},
      {u"\x1b", {K::KEY_ESCAPE, M::NO_MODIFIER_KEY, u'\x1b', true, true}},
      {u"!", {K::KEY_F1, M::NO_MODIFIER_KEY, u'!', false, true}},
  };
  for (const Case& c : cases) {
    const Keystroke got = Decode(c.input, start);
    // The first unit is printed as a number, and -1 marks an empty input, which would otherwise
    // look the same as one that begins with the unit 0.
    EXPECT_EQ(got, c.expected) << "input length " << c.input.size() << " first "
                               << (c.input.empty() ? -1 : int(c.input[0])) << " got " << Image(got.Key) << " "
                               << Image(got.Modifier);
  }
}

// The table shows that a lone prefix leaves the keystroke's key unchanged; this shows that the
// prefix is taken from the source all the same, so a later call cannot pair it with the next unit.
TEST(AnsiKeys, PrefixAloneIsConsumed) {
  vx::console::Text_Source source(std::u16string{224});
  Keystroke keystroke;
  Get_Key(source, keystroke);
  EXPECT_EQ(source.Remaining(), 0u);
}

TEST(AnsiKeys, KeyCodes) {
  struct Case {
    K key;
    M modifier;
    std::u16string code;  // empty: Illegal_Keystroke
  };
  // The modifier takes part in the choice: KEY_SPACE alone has the four codes 92, 124, 28 and
  // 0;43. The parentheses in texts such as (224;71) belong to the code and must match too.
  const Case cases[] = {
      {K::KEY_SPACE, M::NO_MODIFIER_KEY, u"92"}, {K::KEY_SPACE, M::SHIFT_KEY, u"124"},
      {K::KEY_SPACE, M::CTRL_KEY, u"28"},        {K::KEY_SPACE, M::ALT_KEY, u"0;43"},
      {K::KEY_HOME, M::NO_MODIFIER_KEY, u"(224;71)"}, {K::KEY_F12, M::ALT_KEY, u"0;140"},
      {K::KEYPAD_UP_ARROW, M::CTRL_KEY, u"(0;141)"},  {K::KEY_2, M::CTRL_KEY, u"0"},
      {K::KEY_PAUSE_BREAK, M::CTRL_KEY, u"0;0"},       {K::KEYPAD_MIDDLE, M::NO_MODIFIER_KEY, u"(0;76)"},
      {K::KEY_BACKSPACE, M::ALT_KEY, u"(0;14)"},       {K::KEY_ENTER, M::ALT_KEY, u"(0;28)"},
      {K::KEY_ESCAPE, M::NO_MODIFIER_KEY, u""},        {K::KEY_ESCAPE, M::ALT_KEY, u""},
      {K::KEY_PRINT_SCREEN, M::NO_MODIFIER_KEY, u""},  {K::KEY_1, M::CTRL_KEY, u""},
      {K::KEYPAD_HOME, M::ALT_KEY, u""},               {K::KEYPAD_STAR, M::ALT_KEY, u""},
  };
  for (const Case& c : cases) {
    if (c.code.empty()) EXPECT_THROW(Key_Code(c.key, c.modifier), Illegal_Keystroke) << Image(c.key);
    else EXPECT_EQ(Key_Code(c.key, c.modifier), c.code) << Image(c.key) << " " << Image(c.modifier);
  }
}

// Tries 92 times 4, or 368, pairs and expects 38 refusals. The bounds are plain numbers, so a key
// added after value 91 is not tried until they are raised. A true answer does not promise that
// Key_Code returns a code, and a false one does not mean that it throws.
TEST(AnsiKeys, HasKeyCodeFollowsItsOwnTable) {
  int without = 0;
  for (int k = 0; k < 92; ++k)
    for (int m = 0; m < 4; ++m)
      if (!Has_Key_Code(static_cast<K>(k), static_cast<M>(m))) ++without;
  EXPECT_EQ(without, 2 + 5 + 16 + 15);
  EXPECT_TRUE(Has_Key_Code(K::KEY_ESCAPE, M::NO_MODIFIER_KEY));  // though it has no code
  EXPECT_FALSE(Has_Key_Code(K::KEY_2, M::CTRL_KEY));               // though it has one
  EXPECT_FALSE(Has_Key_Code(K::KEY_LEFT_SINGLE_QUOTE, M::CTRL_KEY));
  EXPECT_TRUE(Has_Key_Code(K::KEY_MINUS, M::CTRL_KEY));
  EXPECT_FALSE(Has_Key_Code(K::KEYPAD_DELETE, M::ALT_KEY));
  EXPECT_TRUE(Has_Key_Code(K::KEY_DELETE, M::ALT_KEY));
}

TEST(AnsiKeys, Images) {
  EXPECT_EQ(Image(K::KEYPAD_MIDDLE), "KEYPAD_MIDDLE");
  EXPECT_EQ(Image(K::KEY_LEFT_SINGLE_QUOTE), "KEY_LEFT_SINGLE_QUOTE");
  EXPECT_EQ(Image(M::ALT_KEY), "ALT_KEY");
  EXPECT_EQ(Image(Color_Type::MAGENTA), "MAGENTA");
  EXPECT_EQ(Image(Screen_Mode_Type::COLOR256_GRAPHIC_MODE_320X200), "COLOR256_GRAPHIC_MODE_320X200");
}

}  // namespace

namespace {

// A value made by a cast outside an enumeration is the project's range
// error wherever a table is indexed by it.
TEST(AnsiKeys, OutOfRangeEnumerationsAreRangeErrors) {
  using ansi_console::Key_Type;
  using ansi_console::Modifier_Type;
  const auto bad_key = static_cast<Key_Type>(250);
  const auto bad_modifier = static_cast<Modifier_Type>(200);
  EXPECT_THROW(ansi_console::Image(bad_key), vx::errors::Range_Error);
  EXPECT_THROW(ansi_console::Image(bad_modifier), vx::errors::Range_Error);
  // One argument is bad at a time, so the key and the modifier must each be checked: a good key
  // does not excuse a bad modifier.
  EXPECT_THROW(ansi_console::Key_Code(bad_key, Modifier_Type::NO_MODIFIER_KEY), vx::errors::Range_Error);
  EXPECT_THROW(ansi_console::Key_Code(Key_Type::KEY_F1, bad_modifier), vx::errors::Range_Error);
  EXPECT_THROW(ansi_console::Image(static_cast<ansi_console::Color_Type>(99)), vx::errors::Range_Error);
  EXPECT_THROW(vx::errors::Image(static_cast<vx::errors::Mode_Type>(99)), vx::errors::Range_Error);
  EXPECT_THROW(vx::errors::Image(static_cast<vx::errors::System_Type>(4)), vx::errors::Range_Error);
}

}  // namespace
