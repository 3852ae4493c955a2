/*
 * Turns keyboard characters, one at a time, into the ordered list of actions the console has to
 * carry out. Feed hands each character to the scanner, and what the scanner completes goes to the
 * table of the terminal type, Linux or Fvwm1, each with a helper for ESC [ sequences. The mode is
 * only read from the state passed in and never stored, so a switch takes effect here only when the
 * caller passes the new mode in a later call. Between calls two flags last beside the scanner:
 * drop_one_ swallows the next character, and armed_ decides where a double escape leads.
 */
#include "center/key_decoder.hpp"

#include <optional>

namespace vx::center::key_decoder {

namespace {

using K = Action_Kind;
using M = Mode_Type;

// For kinds that carry nothing. Action's comparison covers every field, so the unused ones stay at
// their defaults in all of these helpers.
Action Call(K kind) { return Action{kind, 0, false, M::NULL_MODE}; }
Action Key(char16_t c) { return Action{K::KEY, c, false, M::NULL_MODE}; }
Action Esc_Pending(bool pending) { return Action{K::ESCAPE_PENDING, 0, pending, M::NULL_MODE}; }
Action Switch(M mode) { return Action{K::SWITCH_MODE, 0, false, mode}; }

// A function key that selects a mode: the switch, then the reader's own Mode.
std::vector<Action> Function_Switch(M mode) { return {Switch(mode), Action{K::SET_MODE, 0, false, mode}}; }

// The action carries the mode as it was when the key came. In other modes the list is empty, so
// appending it adds nothing.
std::vector<Action> F8(const Key_State& s) {
  if (s.Mode == M::DEVEL_MODE || s.Mode == M::MULTI_MODE) return {Action{K::KEY_F8, 0, false, s.Mode}};
  return {};
}

// The modes in which a double escape toggles between QUIT_MODE and NULL_MODE. NULL_MODE and
// AUTH_MODE have branches of their own in Double_Escape; a mode found in neither place only
// absorbs the escape.
bool Quit_Group(M mode) {
  switch (mode) {
    case M::QUIT_MODE:
    case M::DIALOG_MODE:
    case M::EDIT_MODE:
    case M::COMMAND_MODE:
    case M::ACCOUNT_MODE:
    case M::TASKING:
    case M::HANDER_MODE:
      return true;
    default:
      return false;
  }
}

// MORE must not be OUT itself, since a vector cannot insert a range of its own elements.
void Append(std::vector<Action>& out, const std::vector<Action>& more) { out.insert(out.end(), more.begin(), more.end()); }

// The four mode keys come as consecutive finals from FIRST on: ESC [ [ A..D
// on the Linux console, ESC O P..S on FVWM1 and xterm-like terminals.
void Mode_Key(char16_t c, char16_t first, std::vector<Action>& out) {
  // The order is that of the finals: ESC O R gives u'R' - u'P' = 2, so ORGANIZER_MODE.
  static constexpr M Modes[] = {M::DIALOG_MODE, M::DEVEL_MODE, M::ORGANIZER_MODE, M::MULTI_MODE};
  // Without the first test a final below FIRST would give a negative index that still passes the
  // second.
  if (c >= first && c - first < 4) Append(out, Function_Switch(Modes[c - first]));
}

// The cursor keys both tables give a CSI without parameters: ESC [ A..D, and
// xterm's and GNOME Terminal's Home and End as ESC [ H and ESC [ F.
std::optional<K> Cursor_Key(char16_t final) {
  // An unknown final gives nullopt because the tables part ways there: Linux_Csi passes it on as a
  // typed key, Fvwm1_Csi drops it and the character after it.
  switch (final) {
    case u'A':
      return K::KEY_UP;
    case u'B':
      return K::KEY_DOWN;
    case u'C':
      return K::KEY_RIGHT;
    case u'D':
      return K::KEY_LEFT;
    case u'H':
      return K::KEY_HOME;
    case u'F':
      return K::KEY_END;
    default:
      return std::nullopt;
  }
}

// The key of a CSI parameter string that names it whatever the final is
// (the Parts' "and one more character").
struct Numbered_Key {
  std::u16string_view Parameters;
  K Kind;
};

}  // namespace

void Key_Decoder::Reset() {
  // Both must go: a drop_one_ left set would swallow the first character of the next input.
  scanner_.Reset();
  drop_one_ = false;
}

std::vector<Action> Key_Decoder::Feed(char16_t c, const Key_State& state) {
  std::vector<Action> out;
  // Returns before the scanner sees the character, so a sequence begun earlier stays as it was.
  if (!Reads_Keys(state.Term)) return out;
  // Tested ahead of the scanner, so even an ESC is swallowed here and starts no sequence.
  if (drop_one_) {
    drop_one_ = false;
    return out;
  }
  // One character can complete several sequences. All are decoded with the same state, even when
  // an earlier one has already asked for a switch of mode.
  for (const Sequence& key : scanner_.Feed(c)) {
    if (drop_one_) break;
    if (state.Term == Term_Type::LINUX)
      Linux(key, state, out);
    else
      Fvwm1(key, state, out);
  }
  return out;
}

// Outside QUIT_MODE a single escape or a sequence disarms, so the next double escape starts again
// from the first step. In QUIT_MODE armed_ is kept, and a double escape can still go on to
// NULL_MODE.
void Key_Decoder::Escape_Test(const Key_State& s, std::vector<Action>& out) {
  if (s.Mode == M::QUIT_MODE) {
    if (armed_) out.push_back(Switch(M::QUIT_MODE));
    return;
  }
  out.push_back(Esc_Pending(false));
  armed_ = false;
}

// The tables differ only in the closing Esc_Pending(false), which the LINUX one adds in every
// branch. While a command runs the escape is absorbed in any mode and armed_ keeps its value.
void Key_Decoder::Double_Escape(const Key_State& s, bool fvwm1, std::vector<Action>& out) {
  if (s.Command_Running) {
    out.push_back(Call(K::ABSORB_ESCAPE));
    if (!fvwm1) out.push_back(Esc_Pending(false));
    return;
  }
  if (s.Mode == M::NULL_MODE) {
    // The suspension comes before the switch. Arming makes the next double escape, now in
    // QUIT_MODE, lead back to NULL_MODE.
    Append(out, {Call(K::SUSPEND_ALL), Esc_Pending(false), Switch(M::QUIT_MODE)});
    armed_ = true;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else if (s.Mode == M::AUTH_MODE) {
    // Login never leads to NULL_MODE from here: armed or not, the target is QUIT_MODE.
    if (!armed_) out.push_back(Esc_Pending(false));
    out.push_back(Switch(M::QUIT_MODE));
    armed_ = true;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else if (Quit_Group(s.Mode)) {
    // From EDIT_MODE, unarmed, the first double escape gives QUIT_MODE and arms; the second, in
    // QUIT_MODE, gives NULL_MODE and disarms.
    out.push_back(Switch(armed_ ? M::NULL_MODE : M::QUIT_MODE));
    out.push_back(Esc_Pending(false));
    armed_ = !armed_;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else {
    out.push_back(Call(K::ABSORB_ESCAPE));
    if (!fvwm1) out.push_back(Esc_Pending(false));
  }
}

void Key_Decoder::Linux(const Sequence& key, const Key_State& s, std::vector<Action>& out) {
  switch (key.Kind) {
    case console::Sequence_Kind::CHARACTER:
      if (key.C == Dropped_Prefix) {
        drop_one_ = true;
      } else if (s.Mode == M::QUIT_MODE) {
        // Any plain character leaves QUIT_MODE; it is used up by that and not passed on as a key.
        out.push_back(Switch(s.Previous_Mode));
      } else {
        out.push_back(Key(key.C));
        armed_ = false;
      }
      return;
    case console::Sequence_Kind::ESCAPE:
      if (key.C == Esc) {
        Double_Escape(s, false, out);
        return;
      }
      out.push_back(Esc_Pending(true));
      Escape_Test(s, out);
      out.push_back(Esc_Pending(false));
      return;
    case console::Sequence_Kind::SS3:
      out.push_back(Esc_Pending(true));
      Escape_Test(s, out);
      out.push_back(Esc_Pending(false));
      // Keys do nothing while logging in, as after ESC [.
      if (s.Mode == M::AUTH_MODE) return;
      // xterm sends F1-F4, the arrows, Home and End this way.
      if (key.C >= u'P' && key.C <= u'S') Mode_Key(key.C, u'P', out);
      if (key.C == u'A') out.push_back(Call(K::KEY_UP));
      if (key.C == u'B') out.push_back(Call(K::KEY_DOWN));
      if (key.C == u'C') out.push_back(Call(K::KEY_RIGHT));
      if (key.C == u'D') out.push_back(Call(K::KEY_LEFT));
      if (key.C == u'H') out.push_back(Call(K::KEY_HOME));
      if (key.C == u'F') out.push_back(Call(K::KEY_END));
      return;
    case console::Sequence_Kind::BROKEN:
      out.push_back(Esc_Pending(true));
      Escape_Test(s, out);
      out.push_back(Esc_Pending(false));
      return;
    case console::Sequence_Kind::CSI:
    case console::Sequence_Kind::CONSOLE_FUNCTION:
      out.push_back(Esc_Pending(true));
      Escape_Test(s, out);
      // In this mode Escape_Test has already added Esc_Pending(false), so returning early leaves
      // no escape pending.
      if (s.Mode == M::AUTH_MODE) return;
      out.push_back(Esc_Pending(false));
      Linux_Csi(key, s, out);
      return;
  }
}

// The tests run from loose to strict: first the sequences without parameters, then parameters that
// name a key under any final, last those that count only before a tilde.
void Key_Decoder::Linux_Csi(const Sequence& key, const Key_State& s, std::vector<Action>& out) {
  if (key.Kind == console::Sequence_Kind::CONSOLE_FUNCTION) {
    Mode_Key(key.C, u'A', out);
    return;
  }
  const std::u16string_view p = key.Parameters;
  const char16_t final = key.C;
  if (p.empty()) {
    if (const std::optional<K> cursor = Cursor_Key(final)) {
      out.push_back(Call(*cursor));
    } else if (final != u'Z') {  // ESC [ Z is Shift+Tab, which means nothing here
      // An unknown final counts as typed: ESC [ G gives the key G.
      out.push_back(Key(final));
      armed_ = false;
    }
    return;
  }
  static constexpr Numbered_Key Any_Final[] = {{u"3", K::KEY_DELETE}, {u"4", K::KEY_END},  {u"5", K::KEY_PAGE_UP},
                                               {u"6", K::KEY_PAGE_DOWN}, {u"20", K::KEY_F9}, {u"21", K::KEY_F10},
                                               {u"23", K::KEY_F11},     {u"24", K::KEY_F12}};
  // The whole string is compared, so "20" is not taken for "2", and "3;5" matches nothing.
  for (const Numbered_Key& k : Any_Final)
    if (p == k.Parameters) {
      out.push_back(Call(k.Kind));
      return;
    }
  if (p == u"17") Append(out, Function_Switch(M::EXECUT_MODE));
  if (p == u"18") Append(out, Function_Switch(M::SHELL_MODE));
  if (p == u"19") Append(out, F8(s));
  // Keeps other finals away from the keys below; ESC [ 1 A would otherwise be read as Home.
  if (final != u'~') return;
  // rxvt: Home and End as ESC [ 7 ~ and ESC [ 8 ~, F1-F4 as ESC [ 1 1 ~ .. ESC [ 1 4 ~.
  if (p == u"1" || p == u"7") out.push_back(Call(K::KEY_HOME));
  if (p == u"2") out.push_back(Call(K::KEY_INSERT));
  if (p == u"8") out.push_back(Call(K::KEY_END));
  // "13" gives u'3' - u'1' = 2, so ORGANIZER_MODE; "15" is outside the range and does nothing.
  if (p.size() == 2 && p[0] == u'1' && p[1] >= u'1' && p[1] <= u'4') Mode_Key(p[1], u'1', out);
}

void Key_Decoder::Fvwm1(const Sequence& key, const Key_State& s, std::vector<Action>& out) {
  switch (key.Kind) {
    case console::Sequence_Kind::CHARACTER:
      if (s.Mode == M::QUIT_MODE) {
        // Unlike in the LINUX table, a plain character does not leave QUIT_MODE; here ESC and a
        // character does.
        if (armed_) out.push_back(Switch(M::QUIT_MODE));
      } else {
        Append(out, {Key(key.C), Esc_Pending(false)});
        armed_ = false;
      }
      return;
    case console::Sequence_Kind::ESCAPE:
      if (key.C == Esc) {
        Double_Escape(s, true, out);
        return;
      }
      out.push_back(Esc_Pending(true));
      if (key.C == Dropped_Prefix) {
        drop_one_ = true;
        return;
      }
      if (s.Mode == M::QUIT_MODE) out.push_back(Switch(s.Previous_Mode));
      out.push_back(Esc_Pending(false));
      armed_ = false;
      return;
    case console::Sequence_Kind::SS3:
      out.push_back(Esc_Pending(true));
      // Only the four mode keys are known in this form; another final leaves just the pending
      // escape.
      Mode_Key(key.C, u'P', out);
      return;
    case console::Sequence_Kind::BROKEN:
      out.push_back(Esc_Pending(true));
      return;
    case console::Sequence_Kind::CSI:
    case console::Sequence_Kind::CONSOLE_FUNCTION:
      out.push_back(Esc_Pending(true));
      Fvwm1_Csi(key, s, out);
      return;
  }
}

// Once there are parameters the final is not looked at, so no tilde is required.
void Key_Decoder::Fvwm1_Csi(const Sequence& key, const Key_State& s, std::vector<Action>& out) {
  const std::u16string_view p = key.Parameters;
  if (key.Kind == console::Sequence_Kind::CSI && p.empty()) {
    if (const std::optional<K> cursor = Cursor_Key(key.C)) {
      out.push_back(Call(*cursor));
    } else {
      // The table reads one more character and drops it too.
      drop_one_ = true;
      armed_ = false;
    }
    return;
  }
  if (p == u"3") out.push_back(Call(K::KEY_DELETE));
  else if (p == u"5") out.push_back(Call(K::KEY_PAGE_UP));
  else if (p == u"6") out.push_back(Call(K::KEY_PAGE_DOWN));
  else if (p == u"15") return;  // F5
  else if (p == u"17") Append(out, Function_Switch(M::EXECUT_MODE));
  else if (p == u"18") Append(out, Function_Switch(M::SHELL_MODE));
  else if (p == u"19") Append(out, F8(s));
  else if (!p.empty() && p[0] == u'2' && p.size() <= 2) {
    // Insert comes before the rest of the sequence is looked at.
    out.push_back(Call(K::KEY_INSERT));
    // 0 matches none of the digits below, so "2" alone gives one KEY_INSERT. "23" gives KEY_INSERT
    // and then KEY_F11.
    const char16_t second = p.size() == 2 ? p[1] : 0;
    if (second == u'0' || second == u'1') out.push_back(Call(K::KEY_F9));
    if (second == u'2') out.push_back(Call(K::KEY_INSERT));
    if (second == u'3') out.push_back(Call(K::KEY_F11));
    if (second == u'4') out.push_back(Call(K::KEY_F12));
  } else if (p.empty() || p[0] != u'1') {
    // Empty parameters get this far only with CONSOLE_FUNCTION. Those starting with 1 leave armed_
    // alone, known key or not.
    armed_ = false;
  }
}

}  // namespace vx::center::key_decoder
