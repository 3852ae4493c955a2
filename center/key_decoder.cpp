#include "center/key_decoder.hpp"

namespace vx::center::key_decoder {

namespace {

using K = Action_Kind;
using M = Mode_Type;

Action Call(K kind) { return Action{kind, 0, false, M::NULL_MODE}; }
Action Key(char16_t c) { return Action{K::KEY, c, false, M::NULL_MODE}; }
Action Esc_Pending(bool pending) { return Action{K::ESCAPE_PENDING, 0, pending, M::NULL_MODE}; }
Action Switch(M mode) { return Action{K::SWITCH_MODE, 0, false, mode}; }

// A function key that selects a mode: the switch, then the reader's own Mode.
std::vector<Action> Function_Switch(M mode) { return {Switch(mode), Action{K::SET_MODE, 0, false, mode}}; }

std::vector<Action> F8(const Key_State& s) {
  if (s.Mode == M::DEVEL_MODE || s.Mode == M::MULTI_MODE) return {Action{K::KEY_F8, 0, false, s.Mode}};
  return {};
}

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

void Append(std::vector<Action>& out, const std::vector<Action>& more) { out.insert(out.end(), more.begin(), more.end()); }

// The four mode keys come as consecutive finals from FIRST on: ESC [ [ A..D
// on the Linux console, ESC O P..S on FVWM1 and xterm-like terminals.
void Mode_Key(char16_t c, char16_t first, std::vector<Action>& out) {
  static constexpr M Modes[] = {M::DIALOG_MODE, M::DEVEL_MODE, M::ORGANIZER_MODE, M::MULTI_MODE};
  if (c >= first && c - first < 4) Append(out, Function_Switch(Modes[c - first]));
}

}  // namespace

void Key_Decoder::Reset() {
  state_ = State::GROUND;
  held_.clear();
}

void Key_Decoder::Then_Skip(std::vector<Action> held) {
  held_ = std::move(held);
  state_ = State::SKIP_THEN;
}

bool Key_Decoder::Common_Csi(char16_t c, std::vector<Action>& out) {
  switch (c) {
    case u'A':
      out.push_back(Call(K::KEY_UP));
      return true;
    case u'B':
      out.push_back(Call(K::KEY_DOWN));
      return true;
    case u'C':
      out.push_back(Call(K::KEY_RIGHT));
      return true;
    case u'D':
      out.push_back(Call(K::KEY_LEFT));
      return true;
    case u'1':
      state_ = State::CSI_1;
      return true;
    case u'3':
      Then_Skip({Call(K::KEY_DELETE)});
      return true;
    case u'5':
      Then_Skip({Call(K::KEY_PAGE_UP)});
      return true;
    case u'6':
      Then_Skip({Call(K::KEY_PAGE_DOWN)});
      return true;
    default:
      return false;
  }
}

void Key_Decoder::Common_Csi_1(char16_t c, const Key_State& s) {
  if (c == u'7') Then_Skip(Function_Switch(M::EXECUT_MODE));
  if (c == u'8') Then_Skip(Function_Switch(M::SHELL_MODE));
  if (c == u'9') Then_Skip(F8(s));
}

std::vector<Action> Key_Decoder::Feed(char16_t c, const Key_State& state) {
  std::vector<Action> out;
  if (state_ == State::SKIP_THEN) {
    // The closing character of the sequence is read and not examined.
    out = std::move(held_);
    Reset();
    return out;
  }
  if (state_ == State::DROP_ONE) {
    Reset();
    return out;
  }
  if (state.Term == Term_Type::LINUX)
    Linux(c, state, out);
  else if (state.Term == Term_Type::FVWM1)
    Fvwm1(c, state, out);
  return out;
}

void Key_Decoder::Escape_Test(const Key_State& s, std::vector<Action>& out) {
  if (s.Mode == M::QUIT_MODE) {
    if (armed_) out.push_back(Switch(M::QUIT_MODE));
    return;
  }
  out.push_back(Esc_Pending(false));
  armed_ = false;
}

void Key_Decoder::Double_Escape(const Key_State& s, bool fvwm1, std::vector<Action>& out) {
  if (s.Command_Running) {
    out.push_back(Call(K::ABSORB_ESCAPE));
    if (!fvwm1) out.push_back(Esc_Pending(false));
    return;
  }
  if (s.Mode == M::NULL_MODE) {
    Append(out, {Call(K::SUSPEND_ALL), Esc_Pending(false), Switch(M::QUIT_MODE)});
    armed_ = true;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else if (s.Mode == M::AUTH_MODE) {
    if (!armed_) out.push_back(Esc_Pending(false));
    out.push_back(Switch(M::QUIT_MODE));
    armed_ = true;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else if (Quit_Group(s.Mode)) {
    out.push_back(Switch(armed_ ? M::NULL_MODE : M::QUIT_MODE));
    out.push_back(Esc_Pending(false));
    armed_ = !armed_;
    if (!fvwm1) out.push_back(Esc_Pending(false));
  } else {
    out.push_back(Call(K::ABSORB_ESCAPE));
    if (!fvwm1) out.push_back(Esc_Pending(false));
  }
}

void Key_Decoder::Linux(char16_t c, const Key_State& s, std::vector<Action>& out) {
  switch (state_) {
    case State::GROUND:
      if (c == Esc) {
        state_ = State::ESC_1;
      } else if (c == Dropped_Prefix) {
        state_ = State::DROP_ONE;
      } else if (s.Mode == M::QUIT_MODE) {
        out.push_back(Switch(s.Previous_Mode));
      } else {
        out.push_back(Key(c));
        armed_ = false;
      }
      return;
    case State::ESC_1:
      if (c == Esc) {
        Reset();
        Double_Escape(s, false, out);
      } else if (c == u'[') {
        out.push_back(Esc_Pending(true));
        Escape_Test(s, out);
        state_ = State::CSI;
      } else {
        Reset();
        out.push_back(Esc_Pending(true));
        Escape_Test(s, out);
        out.push_back(Esc_Pending(false));
        // xterm and tmux send F1-F4 as ESC O P..S; the O is dropped as
        // before, and the next character decides.
        if (c == u'O') state_ = State::SS3;
      }
      return;
    case State::SS3:
      Reset();
      if (c >= u'P' && c <= u'S') {
        // Function keys do nothing while logging in, as ESC [ [ A..D.
        if (s.Mode != M::AUTH_MODE) Mode_Key(c, u'P', out);
        return;
      }
      Linux(c, s, out);
      return;
    case State::CSI:
      Reset();
      if (s.Mode == M::AUTH_MODE) return;
      out.push_back(Esc_Pending(false));
      if (Common_Csi(c, out)) return;
      switch (c) {
        case u'2':
          state_ = State::CSI_2;
          break;
        case u'4':
          Then_Skip({Call(K::KEY_END)});
          break;
        case u'[':
          state_ = State::CSI_BRACKET;
          break;
        default:
          out.push_back(Key(c));
          armed_ = false;
          break;
      }
      return;
    case State::CSI_1:
      Reset();
      if (c == u'~') out.push_back(Call(K::KEY_HOME));
      // F5 of xterm-like terminals: its closing ~ must not be typed.
      if (c == u'5') Then_Skip({});
      Common_Csi_1(c, s);
      return;
    case State::CSI_2:
      Reset();
      if (c == u'~') out.push_back(Call(K::KEY_INSERT));
      if (c == u'0') Then_Skip({Call(K::KEY_F9)});
      if (c == u'1') Then_Skip({Call(K::KEY_F10)});
      if (c == u'3') Then_Skip({Call(K::KEY_F11)});
      if (c == u'4') Then_Skip({Call(K::KEY_F12)});
      return;
    case State::CSI_BRACKET:
      Reset();
      Mode_Key(c, u'A', out);
      return;
    default:
      Reset();
      return;
  }
}

void Key_Decoder::Fvwm1(char16_t c, const Key_State& s, std::vector<Action>& out) {
  switch (state_) {
    case State::GROUND:
      if (c == Esc) {
        state_ = State::ESC_1;
      } else if (s.Mode == M::QUIT_MODE) {
        if (armed_) out.push_back(Switch(M::QUIT_MODE));
      } else {
        Append(out, {Key(c), Esc_Pending(false)});
        armed_ = false;
      }
      return;
    case State::ESC_1:
      Reset();
      if (c == Esc) {
        Double_Escape(s, true, out);
        return;
      }
      out.push_back(Esc_Pending(true));
      if (c == u'O') {
        state_ = State::SS3;
      } else if (c == u'[') {
        state_ = State::CSI;
      } else if (c == Dropped_Prefix) {
        state_ = State::DROP_ONE;
      } else {
        if (s.Mode == M::QUIT_MODE) out.push_back(Switch(s.Previous_Mode));
        out.push_back(Esc_Pending(false));
        armed_ = false;
      }
      return;
    case State::SS3:
      Reset();
      Mode_Key(c, u'P', out);
      return;
    case State::CSI:
      Reset();
      if (Common_Csi(c, out)) return;
      switch (c) {
        case u'H':
          out.push_back(Call(K::KEY_HOME));
          break;
        case u'F':
          out.push_back(Call(K::KEY_END));
          break;
        case u'2':
          // Insert comes at once, before the rest of the sequence is known.
          out.push_back(Call(K::KEY_INSERT));
          state_ = State::CSI_2;
          break;
        default:
          state_ = State::DROP_ONE;
          armed_ = false;
          break;
      }
      return;
    case State::CSI_1:
      Reset();
      if (c == u'5') Then_Skip({});
      Common_Csi_1(c, s);
      return;
    case State::CSI_2:
      Reset();
      if (c == u'0' || c == u'1') Then_Skip({Call(K::KEY_F9)});
      if (c == u'2') Then_Skip({Call(K::KEY_INSERT)});
      if (c == u'3') Then_Skip({Call(K::KEY_F11)});
      if (c == u'4') Then_Skip({Call(K::KEY_F12)});
      return;
    default:
      Reset();
      return;
  }
}

}  // namespace vx::center::key_decoder
