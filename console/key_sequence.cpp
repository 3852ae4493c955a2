#include "console/key_sequence.hpp"

namespace vx::console {

namespace {

using K = Sequence_Kind;

// Longer parameter strings come from no key; they are still read to their end.
constexpr std::size_t Parameters_Kept = 32;

bool Parameter_Character(char16_t c) { return c >= 0x30 && c <= 0x3F; }
// ECMA-48 finals, and the intermediates, since rxvt ends its shifted keys
// with '$'.
bool Final_Character(char16_t c) { return c >= 0x20 && c <= 0x7E && !Parameter_Character(c); }

// What may follow ESC inside one key: the introducers, a second ESC (the
// double escape) and TAB (the Linux console's Shift+Tab).
bool Introduces_Sequence(char16_t c) { return c == u'[' || c == u'O' || c == Escape_Character || c == u'\t'; }

}  // namespace

void Sequence_Scanner::Reset() {
  state_ = State::GROUND;
  parameters_.clear();
}

void Sequence_Scanner::Ground(char16_t c, std::vector<Key_Sequence>& out) {
  if (c == Escape_Character)
    state_ = State::ESCAPE;
  else
    out.push_back(Key_Sequence{K::CHARACTER, c, {}});
}

void Sequence_Scanner::Broken(char16_t introducer, char16_t c, std::vector<Key_Sequence>& out) {
  Reset();
  out.push_back(Key_Sequence{K::BROKEN, introducer, {}});
  Ground(c, out);
}

std::vector<Key_Sequence> Sequence_Scanner::Feed(char16_t c) {
  std::vector<Key_Sequence> out;
  switch (state_) {
    case State::GROUND:
      Ground(c, out);
      break;
    case State::ESCAPE:
      if (c == u'[') {
        state_ = State::CSI;
      } else if (c == u'O') {
        state_ = State::SS3;
      } else {
        Reset();
        out.push_back(Key_Sequence{K::ESCAPE, c, {}});
      }
      break;
    case State::CSI:
      if (c == u'[' && parameters_.empty()) {
        state_ = State::CSI_BRACKET;
      } else if (Parameter_Character(c)) {
        if (parameters_.size() < Parameters_Kept) parameters_.push_back(c);
      } else if (Final_Character(c)) {
        Key_Sequence done{K::CSI, c, std::move(parameters_)};
        Reset();
        out.push_back(std::move(done));
      } else {
        Broken(u'[', c, out);
      }
      break;
    case State::CSI_BRACKET:
      if (Final_Character(c) || Parameter_Character(c)) {
        Reset();
        out.push_back(Key_Sequence{K::CONSOLE_FUNCTION, c, {}});
      } else {
        Broken(u'[', c, out);
      }
      break;
    case State::SS3:
      if (Final_Character(c) || Parameter_Character(c)) {
        Reset();
        out.push_back(Key_Sequence{K::SS3, c, {}});
      } else {
        Broken(u'O', c, out);
      }
      break;
  }
  return out;
}

Key_Sequence Read_Key(Input_Source& input, std::chrono::milliseconds escape_wait) {
  Sequence_Scanner scanner;
  std::optional<char16_t> c = input.Take(true);
  for (;;) {
    for (Key_Sequence& done : scanner.Feed(*c))
      if (done.Kind != K::BROKEN) return std::move(done);
    if (!scanner.In_Sequence()) {
      c = input.Take(true);
      continue;
    }
    const bool after_escape = scanner.After_Escape();
    c = input.Take_For(escape_wait);
    if (after_escape && c && !Introduces_Sequence(*c)) {
      // ESC, then a key typed after it: the key stays for the next reader.
      input.Give_Back(*c);
      c.reset();
    }
    if (c) continue;
    if (after_escape) return Key_Sequence{K::ESCAPE, 0, {}};
    // The rest never came: what was read is no key.
    scanner.Reset();
    c = input.Take(true);
  }
}

}  // namespace vx::console
