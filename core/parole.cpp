#include "core/parole.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::parole {

namespace {
constexpr std::array<std::string_view, 12> Gram_Names = {"NULL_GRAM", "NOM", "VER", "ADJ", "ADV", "AUX",
                                                         "CON",       "PRE", "PRO", "ART", "ONO", "OTHERS_WORD"};
}  // namespace

std::string_view Image(Gram_Type gram) { return enum_image::Image(Gram_Names, gram); }

void Word_Text::Too_Long() { throw errors::Length_Error("a word text too long"); }

std::uint32_t Word_Index::Hash(std::u16string_view word) {
  // FNV-1a over the code units: a few operations per character, and the
  // words are short.
  std::uint32_t hash = 2166136261u;
  for (const char16_t unit : word) {
    hash ^= unit;
    hash *= 16777619u;
  }
  return hash;
}

namespace {
// At most two thirds of the slots taken: a look-up ends after a few probes
// in adjacent slots, and the slots of a large lexicon are a fresh memory
// that costs more to touch than those probes.
std::size_t Slots_For(std::size_t words) {
  return std::bit_ceil(std::max<std::size_t>(16, words + (words + 1) / 2));
}
}  // namespace

Word_Index::Word_Index(const Word_Table& table, std::pmr::memory_resource* resource)
    : first_(table.First()), arrays_(table.begin(), table.end()), slots_(resource) {}

void Word_Index::File_All() const {
  std::size_t words = 0;
  for (const auto& array : arrays_)
    if (array) words += static_cast<std::size_t>(array->Length());
  const std::size_t slots = Slots_For(words);
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  shift_ = 32 - std::countr_zero(slots);
  // The slots are megabytes wide and a word's slot is anywhere among them:
  // each is asked of memory a few words before the word is filed.
  constexpr std::size_t Ahead = 16;
  std::array<Coming, Ahead> coming{};
  std::size_t added = 0;
  for (const auto& array : arrays_) {
    if (!array) continue;
    for (const Word_Access& record : *array) {
      if (!record) continue;
      const std::u16string_view word = record->Word.Text();
      const auto address = reinterpret_cast<std::uintptr_t>(word.data());
      if (!record->Word.Present() || word.size() > Longest || (static_cast<Slot>(address) & ~Address_Mask) != 0) {
        usable_ = false;
        slots_.clear();
        return;
      }
      const std::uint32_t hash = Hash(word);
      __builtin_prefetch(&slots_[Slot_Of(hash)], 1);
      Coming& next = coming[added % Ahead];
      if (added >= Ahead) File(next);
      next = {Taken | static_cast<Slot>(word.size()) << Address_Bits | static_cast<Slot>(address), hash};
      ++added;
    }
  }
  for (std::size_t n = added > Ahead ? added - Ahead : 0; n < added; ++n) File(coming[n % Ahead]);
}

void Word_Index::File(const Coming& word) const {
  std::size_t slot = Slot_Of(word.hash);
  // A form the lexicon holds in several classes is filed once: a word
  // repeated thousands of times would otherwise make one long run of slots.
  // The lengths are compared before the characters are looked at.
  const std::size_t length = Length_Of(word.slot);
  for (; slots_[slot] != 0; slot = (slot + 1) & mask_)
    if (Length_Of(slots_[slot]) == length && Text_Of(slots_[slot]) == Text_Of(word.slot)) return;
  slots_[slot] = word.slot;
}

bool Word_Index::Covers(const Word_Table& table) const {
  if (table.First() != first_ || static_cast<std::size_t>(table.Length()) != arrays_.size()) return false;
  auto covered = arrays_.begin();
  for (const auto& words : table)
    if (words != *covered++) return false;
  std::call_once(filed_, [this] { File_All(); });
  return usable_;
}

bool Word_Index::Contains(std::u16string_view word) const {
  if (word.size() > Longest) return false;
  for (std::size_t slot = Slot_Of(Hash(word)); slots_[slot] != 0; slot = (slot + 1) & mask_)
    if (Length_Of(slots_[slot]) == word.size() && Text_Of(slots_[slot]) == word) return true;
  return false;
}

}  // namespace vx::parole
