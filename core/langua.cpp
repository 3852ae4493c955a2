#include "core/langua.hpp"

#include <array>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::langua {

namespace {
constexpr std::array<std::string_view, 3> Abrv_Names = {"NULL_ABRV", "EN", "FR"};

// Every word of every loaded language in one hash set, rebuilt whenever a
// table is set (once, at start-up), so a look-up costs the same for ten
// words or a hundred thousand. The records, which keep their texts alive,
// are held here too, so the views stay valid whatever becomes of the tables.
struct Word_Index {
  std::vector<parole::Word_Access> records;
  std::unordered_set<std::u16string_view> words;
  bool wordless = false;  // some record has no text
};

std::mutex languages_mutex;
Language_Array& Table() {
  static Language_Array languages;
  return languages;
}
std::shared_ptr<const Word_Index>& Index() {
  static std::shared_ptr<const Word_Index> index = std::make_shared<const Word_Index>();
  return index;
}

std::shared_ptr<const Word_Index> Build_Index(const Language_Array& languages) {
  auto index = std::make_shared<Word_Index>();
  std::size_t size = 0;
  for (const Word_Table_Access& table : languages) {
    if (!table) continue;
    for (const auto& words : *table)
      if (words) size += static_cast<std::size_t>(words->Length());
  }
  index->records.reserve(size);
  index->words.reserve(size);
  for (const Word_Table_Access& table : languages) {
    if (!table) continue;
    for (const auto& words : *table) {
      if (!words) continue;
      for (const parole::Word_Access& record : *words) {
        if (!record) continue;
        if (record->Word.data() == nullptr) {
          index->wordless = true;
          continue;
        }
        index->records.push_back(record);
        index->words.insert(record->Word);
      }
    }
  }
  return index;
}
}  // namespace

std::string_view Image(Abrv_Enum abrv) { return enum_image::Image(Abrv_Names, abrv); }

Language_Array Languages() {
  std::lock_guard lock(languages_mutex);
  return Table();
}

void Set_Language(Abrv_Enum abrv, Word_Table_Access table) {
  std::lock_guard lock(languages_mutex);
  Table()[abrv] = std::move(table);
  Index() = Build_Index(Table());
}

bool Exist_Word(std::u16string_view word) {
  std::shared_ptr<const Word_Index> index;
  {
    std::lock_guard lock(languages_mutex);
    index = Index();
  }
  if (index->words.contains(word)) return true;
  if (index->wordless) throw errors::Reference_Error("a word record without its word");
  return false;
}

}  // namespace vx::langua
