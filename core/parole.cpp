#include "core/parole.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::parole {

namespace {
constexpr std::array<std::string_view, 12> Gram_Names = {"NULL_GRAM", "NOM", "VER", "ADJ", "ADV", "AUX",
                                                         "CON",       "PRE", "PRO", "ART", "ONO", "OTHERS_WORD"};
}  // namespace

std::string_view Image(Gram_Type gram) { return enum_image::Image(Gram_Names, gram); }

Word_Text::Word_Text(std::u16string_view text)
    : data_(text.data()), size_(static_cast<std::uint32_t>(text.size())), present_(true) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw errors::Length_Error("a word text too long");
}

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

std::size_t Word_Index::Bytes_For(std::size_t words) { return Slots_For(words) * sizeof(Slot); }

Word_Index::Word_Index(std::size_t words, std::pmr::memory_resource* resource) : slots_(resource), room_(words) {
  const std::size_t slots = Slots_For(words);
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  shift_ = 32 - std::countr_zero(slots);
}

void Word_Index::Add(std::u16string_view word) {
  if (finished_ || added_ == room_) throw errors::Capacity_Error("more words than the index has room for");
  const auto address = reinterpret_cast<std::uintptr_t>(word.data());
  if (word.size() > Longest || (static_cast<Slot>(address) & ~Address_Mask) != 0) usable_ = false;
  if (!usable_) return;
  const std::uint32_t hash = Hash(word);
  // The slots are megabytes wide and a word's slot is anywhere among them:
  // asked for now, it has come from memory when the word is filed.
  __builtin_prefetch(&slots_[Slot_Of(hash)], 1);
  Coming& coming = coming_[added_ % Ahead];
  if (added_ >= Ahead) File(coming);
  coming = {Taken | static_cast<Slot>(word.size()) << Address_Bits | static_cast<Slot>(address), hash};
  ++added_;
}

void Word_Index::File(const Coming& word) {
  std::size_t slot = Slot_Of(word.hash);
  // A form the lexicon holds in several classes is filed once: a word
  // repeated thousands of times would otherwise make one long run of slots.
  // The lengths are compared before the characters are looked at.
  const std::size_t length = Length_Of(word.slot);
  for (; slots_[slot] != 0; slot = (slot + 1) & mask_)
    if (Length_Of(slots_[slot]) == length && Text_Of(slots_[slot]) == Text_Of(word.slot)) return;
  slots_[slot] = word.slot;
}

void Word_Index::Finish(const Word_Table& table) {
  if (usable_)
    for (std::size_t n = added_ > Ahead ? added_ - Ahead : 0; n < added_; ++n) File(coming_[n % Ahead]);
  first_ = table.First();
  arrays_.assign(table.begin(), table.end());
  finished_ = true;
}

bool Word_Index::Covers(const Word_Table& table) const {
  if (!finished_ || !usable_ || table.First() != first_ || static_cast<std::size_t>(table.Length()) != arrays_.size())
    return false;
  auto covered = arrays_.begin();
  for (const auto& words : table)
    if (words != *covered++) return false;
  return true;
}

bool Word_Index::Contains(std::u16string_view word) const {
  if (word.size() > Longest) return false;
  for (std::size_t slot = Slot_Of(Hash(word)); slots_[slot] != 0; slot = (slot + 1) & mask_)
    if (Length_Of(slots_[slot]) == word.size() && Text_Of(slots_[slot]) == word) return true;
  return false;
}

}  // namespace vx::parole
