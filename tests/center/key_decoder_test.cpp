/*
 * Feeds the key decoder one character at a time and compares the actions it returns, written as
 * short text, with expected lists. The result depends on the terminal, the mode, a running command
 * and the armed flag, which the decoder keeps from one key to the next. One table covers both
 * terminals, further tests cut sequences short or reset the decoder, and the last takes real key
 * sequences from the system's terminfo database. A decoder must not be left inside a sequence once
 * a complete key has been fed.
 */
#include "center/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace {

using vx::Term_Type;
using vx::center::key_decoder::Action;
using vx::center::key_decoder::Action_Kind;
using vx::center::key_decoder::Key_Decoder;
using vx::center::key_decoder::Key_State;
using vx::errors::Mode_Type;

// Gives each action the short form used in the expected strings. Actions with a payload show it,
// so a wrong character, flag or mode fails the comparison and not just a wrong kind. A value
// outside the cases comes out as "?", which no row expects.
std::string Image(const Action& a) {
  switch (a.Kind) {
    case Action_Kind::KEY:
      return "Key(" + vx::text::To_Utf8(std::u16string(1, a.C)) + ")";
    case Action_Kind::ESCAPE_PENDING:
      return a.Pending ? "Esc(T)" : "Esc(F)";
    case Action_Kind::SWITCH_MODE:
      return "Switch(" + std::string(vx::errors::Image(a.Mode)) + ")";
    case Action_Kind::SET_MODE:
      return "Mode:=" + std::string(vx::errors::Image(a.Mode));
    case Action_Kind::ABSORB_ESCAPE:
      return "Absorb";
    case Action_Kind::SUSPEND_ALL:
      return "Suspend_All";
    case Action_Kind::KEY_F8:
      return "F8(" + std::string(vx::errors::Image(a.Mode)) + ")";
    case Action_Kind::KEY_F9:
      return "F9";
    case Action_Kind::KEY_F10:
      return "F10";
    case Action_Kind::KEY_F11:
      return "F11";
    case Action_Kind::KEY_F12:
      return "F12";
    case Action_Kind::KEY_PAGE_DOWN:
      return "PgDn";
    case Action_Kind::KEY_PAGE_UP:
      return "PgUp";
    case Action_Kind::KEY_UP:
      return "Up";
    case Action_Kind::KEY_DOWN:
      return "Down";
    case Action_Kind::KEY_LEFT:
      return "Left";
    case Action_Kind::KEY_RIGHT:
      return "Right";
    case Action_Kind::KEY_DELETE:
      return "Delete";
    case Action_Kind::KEY_HOME:
      return "Home";
    case Action_Kind::KEY_END:
      return "End";
    case Action_Kind::KEY_INSERT:
      return "Insert";
  }
  return "?";
}

// One row of the table. The rows are filled in by position, so the order of the fields matters:
// the three flags at the end of a row are armed_before, armed_after and command_running.
struct Case {
  Term_Type term;
  Mode_Type mode;
  const char16_t* keys;
  std::string calls;
  bool armed_before = false;
  bool armed_after = false;
  bool command_running = false;
  Mode_Type previous = Mode_Type::DIALOG_MODE;
};

// Joins the actions of all the characters with single spaces; keys that lead to nothing give an
// empty string. The state is fixed for the whole row: a Switch action does not change the mode, so
// later keys of the same row are still decoded in the row's mode.
std::string Decode(Key_Decoder& decoder, const Case& c) {
  const Key_State state{c.term, c.mode, c.previous, c.command_running};
  std::string calls;
  for (const char16_t* k = c.keys; *k; ++k)
    for (const Action& a : decoder.Feed(*k, state)) calls += (calls.empty() ? "" : " ") + Image(a);
  return calls;
}

// Short names keep the rows of the table readable; L and F are the two terminals, the others the
// modes.
constexpr Term_Type L = Term_Type::LINUX;
constexpr Term_Type F = Term_Type::FVWM1;
constexpr Mode_Type DIALOG = Mode_Type::DIALOG_MODE;
constexpr Mode_Type DEVEL = Mode_Type::DEVEL_MODE;
constexpr Mode_Type MULTI = Mode_Type::MULTI_MODE;
constexpr Mode_Type QUIT = Mode_Type::QUIT_MODE;
constexpr Mode_Type AUTH = Mode_Type::AUTH_MODE;
constexpr Mode_Type NUL = Mode_Type::NULL_MODE;
constexpr Mode_Type ORG = Mode_Type::ORGANIZER_MODE;
constexpr Mode_Type SHELL = Mode_Type::SHELL_MODE;

// The same key can give different lists on the two terminals. In the dialog mode, ESC [ A gives
// "Esc(T) Esc(F) Esc(F) Up" on LINUX and "Esc(T) Up" on FVWM1, so the escape hints are part of
// what the rows fix and a change to them shows up here.
TEST(Key_Decoder, TheTablesOfBothTerminals) {
  // A double escape depends most on the state. In the dialog mode it switches to QUIT_MODE and
  // arms the decoder; in QUIT_MODE, already armed, it switches to NULL_MODE and disarms. In the
  // devel and multi modes, or while a command runs, it is absorbed and the flag stays false.
  const Case cases[] = {
      // LINUX, ordinary characters.
      {L, DIALOG, u"a", "Key(a)"},
      {L, QUIT, u"a", "Switch(DIALOG_MODE)", true, true},
      {L, DIALOG, u"\u00C5xa", "Key(a)"},
      // A lone escape and the sequences.
      {L, DIALOG, u"\x1bx", "Esc(T) Esc(F) Esc(F)"},
      {L, QUIT, u"\x1bx", "Esc(T) Esc(F)"},
      {L, QUIT, u"\x1bx", "Esc(T) Switch(QUIT_MODE) Esc(F)", true, true},
      {L, DIALOG, u"\x1b[Hx", "Esc(T) Esc(F) Esc(F) Home Key(x)"},
      {L, DIALOG, u"\x1b[15~a", "Esc(T) Esc(F) Esc(F) Key(a)"},
      {L, DIALOG, u"\x1b[A\x1b[B\x1b[C\x1b[D",
       "Esc(T) Esc(F) Esc(F) Up Esc(T) Esc(F) Esc(F) Down Esc(T) Esc(F) Esc(F) Right Esc(T) Esc(F) Esc(F) Left"},
      {L, AUTH, u"\x1b[A", "Esc(T) Esc(F)"},
      {L, DIALOG, u"\x1b[1~", "Esc(T) Esc(F) Esc(F) Home"},
      {L, DIALOG, u"\x1b[2~", "Esc(T) Esc(F) Esc(F) Insert"},
      {L, DIALOG, u"\x1b[3~", "Esc(T) Esc(F) Esc(F) Delete"},
      {L, DIALOG, u"\x1b[4~", "Esc(T) Esc(F) Esc(F) End"},
      {L, DIALOG, u"\x1b[5~", "Esc(T) Esc(F) Esc(F) PgUp"},
      {L, DIALOG, u"\x1b[6~", "Esc(T) Esc(F) Esc(F) PgDn"},
      {L, DIALOG, u"\x1b[[A", "Esc(T) Esc(F) Esc(F) Switch(DIALOG_MODE) Mode:=DIALOG_MODE"},
      {L, DIALOG, u"\x1b[[B", "Esc(T) Esc(F) Esc(F) Switch(DEVEL_MODE) Mode:=DEVEL_MODE"},
      {L, DIALOG, u"\x1b[[C", "Esc(T) Esc(F) Esc(F) Switch(ORGANIZER_MODE) Mode:=ORGANIZER_MODE"},
      {L, DIALOG, u"\x1b[[D", "Esc(T) Esc(F) Esc(F) Switch(MULTI_MODE) Mode:=MULTI_MODE"},
      {L, DIALOG, u"\x1b[[Zq", "Esc(T) Esc(F) Esc(F) Key(q)"},
      // The same function keys as xterm-like terminals send them.
      {L, ORG, u"\x1bOP", "Esc(T) Esc(F) Esc(F) Switch(DIALOG_MODE) Mode:=DIALOG_MODE"},
      {L, ORG, u"\x1bOQ", "Esc(T) Esc(F) Esc(F) Switch(DEVEL_MODE) Mode:=DEVEL_MODE"},
      {L, DEVEL, u"\x1bOR", "Esc(T) Esc(F) Esc(F) Switch(ORGANIZER_MODE) Mode:=ORGANIZER_MODE"},
      {L, SHELL, u"\x1bOS", "Esc(T) Esc(F) Esc(F) Switch(MULTI_MODE) Mode:=MULTI_MODE"},
      {L, QUIT, u"\x1bOP", "Esc(T) Switch(QUIT_MODE) Esc(F) Switch(DIALOG_MODE) Mode:=DIALOG_MODE", true, true},
      {L, AUTH, u"\x1bOPa", "Esc(T) Esc(F) Esc(F) Key(a)"},
      {L, MULTI, u"\x1bOxa", "Esc(T) Esc(F) Esc(F) Key(a)"},
      {L, QUIT, u"\x1bOx", "Esc(T) Esc(F)"},
      {L, DIALOG, u"\x1bO\x1b[A", "Esc(T) Esc(F) Esc(F) Esc(T) Esc(F) Esc(F) Up"},
      {L, DEVEL, u"\x1bO\x1b\x1b", "Esc(T) Esc(F) Esc(F) Absorb Esc(F)"},
      {L, DIALOG, u"\x1b[17~", "Esc(T) Esc(F) Esc(F) Switch(EXECUT_MODE) Mode:=EXECUT_MODE"},
      {L, DIALOG, u"\x1b[18~", "Esc(T) Esc(F) Esc(F) Switch(SHELL_MODE) Mode:=SHELL_MODE"},
      {L, DEVEL, u"\x1b[19~", "Esc(T) Esc(F) Esc(F) F8(DEVEL_MODE)"},
      {L, MULTI, u"\x1b[19~", "Esc(T) Esc(F) Esc(F) F8(MULTI_MODE)"},
      {L, DIALOG, u"\x1b[19~", "Esc(T) Esc(F) Esc(F)"},
      {L, DIALOG, u"\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       "Esc(T) Esc(F) Esc(F) F9 Esc(T) Esc(F) Esc(F) F10 Esc(T) Esc(F) Esc(F) F11 Esc(T) Esc(F) Esc(F) F12"},
      {L, DIALOG, u"\x1b[29qa", "Esc(T) Esc(F) Esc(F) Key(a)"},
      // xterm, GNOME Terminal and rxvt keys: read whole, never typed.
      {L, DEVEL, u"\x1b[F\x1bOH\x1bOF", "Esc(T) Esc(F) Esc(F) End Esc(T) Esc(F) Esc(F) Home Esc(T) Esc(F) Esc(F) End"},
      {L, DEVEL, u"\x1bOA\x1bOD", "Esc(T) Esc(F) Esc(F) Up Esc(T) Esc(F) Esc(F) Left"},
      {L, DEVEL, u"\x1b[1;5D\x1b[1;2A\x1b[3;5~", "Esc(T) Esc(F) Esc(F) Esc(T) Esc(F) Esc(F) Esc(T) Esc(F) Esc(F)"},
      {L, DEVEL, u"\x1b[Z\x1b[200~a", "Esc(T) Esc(F) Esc(F) Esc(T) Esc(F) Esc(F) Key(a)"},
      {L, DEVEL, u"\x1b[7~\x1b[8~", "Esc(T) Esc(F) Esc(F) Home Esc(T) Esc(F) Esc(F) End"},
      {L, DEVEL, u"\x1b[11~", "Esc(T) Esc(F) Esc(F) Switch(DIALOG_MODE) Mode:=DIALOG_MODE"},
      {L, DEVEL, u"\x1b[14~", "Esc(T) Esc(F) Esc(F) Switch(MULTI_MODE) Mode:=MULTI_MODE"},
      {L, DEVEL, u"\x1b[3$", "Esc(T) Esc(F) Esc(F) Delete"},
      {L, AUTH, u"\x1b[1;5Dab", "Esc(T) Esc(F) Key(a) Key(b)"},
      {L, AUTH, u"\x1bOA\x1b[Z", "Esc(T) Esc(F) Esc(F) Esc(T) Esc(F)"},
      // A sequence cut by a character that cannot continue it: dropped, the character read afresh.
      {L, DIALOG, u"\x1b[1\x1b[A", "Esc(T) Esc(F) Esc(F) Esc(T) Esc(F) Esc(F) Up"},
      {L, DIALOG, u"\x1b[\n", "Esc(T) Esc(F) Esc(F) Key(\n)"},
      // Double escape by mode.
      {L, DIALOG, u"\x1b\x1b", "Switch(QUIT_MODE) Esc(F) Esc(F)", false, true},
      {L, QUIT, u"\x1b\x1b", "Switch(NULL_MODE) Esc(F) Esc(F)", true, false},
      {L, NUL, u"\x1b\x1b", "Suspend_All Esc(F) Switch(QUIT_MODE) Esc(F)", false, true},
      {L, AUTH, u"\x1b\x1b", "Esc(F) Switch(QUIT_MODE) Esc(F)", false, true},
      {L, AUTH, u"\x1b\x1b", "Switch(QUIT_MODE) Esc(F)", true, true},
      {L, DEVEL, u"\x1b\x1b", "Absorb Esc(F)"},
      {L, MULTI, u"\x1b\x1b", "Absorb Esc(F)"},
      {L, DIALOG, u"\x1b\x1b", "Absorb Esc(F)", false, false, true},
      // FVWM1.
      {F, DIALOG, u"a", "Key(a) Esc(F)"},
      {F, QUIT, u"a", "Switch(QUIT_MODE)", true, true},
      {F, QUIT, u"a", ""},
      {F, DIALOG, u"\x1bOP", "Esc(T) Switch(DIALOG_MODE) Mode:=DIALOG_MODE"},
      {F, DIALOG, u"\x1bOS", "Esc(T) Switch(MULTI_MODE) Mode:=MULTI_MODE"},
      {F, DIALOG, u"\x1bOx", "Esc(T)"},
      {F, DIALOG, u"\x1b[A", "Esc(T) Up"},
      {F, DIALOG, u"\x1b[H\x1b[F", "Esc(T) Home Esc(T) End"},
      {F, DIALOG, u"\x1b[3~\x1b[5~\x1b[6~", "Esc(T) Delete Esc(T) PgUp Esc(T) PgDn"},
      {F, DIALOG, u"\x1b[15~", "Esc(T)"},
      {F, DEVEL, u"\x1b[19~", "Esc(T) F8(DEVEL_MODE)"},
      {F, DIALOG, u"\x1b[20~\x1b[21~", "Esc(T) Insert F9 Esc(T) Insert F9"},
      {F, DIALOG, u"\x1b[22~\x1b[23~\x1b[24~", "Esc(T) Insert Insert Esc(T) Insert F11 Esc(T) Insert F12"},
      {F, DIALOG, u"\x1b[Zqa", "Esc(T) Key(a) Esc(F)"},
      {F, DIALOG, u"\x1b\u00C5xa", "Esc(T) Key(a) Esc(F)"},
      {F, QUIT, u"\x1bx", "Esc(T) Switch(DIALOG_MODE) Esc(F)"},
      {F, DIALOG, u"\x1b\x1b", "Switch(QUIT_MODE) Esc(F)", false, true},
      {F, QUIT, u"\x1b\x1b", "Switch(NULL_MODE) Esc(F)", true, false},
      {F, NUL, u"\x1b\x1b", "Suspend_All Esc(F) Switch(QUIT_MODE)", false, true},
      {F, DEVEL, u"\x1b\x1b", "Absorb"},
      {F, DIALOG, u"\x1b\x1b", "Absorb", false, false, true},
      {F, DIALOG, u"\x1b[1;5Da", "Esc(T) Key(a) Esc(F)"},
      {F, DIALOG, u"\x1b[25~a", "Esc(T) Insert Key(a) Esc(F)"},
  };
  for (const Case& c : cases) {
    // A new decoder for each row keeps the armed flag and any half-read sequence from leaking into
    // the next one.
    Key_Decoder decoder;
    decoder.Set_Armed(c.armed_before);
    EXPECT_EQ(Decode(decoder, c), c.calls) << vx::text::To_Utf8(c.keys);
    EXPECT_EQ(decoder.Armed(), c.armed_after) << vx::text::To_Utf8(c.keys);
    // Each row ends on a complete key, so a decoder still waiting here has misread where the
    // sequence stops and would swallow the user's next character.
    EXPECT_FALSE(decoder.In_Sequence()) << vx::text::To_Utf8(c.keys);
  }
}

// Nothing acts before the whole sequence is read, wherever the reads split it.
TEST(Key_Decoder, APartOfASequenceLeadsToNoCall) {
  const char16_t* sequences[] = {u"\x1b[A", u"\x1b[1;5D", u"\x1b[200~", u"\x1bOH", u"\x1b[[A", u"\x1b[24~",
                                 u"\x1b[11~", u"\x1b[Z",  u"\x1b\x1b"};
  for (const Term_Type term : {L, F})
    for (const char16_t* sequence : sequences) {
      const std::u16string whole(sequence);
      // The cut runs over the proper beginnings only. For ESC [ A these are ESC and ESC [; the
      // full length is left out because the last character is the one that releases the actions.
      for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        Key_Decoder decoder;
        const Key_State state{term, DEVEL, DIALOG, false};
        for (std::size_t i = 0; i < cut; ++i)
          EXPECT_TRUE(decoder.Feed(whole[i], state).empty()) << vx::text::To_Utf8(whole) << " cut at " << cut;
        // An empty result alone could also mean that the characters were thrown away; this shows
        // that the decoder is still holding them.
        EXPECT_TRUE(decoder.In_Sequence());
      }
    }
}

TEST(Key_Decoder, AnOrdinaryKeyDisarms) {
  Key_Decoder decoder;
  decoder.Set_Armed(true);
  // The third field is the previous mode, so this is a key in the dialog mode that came from the
  // quit mode. In QUIT_MODE itself an ordinary key leaves the flag set, as the table shows.
  decoder.Feed(u'a', Key_State{L, DIALOG, QUIT, false});
  EXPECT_FALSE(decoder.Armed());
}

TEST(Key_Decoder, ResetDropsTheUnfinishedSequenceAndKeepsArmed) {
  Key_Decoder decoder;
  decoder.Set_Armed(true);
  const Key_State state{L, DIALOG, QUIT, false};
  decoder.Feed(u'\x1b', state);
  EXPECT_TRUE(decoder.In_Sequence());
  decoder.Reset();
  EXPECT_FALSE(decoder.In_Sequence());
  EXPECT_TRUE(decoder.Armed());
  // A single action means that z was read as a plain key. Had the escape survived the reset, the
  // pair would have brought several escape hints, as "\x1bx" does in the table.
  ASSERT_EQ(decoder.Feed(u'z', state).size(), 1u);
}

TEST(Key_Decoder, OnlyLinuxAndFvwm1AreRead) {
  EXPECT_TRUE(Key_Decoder::Reads_Keys(Term_Type::LINUX));
  EXPECT_TRUE(Key_Decoder::Reads_Keys(Term_Type::FVWM1));
  EXPECT_FALSE(Key_Decoder::Reads_Keys(Term_Type::UNCKNOW));
  EXPECT_FALSE(Key_Decoder::Reads_Keys(Term_Type::MS));
}

}  // namespace

namespace {

// A terminfo string as infocmp prints it (\E, ^X, \\ and the like) as the
// characters the terminal sends.
std::u16string Terminfo_Bytes(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      out += e == 'E' || e == 'e' ? u'\x1b' : static_cast<char16_t>(e);
    } else if (c == '^' && i + 1 < text.size()) {
      // Keeping the low five bits gives the control character: H is 0x48, so ^H becomes 0x08.
      out += static_cast<char16_t>(text[++i] & 0x1F);
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// The key capabilities of a terminal's entry in the system's terminfo database.
std::map<std::string, std::u16string> Terminfo_Keys(const std::string& terminal) {
  std::map<std::string, std::u16string> keys;
  const std::string command = "infocmp -1 " + terminal + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return keys;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    // The view points into buffer, which the next fgets overwrites; the map therefore stores
    // strings of its own.
    std::string_view line(buffer);
    while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\n' || line.back() == ',')) line.remove_suffix(1);
    // With -1 each capability has a line to itself. A line such as "kcuu1=\EOA," loses its tab,
    // comma and newline and is split at the first equals sign. Flags and numbers have no such sign
    // and are skipped.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    keys[std::string(line.substr(0, equals))] = Terminfo_Bytes(line.substr(equals + 1));
  }
  ::pclose(pipe);
  return keys;
}

TEST(Key_Decoder, EveryKeyOfTheCommonTerminalsIsReadWhole) {
  // The calls each key leads to in the devel mode; "" where it means nothing.
  const std::map<std::string, std::string> meaning = {
      {"khome", "Home"},   {"kend", "End"},
      {"kcuu1", "Up"},     {"kcud1", "Down"},
      {"kcub1", "Left"},   {"kcuf1", "Right"},
      {"kdch1", "Delete"}, {"kich1", "Insert"},
      {"kpp", "PgUp"},     {"knp", "PgDn"},
      {"kcbt", ""},        {"kf1", "Switch(DIALOG_MODE) Mode:=DIALOG_MODE"},
      {"kf2", "Switch(DEVEL_MODE) Mode:=DEVEL_MODE"},
      {"kf3", "Switch(ORGANIZER_MODE) Mode:=ORGANIZER_MODE"},
      {"kf4", "Switch(MULTI_MODE) Mode:=MULTI_MODE"},
      {"kf5", ""},         {"kf6", "Switch(EXECUT_MODE) Mode:=EXECUT_MODE"},
      {"kf7", "Switch(SHELL_MODE) Mode:=SHELL_MODE"},
      {"kf8", "F8(DEVEL_MODE)"},
      {"kf9", "F9"},       {"kf10", "F10"},
      {"kf11", "F11"},     {"kf12", "F12"},
  };
  for (const std::string terminal : {"xterm", "xterm-256color", "tmux-256color", "screen", "linux", "rxvt"}) {
    const std::map<std::string, std::u16string> keys = Terminfo_Keys(terminal);
    // The test needs infocmp and an entry for each of these terminals on the machine. Without this
    // check a missing entry would skip every key and pass unnoticed.
    ASSERT_FALSE(keys.empty()) << "no terminfo entry for " << terminal;
    for (const auto& [name, calls] : meaning) {
      const auto found = keys.find(name);
      // Terminals differ in the keys they define, so a capability that an entry lacks is passed
      // over.
      if (found == keys.end()) continue;
      Key_Decoder decoder;
      // Case keeps a bare pointer to the characters, so the keys map has to live as long as c. The
      // expected string stays empty because Decode does not look at it.
      const Case c{L, DEVEL, found->second.c_str(), ""};
      // The hints are removed first with their trailing space, then without it for one at the very
      // end. "Esc(T) Esc(F) Esc(F) Up" shrinks to "Up", while an F5 that gives the hints alone
      // loses the last "Esc(F)" in the final pass and ends up empty.
      std::string decoded = Decode(decoder, c);
      // The escape hints that every sequence brings are not the key.
      for (const std::string hint : {"Esc(T) ", "Esc(F) ", "Esc(T)", "Esc(F)"})
        for (std::size_t at = decoded.find(hint); at != std::string::npos; at = decoded.find(hint))
          decoded.erase(at, hint.size());
      while (!decoded.empty() && decoded.back() == ' ') decoded.pop_back();
      EXPECT_EQ(decoded, calls) << terminal << " " << name;
      // This matters most for keys without a meaning: an empty list of calls would also come from
      // a sequence that was still unfinished.
      EXPECT_FALSE(decoder.In_Sequence()) << terminal << " " << name;
    }
  }
}

}  // namespace
