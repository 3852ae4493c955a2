#pragma once

#include <cstdint>
#include <vector>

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

  // The calls that C leads to, given the center as it is now. A character
  // inside a sequence may lead to none.
  std::vector<Action> Feed(char16_t c, const Key_State& state);

  // Set after a double escape put the center in QUIT_MODE: the next double
  // escape leads to NULL_MODE.
  bool Armed() const { return armed_; }
  void Set_Armed(bool armed) { armed_ = armed; }
  // True in the middle of a sequence.
  bool In_Sequence() const { return state_ != State::GROUND; }
  // Drops the unfinished sequence (end of input); Armed keeps its value.
  void Reset();

 private:
  enum class State : std::uint8_t {
    GROUND,
    DROP_ONE,  // the next character is dropped
    ESC_1,     // ESC read
    CSI,       // ESC [ read
    CSI_1,     // ESC [ 1
    CSI_2,     // ESC [ 2
    CSI_BRACKET,  // ESC [ [
    SS3,          // ESC O
    SKIP_THEN     // one more character, then the held calls
  };

  void Linux(char16_t c, const Key_State& s, std::vector<Action>& out);
  void Fvwm1(char16_t c, const Key_State& s, std::vector<Action>& out);
  void Double_Escape(const Key_State& s, bool fvwm1, std::vector<Action>& out);
  // The ESC x test of the LINUX table, up to its final Esc(False).
  void Escape_Test(const Key_State& s, std::vector<Action>& out);
  void Then_Skip(std::vector<Action> held);
  // The ESC [ finals both tables read alike (arrows, Delete, pages, ESC [ 1);
  // false where C is not one of them.
  bool Common_Csi(char16_t c, std::vector<Action>& out);
  // The ESC [ 1 finals both tables read alike (F6, F7, F8).
  void Common_Csi_1(char16_t c, const Key_State& s);

  State state_ = State::GROUND;
  bool armed_ = false;
  std::vector<Action> held_;
};

}  // namespace vx::center::key_decoder
