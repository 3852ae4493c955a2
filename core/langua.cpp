#include "core/langua.hpp"

#include <array>
#include <mutex>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::langua {

namespace {
constexpr std::array<std::string_view, 3> Abrv_Names = {"NULL_ABRV", "EN", "FR"};

std::mutex languages_mutex;
Language_Array& Table() {
  static Language_Array languages;
  return languages;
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
}

bool Exist_Word(std::u16string_view word) {
  for (const Word_Table_Access& table : Languages()) {
    if (!table) continue;
    for (const auto& words : *table) {
      if (!words) continue;
      for (const parole::Word_Access& record : *words) {
        if (!record) continue;
        if (!record->Word) throw errors::Reference_Error("a word record without its word");
        if (*record->Word == word) return true;
      }
    }
  }
  return false;
}

}  // namespace vx::langua
