#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>

// Prints the image of the largest duration: 2^63 - 1 nanoseconds as seconds
// with nine decimals, a blank standing for the sign.
int main() {
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  std::printf(" %" PRId64 ".%09" PRId64 "\n", largest / 1'000'000'000, largest % 1'000'000'000);
  return 0;
}
