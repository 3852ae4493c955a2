#include "core/text.hpp"

#include <cstdlib>

#include "tests/fuzz/fuzz_support.hpp"

// The UTF-8 conversions: valid text survives the round trip, invalid text is
// refused with the data error, and wide text of any code units converts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  vx::fuzz::Refusal_Allowed([&] {
    const std::u16string wide = vx::text::From_Utf8(bytes);
    if (vx::text::To_Utf8(wide) != bytes) std::abort();
  });
  vx::fuzz::Refusal_Allowed([&] { vx::text::Utf8_To_Latin1(bytes); });
  const std::string latin = vx::text::Latin1_To_Utf8(bytes);
  if (vx::text::From_Utf8(latin) != vx::text::Widen(bytes)) std::abort();
  if (vx::text::Narrow(vx::text::Widen(bytes)) != bytes) std::abort();
  const std::u16string units = vx::fuzz::Code_Units(bytes);
  vx::fuzz::Refusal_Allowed([&] { vx::text::To_Utf8(units); });
  vx::text::To_Upper(bytes);
  vx::text::To_Lower(bytes);
  vx::text::Trim_Blanks(bytes);
  for (char16_t c : units) {
    vx::text::Is_Letter(c);
    vx::text::To_Lower(c);
  }
  return 0;
}
