#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/input_source.hpp"

// Keys as whole sequences. A key that a terminal sends as several characters
// (ESC [ 1 ; 5 D, ESC O H) is acted on only once all of them are read, so no
// reader ever takes the tail of a sequence for typed text.
namespace vx::console {

inline constexpr char16_t Escape_Character = 27;

enum class Sequence_Kind : std::uint8_t {
  CHARACTER,         // C typed alone
  ESCAPE,            // ESC then C (ESC again: a double escape); C is 0 for a lone ESC
  CSI,               // ESC [ Parameters C
  SS3,               // ESC O C
  CONSOLE_FUNCTION,  // ESC [ [ C: the Linux console's F1 to F5
  BROKEN             // a sequence cut short; C is its introducer ('[' or 'O')
};

struct Key_Sequence {
  Sequence_Kind Kind = Sequence_Kind::CHARACTER;
  char16_t C = 0;
  std::u16string Parameters;  // CSI only: the characters between ESC [ and C
  bool operator==(const Key_Sequence&) const = default;
};

// Characters in, whole sequences out; a pure class.
class Sequence_Scanner {
 public:
  // The sequences C completes, in order: none inside a sequence; a BROKEN one
  // and then what C itself gives when C cannot continue the sequence.
  std::vector<Key_Sequence> Feed(char16_t c);
  bool In_Sequence() const { return state_ != State::GROUND; }
  // Only ESC has been read.
  bool After_Escape() const { return state_ == State::ESCAPE; }
  void Reset();

 private:
  enum class State : std::uint8_t { GROUND, ESCAPE, CSI, CSI_BRACKET, SS3 };
  void Ground(char16_t c, std::vector<Key_Sequence>& out);
  void Broken(char16_t introducer, char16_t c, std::vector<Key_Sequence>& out);

  State state_ = State::GROUND;
  std::u16string parameters_;
};

// Terminals write a key's sequence at once; its rest coming later than this
// means the ESC was pressed alone.
inline constexpr std::chrono::milliseconds Default_Escape_Wait{100};

// The next whole key of Input, for readers that wait for one: a character, or
// a whole sequence. ESC is a lone ESC (ESCAPE, C 0) when nothing follows it
// within Escape_Wait or what follows starts no sequence, which then stays
// for the next read; a sequence cut short or left unfinished for Escape_Wait
// is dropped and the read goes on. End_Error at the end of the input.
Key_Sequence Read_Key(Input_Source& input, std::chrono::milliseconds escape_wait = Default_Escape_Wait);

}  // namespace vx::console
