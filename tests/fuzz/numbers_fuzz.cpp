#include "core/numbers.hpp"

#include <cmath>
#include <cstdlib>

#include "tests/fuzz/fuzz_support.hpp"

// The number-literal reader: whatever the text, an answer or nothing, and
// the integer and scaled readers agree with each other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int decimals = data[0] % 10;
  const std::string_view text = vx::fuzz::Bytes(data + 1, size - 1);
  const auto integer = vx::numbers::Read_Integer(text);
  const auto real = vx::numbers::Read_Real(text);
  const auto scaled = vx::numbers::Read_Scaled(text, 0);
  vx::numbers::Read_Scaled(text, decimals);
  if (real && !std::isfinite(*real)) std::abort();
  // Every integer literal is a real literal and scales to itself.
  if (integer && (!real || !scaled || *scaled != *integer)) std::abort();
  return 0;
}
