/*
 * Feeds any bytes to the attribute reader; a std::runtime_error counts as a refusal, while any
 * other exception or an abort is a finding.
 */
#include "core/attrib.hpp"

#include <cstdlib>

#include "tests/fuzz/fuzz_support.hpp"

// The attribute reader: a name=value line cut and typed, and the integer rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  vx::fuzz::Refusal_Allowed([&] {
    vx::strings::Text_Access name;
    vx::strings::Text_Access value;
    vx::attrib::Split_Line(vx::fuzz::Widened(bytes), name, value);
    // Both texts must be set or neither, since only name is tested before both are dereferenced.
    if ((name == nullptr) != (value == nullptr)) std::abort();
    if (name) {
      vx::attrib::To_Attribut(*name, *value).Value_Image();
    }
  });
  vx::fuzz::Refusal_Allowed([&] { vx::attrib::To_Attribut("name", bytes).Value_Image(); });
  // Called outside Refusal_Allowed, so here even a std::runtime_error is a finding.
  vx::attrib::Read_Integer_Value(bytes);
  return 0;
}
