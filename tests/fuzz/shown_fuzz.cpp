#include <cstdlib>

#include "console/shown_text.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The stand-in rule: whatever a text holds, what it shows carries no control
// character (only whole colour changes, when they are kept), takes the
// columns the text was counted for, and a fitted part is a prefix that fits,
// cut between units.
namespace {

using vx::console::Colours_Type;

bool Is_Control(char16_t c) { return c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F); }

void Check(std::u16string_view text, Colours_Type colours, int width) {
  const std::u16string shown = vx::console::Shown_Text(text, colours);
  if (colours == Colours_Type::SHOWN)
    for (const char16_t c : shown)
      if (Is_Control(c)) std::abort();
  if (vx::console::Needs_Stand_Ins(shown, colours)) std::abort();
  const int columns = vx::console::Shown_Columns(text, colours);
  if (vx::console::Shown_Columns(shown, colours) != columns) std::abort();
  if (vx::console::Needs_Stand_Ins(text, colours) == (shown == text)) std::abort();
  const std::u16string_view fitted = vx::console::Fit_Columns(text, width, colours);
  if (fitted.data() != text.data() || fitted.size() > text.size()) std::abort();
  if (vx::console::Shown_Columns(fitted, colours) > std::max(width, 0)) std::abort();
  // Never half of a pair: a high surrogate ends the part only when it stands alone.
  if (!fitted.empty() && fitted.size() < text.size()) {
    const char16_t last = fitted.back();
    const char16_t next = text[fitted.size()];
    if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) std::abort();
  }
  if (fitted.size() == text.size() && columns > width) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = data[0];
  const std::string_view bytes = vx::fuzz::Bytes(data + 1, size - 1);
  for (const std::u16string& text : {vx::fuzz::Code_Units(bytes), vx::fuzz::Widened(bytes)})
    for (const Colours_Type colours : {Colours_Type::SHOWN, Colours_Type::KEPT}) Check(text, colours, width);
  // The door's own reading of bytes from outside.
  const std::string shown = vx::console::Shown_Outside(bytes);
  for (const char c : shown)
    if ((static_cast<unsigned char>(c) < 32) || c == 127) std::abort();
  return 0;
}
