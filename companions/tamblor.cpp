#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "companions/emit.hpp"

// Prints the image of the largest duration: 2^63 - 1 nanoseconds as seconds
// with nine decimals, a blank standing for the sign.
int main() {
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  char line[64];
  const int length =
      std::snprintf(line, sizeof line, " %" PRId64 ".%09" PRId64 "\n", largest / 1'000'000'000, largest % 1'000'000'000);
  return vx::companions::Emit(std::string_view(line, static_cast<std::size_t>(length)), "tamblor");
}
