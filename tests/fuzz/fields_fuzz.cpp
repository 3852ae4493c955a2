/*
 * Runs the field parsers over each input in two readings, one byte or two bytes to a character. A
 * parser may refuse with a std::runtime_error, but a value it returns with the wrong width, a
 * control character or a number out of range aborts the run.
 */
#include <cstdlib>

#include "tests/classes/sample_objects.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The field parsers of the create commands, over any line: a field comes
// back at its width, free of control characters, or the line is refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace c = vx::classe;
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  // The first reading stays within 0xFF; the second reaches every code unit and drops an odd last
  // byte.
  for (const std::u16string& line : {vx::fuzz::Widened(bytes), vx::fuzz::Code_Units(bytes)}) {
    const auto field = [&](auto parse, std::int32_t width) {
      vx::fuzz::Refusal_Allowed([&] {
        const std::u16string value = parse(line);
        if (value.size() != static_cast<std::size_t>(width)) std::abort();
        // A tab (0x09) or 0x85 in the value aborts; a blank (0x20) and 0xA0 pass.
        for (char16_t ch : value)
          if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) std::abort();
      });
    };
    field(c::contacts_class::Get_Name, c::Name_Length);
    field(c::contacts_class::Get_Tel, c::contacts_class::Tel_Length);
    field(c::events_class::Get_Name, c::Name_Length);
    field(c::events_class::Get_Date, c::events_class::Date_Length);
    field(c::notes_class::Get_Name, c::Name_Length);
    field(c::notes_class::Get_Words, c::notes_class::L());
    field(c::accounting::Get_Name, c::Name_Length);
    vx::fuzz::Refusal_Allowed([&] {
      const std::int32_t arity = c::Get_Arity(line);
      if (arity < 1 || arity > 3) std::abort();
    });
    vx::fuzz::Refusal_Allowed([&] {
      const std::int32_t days = c::deallines_class::Get_Days(line);
      if (days < -120 || days > 120) std::abort();
    });
    // From here on the results are not looked at; only an exception of another kind is a finding.
    vx::fuzz::Refusal_Allowed([&] { c::planning_class::Get_Date(line); });
    vx::fuzz::Refusal_Allowed([&] { c::Fit(line, c::Name_Length, "Name"); });
    vx::fuzz::Refusal_Allowed([&] { c::Pad(line, 7); });
  }
  return 0;
}
