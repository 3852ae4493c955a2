#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/arrays.hpp"

// The shape of the lexicon: word records by grammatical class, arrays of
// them and tables of those arrays. Words are made once and never released
// while the program runs.
namespace vx::parole {

enum class Gram_Type : std::uint8_t { NULL_GRAM, NOM, VER, ADJ, ADV, AUX, CON, PRE, PRO, ART, ONO, OTHERS_WORD };
std::string_view Image(Gram_Type gram);

// A word's text, or none. Absence is a state of its own, never told by the
// place of the characters, so an empty text is a word like any other. The
// characters are kept alive by whoever keeps the record (a loaded lexicon
// holds every text of its words in one pool). Two texts are equal when both
// are absent or both are the very same characters. Packed, so that a French
// word's record is its text and class and nothing more: 14 bytes.
class [[gnu::packed]] Word_Text {
 public:
  Word_Text() = default;
  // Length_Error for a text too long to be a word.
  Word_Text(std::u16string_view text)
      : data_(text.data()), size_(static_cast<std::uint32_t>(text.size())), present_(true) {
    if (text.size() > Longest) Too_Long();
  }
  Word_Text(const char16_t* text) : Word_Text(std::u16string_view(text)) {}
  Word_Text(const std::u16string& text) : Word_Text(std::u16string_view(text)) {}

  bool Present() const { return present_; }
  // The text; empty when absent.
  std::u16string_view Text() const { return {data_, size_}; }

  bool operator==(const Word_Text& other) const {
    return present_ == other.present_ && data_ == other.data_ && size_ == other.size_;
  }

 private:
  static constexpr std::size_t Longest = std::numeric_limits<std::uint32_t>::max();
  [[noreturn]] static void Too_Long();

  const char16_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  bool present_ = false;
};

// A word record carries no table of virtual functions: nothing asks a
// record its type but through a French word's Class, and a pointer more per
// word would be a third of a full lexicon's records. So a record is never
// destroyed through this common part, which only its classes make.
class Word_Record {
 public:
  // Absent until set; compared by identity.
  Word_Text Word;
  bool operator==(const Word_Record& other) const { return Word == other.Word; }

 protected:
  Word_Record() = default;
  ~Word_Record() = default;
};

class French_Word_Record : public Word_Record {
 public:
  explicit French_Word_Record(Gram_Type gram) : Class(gram) {}
  const Gram_Type Class;
  bool operator==(const French_Word_Record&) const = default;
};

// One class per grammatical class, made with its own Class.
template <Gram_Type G>
class Gram_Word_Record final : public French_Word_Record {
 public:
  Gram_Word_Record() : French_Word_Record(G) {}
};
using Nom_Record = Gram_Word_Record<Gram_Type::NOM>;
using Ver_Record = Gram_Word_Record<Gram_Type::VER>;
using Adj_Record = Gram_Word_Record<Gram_Type::ADJ>;
using Adv_Record = Gram_Word_Record<Gram_Type::ADV>;
using Aux_Record = Gram_Word_Record<Gram_Type::AUX>;
using Con_Record = Gram_Word_Record<Gram_Type::CON>;
using Pre_Record = Gram_Word_Record<Gram_Type::PRE>;
using Pro_Record = Gram_Word_Record<Gram_Type::PRO>;
using Art_Record = Gram_Word_Record<Gram_Type::ART>;
using Ono_Record = Gram_Word_Record<Gram_Type::ONO>;

// A reference to a word record. It owns nothing: a record lives as long as
// the storage it was made in, which whoever holds the array of its
// references keeps (a loaded lexicon's arrays keep its arena), so a
// reference is one machine word and copying one counts nothing.
using Word_Access = Word_Record*;
// The words of one grammatical class. A loaded lexicon keeps its arrays in
// its own large blocks beside its words; other arrays are on the heap, and
// so is any copy.
using Word_Access_Array = arrays::Array<Word_Access, std::pmr::polymorphic_allocator<Word_Access>>;

class Word_Table;

// The words of a table's arrays filed by hash, so that asking for a word
// costs the same for ten words or a hundred thousand. The index keeps views
// of the records' texts, no copy of a word nor a reference to a record, in
// slots of one machine word that can live in the lexicon's own memory. It
// answers only for the arrays it covers, which it keeps alive, and with
// them the texts. The words are filed at the first question, by whichever
// thread asks it: a run that asks none does not pay for them at start-up.
// From then on it is only read, by any thread.
class Word_Index {
 public:
  static std::uint32_t Hash(std::u16string_view word);

  // The index of Table's arrays as they are now (they must not change), its
  // slots to come from Resource, which outlives the index.
  Word_Index(const Word_Table& table, std::pmr::memory_resource* resource);
  Word_Index(const Word_Index&) = delete;
  Word_Index& operator=(const Word_Index&) = delete;

  // Table's arrays are exactly those the index covers, and it can answer
  // for them: files the words on the first call.
  bool Covers(const Word_Table& table) const;
  // True when a word of those arrays equals Word. Only after Covers.
  bool Contains(std::u16string_view word) const;

 private:
  // A text in one word: a flag that the slot is taken (so a free slot is
  // 0, whatever a text's characters), the length in 15 bits, the address of
  // the characters in 48.
  using Slot = std::uint64_t;
  static constexpr Slot Taken = Slot{1} << 63;
  static constexpr int Address_Bits = 48;
  static constexpr Slot Address_Mask = (Slot{1} << Address_Bits) - 1;
  static constexpr std::size_t Longest = 0x7FFF;
  static std::size_t Length_Of(Slot slot) { return static_cast<std::size_t>(slot >> Address_Bits & Longest); }
  static std::u16string_view Text_Of(Slot slot) {
    return {reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(slot & Address_Mask)), Length_Of(slot)};
  }
  struct Coming {
    Slot slot = 0;
    std::uint32_t hash = 0;
  };
  std::size_t Slot_Of(std::uint32_t hash) const { return (hash * 0x9E3779B9u) >> shift_ & mask_; }
  void File_All() const;
  void File(const Coming& word) const;

  int first_ = 1;
  std::vector<std::shared_ptr<Word_Access_Array>> arrays_;
  // Set once, by File_All, before any thread reads them.
  mutable std::once_flag filed_;
  mutable std::pmr::vector<Slot> slots_;
  mutable std::size_t mask_ = 0;
  mutable int shift_ = 0;
  // A record without a text, or a text the slots cannot hold, leaves the
  // index unused: the words are then read one by one.
  mutable bool usable_ = true;
};

// One word array per grammatical class, with the loader's index of their
// words when it made one (a copy of the table shares it).
class Word_Table : public arrays::Array<std::shared_ptr<Word_Access_Array>> {
 public:
  using Array::Array;
  std::shared_ptr<const Word_Index> Index;
};

}  // namespace vx::parole
