/*
 * Checks the bytes that the ANSI console calls send and the characters that the console sources
 * give back. Output is tested in two forms, one going to the current default sink and one to a
 * sink passed as an argument, by capturing the bytes or showing them on an emulated screen. Input
 * is tested over real pipes, where UTF-8 may arrive whole, malformed or in pieces and is handed
 * out as UTF-16 units. A sink or source on a pipe works only while the test keeps that descriptor
 * open, so the order of the close calls matters.
 */
#include "console/ansi_console.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "tests/support/console_screen.hpp"

namespace {

using namespace ansi_console;
using vx::console::Capture_Sink;

// One console call in both forms, with the bytes each must send. The forms differ for foreground
// colours: cyan is "01;36" with bold on the default output, but plain "36" in a file.
struct Golden {
  const char* name;
  std::function<void()> to_output;
  std::function<void(Output_Sink&)> to_file;
  std::string output_bytes;
  std::string file_bytes;  // empty: the same bytes as the default output
};

TEST(AnsiConsole, GoldenSequencesInBothForms) {
  // Numbers go out in decimal without padding, and a zero is still sent, as in "0A" for
  // Cursor_Up(0). The value 1024 is the highest line and column accepted.
  const Golden cases[] = {
      {"Put", [] { Put(u"caf\u00E9"); }, [](Output_Sink& f) { Put(f, u"caf\u00E9"); }, "caf\xC3\xA9", ""},
      {"Put at", [] { Put(2, 30, u"x"); }, [](Output_Sink& f) { Put(f, 2, 30, u"x"); }, "\x1b[2;30Hx", ""},
      {"Put_Character", [] { Put_Character(u'\u20AC'); }, [](Output_Sink& f) { Put_Character(f, u'\u20AC'); },
       "\xE2\x82\xAC", ""},
      {"Put_Character at", [] { Put_Character(1024, 1024, u'y'); },
       [](Output_Sink& f) { Put_Character(f, 1024, 1024, u'y'); }, "\x1b[1024;1024Hy", ""},
      {"Beep", [] { Beep(); }, [](Output_Sink& f) { Beep(f); }, "\a", ""},
      {"Clear_Screen", [] { Clear_Screen(); }, [](Output_Sink& f) { Clear_Screen(f); }, "\x1b[2J", ""},
      {"Clear_End_Of_Line", [] { Clear_End_Of_Line(); }, [](Output_Sink& f) { Clear_End_Of_Line(f); }, "\x1b[K",
       ""},
      {"Foreground BLACK", [] { Set_Foreground_Color(Color_Type::BLACK); },
       [](Output_Sink& f) { Set_Foreground_Color(f, Color_Type::BLACK); }, "\x1b[01;30m", "\x1b[30m"},
      {"Foreground CYAN", [] { Set_Foreground_Color(Color_Type::CYAN); },
       [](Output_Sink& f) { Set_Foreground_Color(f, Color_Type::CYAN); }, "\x1b[01;36m", "\x1b[36m"},
      {"Background WHITE", [] { Set_Background_Color(Color_Type::WHITE); },
       [](Output_Sink& f) { Set_Background_Color(f, Color_Type::WHITE); }, "\x1b[47m", ""},
      {"Attribute REVERSED", [] { Set_Text_Attribute(Text_Attribute_Type::REVERSED_COLORS); },
       [](Output_Sink& f) { Set_Text_Attribute(f, Text_Attribute_Type::REVERSED_COLORS); }, "\x1b[7m", ""},
      {"Attribute NORMAL", [] { Set_Text_Attribute(Text_Attribute_Type::NORMAL_TEXT); },
       [](Output_Sink& f) { Set_Text_Attribute(f, Text_Attribute_Type::NORMAL_TEXT); }, "\x1b[22m", ""},
      {"Attribute NOT_REVERSED", [] { Set_Text_Attribute(Text_Attribute_Type::NOT_REVERSED_TEXT); },
       [](Output_Sink& f) { Set_Text_Attribute(f, Text_Attribute_Type::NOT_REVERSED_TEXT); }, "\x1b[27m", ""},
      {"Cursor 1,1", [] { Set_Cursor_Position(1, 1); }, [](Output_Sink& f) { Set_Cursor_Position(f, 1, 1); },
       "\x1b[1;1H", ""},
      {"Cursor 24,80", [] { Set_Cursor_Position(24, 80); }, [](Output_Sink& f) { Set_Cursor_Position(f, 24, 80); },
       "\x1b[24;80H", ""},
      {"Cursor_Up 0", [] { Cursor_Up(0); }, [](Output_Sink& f) { Cursor_Up(f, 0); }, "\x1b[0A", ""},
      {"Cursor_Down 12", [] { Cursor_Down(12); }, [](Output_Sink& f) { Cursor_Down(f, 12); }, "\x1b[12B", ""},
      {"Cursor_Forward 345", [] { Cursor_Forward(345); }, [](Output_Sink& f) { Cursor_Forward(f, 345); },
       "\x1b[345C", ""},
      {"Cursor_Backward 1000", [] { Cursor_Backward(1000); }, [](Output_Sink& f) { Cursor_Backward(f, 1000); },
       "\x1b[1000D", ""},
      {"Save", [] { Save_Cursor_Position(); }, [](Output_Sink& f) { Save_Cursor_Position(f); }, "\x1b[s", ""},
      {"Restore", [] { Restore_Cursor_Position(); }, [](Output_Sink& f) { Restore_Cursor_Position(f); }, "\x1b[u",
       ""},
      {"Screen mode 80x25", [] { Set_Screen_Mode(Screen_Mode_Type::COLOR_TEXT_MODE_80X25); },
       [](Output_Sink& f) { Set_Screen_Mode(f, Screen_Mode_Type::COLOR_TEXT_MODE_80X25); }, "\x1b[=3h", ""},
      {"Screen mode 256", [] { Set_Screen_Mode(Screen_Mode_Type::COLOR256_GRAPHIC_MODE_320X200); },
       [](Output_Sink& f) { Set_Screen_Mode(f, Screen_Mode_Type::COLOR256_GRAPHIC_MODE_320X200); }, "\x1b[=19h",
       ""},
      {"Reset mode 320x200", [] { Reset_Screen_Mode(Screen_Mode_Type::COLOR_GRAPHIC_MODE_320X200); },
       [](Output_Sink& f) { Reset_Screen_Mode(f, Screen_Mode_Type::COLOR_GRAPHIC_MODE_320X200); }, "\x1b[=13l",
       ""},
      {"Wrap on", [] { Line_Wrap_On(); }, [](Output_Sink& f) { Line_Wrap_On(f); }, "\x1b[=7h", ""},
      {"Wrap off", [] { Line_Wrap_Off(); }, [](Output_Sink& f) { Line_Wrap_Off(f); }, "\x1b[=7l", ""},
      {"Redefine F1", [] { Redefine_Key(Key_Type::KEY_F1, Modifier_Type::NO_MODIFIER_KEY, u"\"dir\";13"); },
       [](Output_Sink& f) { Redefine_Key(f, Key_Type::KEY_F1, Modifier_Type::NO_MODIFIER_KEY, u"\"dir\";13"); },
       "\x1b[0;59;\"dir\";13p", ""},
      {"Redefine Home", [] { Redefine_Key(Key_Type::KEY_HOME, Modifier_Type::NO_MODIFIER_KEY, u"T"); },
       [](Output_Sink& f) { Redefine_Key(f, Key_Type::KEY_HOME, Modifier_Type::NO_MODIFIER_KEY, u"T"); },
       "\x1b[(224;71);Tp", ""},
  };
  for (const Golden& c : cases) {
    auto sink = std::make_shared<Capture_Sink>();
    auto previous = vx::console::Set_Sink(sink);
    c.to_output();
    // The former sink goes back before anything is checked, so later output does not end up in the
    // capture.
    vx::console::Set_Sink(previous);
    EXPECT_EQ(sink->Take(), c.output_bytes) << c.name;
    // A call that moves the cursor and then puts text must send both in a single write.
    EXPECT_EQ(sink->Writes(), 1u) << c.name << ": one write per call";
    Capture_Sink file;
    c.to_file(file);
    // An empty file_bytes falls back to the default bytes, so a table row cannot use it to ask for
    // no output at all.
    EXPECT_EQ(file.Take(), c.file_bytes.empty() ? c.output_bytes : c.file_bytes) << c.name;
  }
}

// Arguments are checked before the first byte is sent. Lines and columns start at 1 and end at
// 1024, so 0 and 1025 are both refused, as are a negative move and a new meaning for the escape
// key.
TEST(AnsiConsole, RefusedCallsWriteNothing) {
  Capture_Sink file;
  EXPECT_THROW(Redefine_Key(file, Key_Type::KEY_ESCAPE, Modifier_Type::NO_MODIFIER_KEY, u"x"), Illegal_Keystroke);
  EXPECT_THROW(Set_Cursor_Position(file, 0, 1), vx::errors::Range_Error);
  EXPECT_THROW(Set_Cursor_Position(file, 1, 1025), vx::errors::Range_Error);
  EXPECT_THROW(Put(file, 1025, 1, u"x"), vx::errors::Range_Error);
  EXPECT_THROW(Cursor_Up(file, -1), vx::errors::Range_Error);
  EXPECT_EQ(file.Take(), "");
  // The write count is checked too, since an empty write would leave no bytes to see.
  EXPECT_EQ(file.Writes(), 0u);
}

TEST(AnsiConsole, EmulatorShowsBoldColourAndPosition) {
  vx::test::Console_Screen console(24, 80);
  Set_Foreground_Color(Color_Type::CYAN);
  Put(5, 12, u"Voil\u00E0");
  vx::test::Screen& screen = console.Shown();
  EXPECT_EQ(screen.Row(5), "           Voil\xC3\xA0");
  const vx::test::Cell cell = screen.At(5, 12);
  EXPECT_EQ(cell.Foreground, 6);
  EXPECT_TRUE(cell.Bold);
  // Five characters from column 12 leave the cursor in column 17. The last one takes two bytes in
  // UTF-8 but only one column.
  EXPECT_EQ(screen.Cursor_Position(), (vx::test::Cursor{5, 17}));
}

TEST(AnsiConsole, GetCharacter) {
  vx::console::Text_Source input(u"a\u00E9");
  EXPECT_EQ(Get_Character(input), u'a');
  EXPECT_EQ(Get_Character_Immediate(input), std::optional<char16_t>(u'\u00E9'));
  // At the end of the input the immediate read returns no value, while the plain read on the next
  // line throws.
  EXPECT_EQ(Get_Character_Immediate(input), std::nullopt);
  EXPECT_THROW(Get_Character(input), vx::errors::End_Error);
}

}  // namespace

namespace {

TEST(ConsoleStreams, DescriptorsCarryUtf8BothWays) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  vx::console::Fd_Sink sink(pipe_ends[1]);
  vx::console::Fd_Source source(pipe_ends[0]);
  EXPECT_EQ(source.Read(false), std::nullopt);  // nothing waiting
  // The last character lies beyond U+FFFF, so it comes back as two UTF-16 units, each from its own
  // read.
  ansi_console::Put(sink, u"a\u00E9\u20AC\U0001F600");
  // Malformed bytes each give U+FFFD and take nothing that follows them.
  sink.Write("\xFF" "b" "\xC3" "c" "\xE2\x82" "d" "\xC0\x80" "e");
  const std::u16string expected = u"a\u00E9\u20AC\U0001F600\uFFFDb\uFFFDc\uFFFDd\uFFFDe";
  for (char16_t c : expected) EXPECT_EQ(source.Read(true), std::optional<char16_t>(c));
  EXPECT_EQ(source.Read(false), std::nullopt);
  ::close(pipe_ends[1]);
  // With the write end closed, the waiting read meets the end of the input and throws. While that
  // end stayed open it would block.
  EXPECT_THROW(source.Read(true), vx::errors::End_Error);
  ::close(pipe_ends[0]);
}

// A key read without waiting never waits for the rest of a character.
TEST(ConsoleStreams, ACutOffCharacterNeverBlocksAnImmediateRead) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  vx::console::Fd_Sink sink(pipe_ends[1]);
  {
    // Its bytes arrive in two parts: the character completes with the second.
    vx::console::Fd_Source source(pipe_ends[0], std::chrono::hours(1));
    sink.Write("\xC3");
    EXPECT_EQ(source.Read(false), std::nullopt);
    EXPECT_EQ(source.Read(false), std::nullopt);
    // A9 completes the first character, and the next two bytes start a four-byte one, so one value
    // is ready and the read after it finds none.
    sink.Write("\xA9" "\xF0\x9F");
    EXPECT_EQ(source.Read(false), std::optional<char16_t>(u'\u00E9'));
    EXPECT_EQ(source.Read(false), std::nullopt);
    sink.Write("\x98\x80x");
    // The completed character is U+1F600, given as D83D and then DE00. The second half comes from
    // the next read with no new bytes needed.
    EXPECT_EQ(source.Read(false), std::optional<char16_t>(u'\xD83D'));
    EXPECT_EQ(source.Read(false), std::optional<char16_t>(u'\xDE00'));
    EXPECT_EQ(source.Read(false), std::optional<char16_t>(u'x'));
  }
  {
    // Its rest never comes: past its time the partial character is dropped.
    vx::console::Fd_Source source(pipe_ends[0], std::chrono::milliseconds(0));
    sink.Write("\xC3");
    EXPECT_EQ(source.Read(false), std::nullopt);
    sink.Write("a");
    EXPECT_EQ(source.Read(false), std::optional<char16_t>(u'a'));
    sink.Write("\xE2\x82");
    sink.Write("b");
    // A waiting read does report the broken character: "b" cannot continue E2 82, so it gives
    // U+FFFD first and then "b" itself.
    EXPECT_EQ(source.Read(true), std::optional<char16_t>(u'\uFFFD'));
    EXPECT_EQ(source.Read(true), std::optional<char16_t>(u'b'));
  }
  ::close(pipe_ends[1]);
  ::close(pipe_ends[0]);
}

// Characters typed ahead of the reader are seen waiting from any thread, and
// only while they are there: a source that cannot tell has none.
TEST(ConsoleStreams, CharactersTypedAheadAreSeenWaitingUntilRead) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  vx::console::Fd_Sink sink(pipe_ends[1]);
  vx::console::Fd_Source source(pipe_ends[0]);
  EXPECT_FALSE(source.Waiting());
  sink.Write("ab");
  EXPECT_TRUE(source.Waiting());
  EXPECT_EQ(source.Take(false), std::optional<char16_t>(u'a'));
  EXPECT_TRUE(source.Waiting());
  EXPECT_EQ(source.Take(false), std::optional<char16_t>(u'b'));
  EXPECT_FALSE(source.Waiting());
  // The pipe is empty by now, so Waiting must also count characters handed back to the source.
  source.Give_Back(u'b');
  EXPECT_TRUE(source.Waiting());
  ::close(pipe_ends[1]);
  ::close(pipe_ends[0]);

  vx::console::Text_Source text(u"xy");
  EXPECT_TRUE(text.Waiting());
  text.Take(false);
  text.Take(false);
  EXPECT_FALSE(text.Waiting());

  const int null_device = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null_device, 0);
  // The null device is at its end from the start, and an end of input must not count as a
  // character waiting.
  vx::console::Fd_Source nothing(null_device);
  EXPECT_FALSE(nothing.Waiting());
  ::close(null_device);
  // The number no longer refers to an open file. Waiting must answer false here instead of
  // throwing.
  vx::console::Fd_Source closed(null_device);
  EXPECT_FALSE(closed.Waiting());
}

}  // namespace
