#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/parole.hpp"

namespace vx::console {
class Output_Sink;
}

// The French lexicon: the word forms of the lexicon file sorted by
// grammatical class. The file is the public lexicon's TAB-separated UTF-8
// format; only the word form (first field) and the category (fourth field)
// are read.
namespace vx::french {

inline constexpr std::string_view Lexicon_File = "data/Lexique383.tsv";

// Entries of the lexicon table: one per class position of parole::Gram_Type
// (1 NOM .. 10 ONO); 11 and 12 stay empty.
inline constexpr int Table_Entries = 12;
inline constexpr int Lexicon_Classes = 10;

// Longest word form the lexicon keeps.
inline constexpr std::size_t Max_Form_Length = 30;

// What one load counted: used lines by class position, 0 being a category
// that names no class (counted, never stored), and all used lines.
struct Tally_Record {
  std::array<std::int32_t, Lexicon_Classes + 1> Counts{};
  std::int32_t Total = 0;
  bool operator==(const Tally_Record&) const = default;
};

// The class position of a category field, 0 for a usable category that names
// no class, -1 for a line that is not used ("NOM" -> 1, "PRO:per" -> 8,
// "XYZ:abc" -> 0, "nom" -> -1, "LIA" -> -1).
int Category_Class(std::string_view category);

// The lexicon table, 12 empty word arrays until a load fills 1 to 10.
parole::Word_Table& FR_Glossary();

// Reads the lexicon file at Path into Table (which must have entries 1 to
// 10; each is replaced by an array of exactly its class's words, in file
// order) and writes the progress, the tally and "Done" to Sink (the console
// when null). Shown is the name written after "Loading " and in errors; the
// path when empty. A missing or unreadable file, or one that is not UTF-8,
// raises an error naming it (and the line) and leaves Table unchanged.
Tally_Record Load_Lexicon(const std::filesystem::path& path, parole::Word_Table& table,
                          console::Output_Sink* sink = nullptr, std::string_view shown = {});

// Loads data/Lexique383.tsv of the start-up directory into FR_Glossary.
Tally_Record Initialize(console::Output_Sink* sink = nullptr);

}  // namespace vx::french
