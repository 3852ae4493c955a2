#include <cstdlib>
#include <string>

#include "system/outils.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// Completion quoting: a name written in any quoting reads back, with the
// shell's rules, as exactly its bytes, and leaves the line in that quoting;
// any line at all is read without a fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace outils = vx::outils;
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  outils::Last_Typed_Word(bytes);
  if (bytes.empty()) return 0;
  const auto state = static_cast<outils::Quote_State>(static_cast<unsigned char>(bytes[0]) % 3);
  // A name holds no NUL; what is before the first one is the name.
  std::string name(bytes.substr(1));
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return 0;
  const std::string_view opener = state == outils::Quote_State::SINGLE   ? "'"
                                  : state == outils::Quote_State::DOUBLE ? "\""
                                                                         : "";
  const std::string line = "cat x " + std::string(opener) + outils::Quoted_In(state, name);
  const outils::Typed_Word word = outils::Last_Typed_Word(line);
  if (!word.Found || word.Expands || word.Value != name || word.End_State != state) std::abort();
  if (word.Start != 6) std::abort();
  return 0;
}
