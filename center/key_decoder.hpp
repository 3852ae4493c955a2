#pragma once

#include <cstdint>
#include <vector>

#include "console/key_sequence.hpp"
#include "core/errors.hpp"
#include "core/vx.hpp"

// The keyboard reader's decoding of key sequences into the console's
// entries, by terminal type and current mode. A pure class: characters in,
// calls out; the keyboard thread makes the calls in order.
namespace vx::center::key_decoder {

using errors::Mode_Type;

// One call of the console thread, or the keyboard reader's own change of Mode.
enum class Action_Kind : std::uint8_t {
  KEY,             // Key(C)
  ESCAPE_PENDING,  // Escape_Pending(Pending)
  SWITCH_MODE,     // Switch_Mode(Mode)
  SET_MODE,        // the center's Mode := Mode (after a function key's switch)
  ABSORB_ESCAPE,
  SUSPEND_ALL,
  KEY_F8,  // Key_F8(Mode)
  KEY_F9,
  KEY_F10,
  KEY_F11,
  KEY_F12,
  KEY_PAGE_DOWN,
  KEY_PAGE_UP,
  KEY_UP,
  KEY_DOWN,
  KEY_LEFT,
  KEY_RIGHT,
  KEY_DELETE,
  KEY_HOME,
  KEY_END,
  KEY_INSERT
};

struct Action {
  Action_Kind Kind = Action_Kind::KEY;
  char16_t C = 0;
  bool Pending = false;
  Mode_Type Mode = Mode_Type::NULL_MODE;
  bool operator==(const Action&) const = default;
};

// What the decoding reads of the center when a character comes.
struct Key_State {
  Term_Type Term = Term_Type::LINUX;
  Mode_Type Mode = Mode_Type::AUTH_MODE;
  Mode_Type Previous_Mode = Mode_Type::NULL_MODE;
  bool Command_Running = false;
};

inline constexpr char16_t Esc = 27;
// A character some terminals send before another; both are dropped.
inline constexpr char16_t Dropped_Prefix = u'\u00C5';

class Key_Decoder {
 public:
  // Whether the terminal type is read at all (LINUX and FVWM1 only).
  static bool Reads_Keys(Term_Type term) { return term == Term_Type::LINUX || term == Term_Type::FVWM1; }

  // The calls that C leads to, given the center as it is now. A key sent as
  // a sequence leads to its calls only once the whole sequence is read.
  std::vector<Action> Feed(char16_t c, const Key_State& state);

  // Set after a double escape put the center in QUIT_MODE: the next double
  // escape leads to NULL_MODE.
  bool Armed() const { return armed_; }
  void Set_Armed(bool armed) { armed_ = armed; }
  // True in the middle of a sequence.
  bool In_Sequence() const { return drop_one_ || scanner_.In_Sequence(); }
  // Drops the unfinished sequence (end of input); Armed keeps its value.
  void Reset();

 private:
  using Sequence = console::Key_Sequence;
  void Linux(const Sequence& key, const Key_State& s, std::vector<Action>& out);
  void Linux_Csi(const Sequence& key, const Key_State& s, std::vector<Action>& out);
  void Fvwm1(const Sequence& key, const Key_State& s, std::vector<Action>& out);
  void Fvwm1_Csi(const Sequence& key, const Key_State& s, std::vector<Action>& out);
  void Double_Escape(const Key_State& s, bool fvwm1, std::vector<Action>& out);
  // The ESC x test of the LINUX table, up to its final Esc(False).
  void Escape_Test(const Key_State& s, std::vector<Action>& out);

  console::Sequence_Scanner scanner_;
  // The character after a U+00C5 is dropped with it.
  bool drop_one_ = false;
  bool armed_ = false;
};

}  // namespace vx::center::key_decoder
