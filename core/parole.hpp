#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>

#include "core/arrays.hpp"

// The shape of the lexicon: word records by grammatical class, arrays of
// them and tables of those arrays. Words are made once and never released
// while the program runs.
namespace vx::parole {

enum class Gram_Type : std::uint8_t { NULL_GRAM, NOM, VER, ADJ, ADV, AUX, CON, PRE, PRO, ART, ONO, OTHERS_WORD };
std::string_view Image(Gram_Type gram);

class Word_Record {
 public:
  virtual ~Word_Record() = default;
  // The word's text, kept alive by whoever keeps the record (a loaded
  // lexicon holds every text of its words in one pool); absent while null.
  // Compared by identity.
  std::u16string_view Word;
  bool operator==(const Word_Record& other) const {
    return Word.data() == other.Word.data() && Word.size() == other.Word.size();
  }

 protected:
  Word_Record() = default;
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

using Word_Access = std::shared_ptr<Word_Record>;
// The words of one grammatical class. A loaded lexicon keeps its arrays in
// its own large blocks beside its words; other arrays are on the heap, and
// so is any copy.
using Word_Access_Array = arrays::Array<Word_Access, std::pmr::polymorphic_allocator<Word_Access>>;
// One word array per grammatical class.
using Word_Table = arrays::Array<std::shared_ptr<Word_Access_Array>>;

}  // namespace vx::parole
