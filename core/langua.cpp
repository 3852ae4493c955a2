/*
 * Holds one shared word table per language and tells whether a word stands in a loaded one.
 * Setting and copying the array happen under a mutex; a search then runs on its copy without the
 * lock, by index where that covers the table and otherwise record by record.
 */
#include "core/langua.hpp"

#include <array>
#include <mutex>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::langua {

namespace {
constexpr std::array<std::string_view, 3> Abrv_Names = {"NULL_ABRV", "EN", "FR"};

std::mutex languages_mutex;
// Callers hold languages_mutex, since the reference gives bare access to the array.
Language_Array& Table() {
  static Language_Array languages;
  return languages;
}

struct Search {
  bool found = false;
  bool wordless = false;  // some record read has no text
};

// Every record of Table, word by word.
Search Read_Through(const parole::Word_Table& table, std::u16string_view word) {
  Search search;
  for (const auto& words : table) {
    if (!words) continue;
    for (const parole::Word_Access& record : *words) {
      if (!record) continue;
      if (!record->Word.Present()) {
        search.wordless = true;
      } else if (record->Word.Text() == word) {
        search.found = true;
        return search;
      }
    }
  }
  return search;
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
  // The copy keeps every table, and with it every word, alive while it is read.
  const Language_Array languages = Languages();
  bool wordless = false;
  for (const Word_Table_Access& table : languages) {
    if (!table) continue;
    if (table->Index && table->Index->Covers(*table)) {
      if (table->Index->Contains(word)) return true;
      // A covering index settles the table, so a miss goes on to the next language without a scan.
      continue;
    }
    const Search search = Read_Through(*table, word);
    if (search.found) return true;
    wordless = wordless || search.wordless;
  }
  // Raised only after every table has missed, so a match in a later table outweighs a textless
  // record in an earlier one.
  if (wordless) throw errors::Reference_Error("a word record without its word");
  return false;
}

}  // namespace vx::langua
