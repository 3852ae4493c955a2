#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace vx::console {
class Output_Sink;
}

// The word glossary: a two-way dictionary between words and the 10-bit codes
// the networks see. Code 0 is the blank; the words of the glossary file get
// 2, 3, ... in file order (1 is never given); new words take the next code
// and are appended to the file, so codes survive a restart.
namespace vx::lexics {

// The largest code, and the binary digits it takes: the cells of one word.
inline constexpr std::int32_t Max_Code = 1023;
inline constexpr int Bits = 10;
static_assert((1 << Bits) - 1 == Max_Code);

// Word positions of a network vector, and the vector's length.
inline constexpr int Word_Positions = 80;
inline constexpr int Vector_Length = Bits * Word_Positions;

// Longest word the glossary holds.
inline constexpr std::size_t Max_Word_Length = 80;

// The file the center loads, in the start-up directory.
inline constexpr std::string_view Glossary_Filename = "glossary.txt";
inline constexpr std::string_view Default_Glossary_File = "data/glossary.txt";

// A word or a code that the glossary lacks.
class Specification_Error : public errors::Spec_Error {
 public:
  using Spec_Error::Spec_Error;
};

struct Glossary_Entry {
  std::int32_t Code = 0;
  std::u16string Word;
  bool operator==(const Glossary_Entry&) const = default;
};

// Plain code-unit order (no case or accent folding), a prefix before the
// longer word. A word over 80 characters is a Length_Error.
bool Word_Less(std::u16string_view left, std::u16string_view right);
bool Word_Greater(std::u16string_view left, std::u16string_view right);

// One glossary, shared by the threads that code sentences. Every public
// operation takes the glossary's lock; Encode_Text and Decode_Output hold it
// for the whole sentence, so two threads never give one word two codes.
class Glossary_Record {
 public:
  Glossary_Record() = default;
  Glossary_Record(const Glossary_Record&) = delete;
  Glossary_Record& operator=(const Glossary_Record&) = delete;

  // The code of Word; Specification_Error when the glossary lacks it.
  std::int32_t Code_Of(std::u16string_view word) const;
  // The word of Code; Specification_Error when no entry has it.
  std::u16string Word_Of(std::int32_t code) const;

  // Nodes actually inserted into the tree by code (distinct codes) and into
  // the tree by word (distinct words); Count is every Add_Entry, duplicates
  // included.
  std::int32_t Key_Node_Count() const;
  std::int32_t Word_Node_Count() const;
  std::int32_t Count() const;

  // The file new words are appended to: the one Load_Glossary read, else
  // data/glossary.txt in the start-up directory.
  std::filesystem::path File_Name() const;

  // Every entry by code, and every entry by word (one per distinct word).
  std::map<std::int32_t, std::u16string> Entries_By_Code() const;
  std::map<std::u16string, std::int32_t> Entries_By_Word() const;

  // The lock of the whole glossary, for the sentence coder.
  std::mutex& Lock() const { return mutex_; }

  // Without the lock: the caller holds Lock().
  struct Unlocked;

 private:
  friend struct Unlocked;
  mutable std::mutex mutex_;
  std::map<std::int32_t, std::u16string> key_tree_;
  std::map<std::u16string, std::int32_t, std::less<>> word_tree_;
  std::int32_t count_ = 0;
  std::filesystem::path file_name_;
};

// Inserts one entry into both trees: a word already present keeps its code
// in the word tree, a code already present keeps its word in the code tree.
// Capacity_Error when the glossary already holds 1023 entries, and
// Length_Error for a word over 80 characters; either leaves it unchanged.
void Add_Entry(std::u16string_view word, std::int32_t code, Glossary_Record& glossary);

// Fills Glossary from File_Name (UTF-8, one word per line, empty lines take
// no code), writing its progress to Sink (the console when null). A missing
// or unreadable file, bytes that are not UTF-8, a word over 80 characters
// or more than 1022 words raise an error naming the file (and the line);
// the glossary is then left as it was.
void Load_Glossary(Glossary_Record& glossary, const std::filesystem::path& file_name,
                   console::Output_Sink* sink = nullptr);

// The answer spelt by an output vector of at least Vector_Length cells: word
// position by position, a cell holding exactly 1.0 is a 1 digit, and the
// words of the codes are joined without separator until a code the glossary
// lacks. An all-zero position is the blank. Range_Error for a short vector.
std::u16string Decode_Output(std::span<const long double> output, const Glossary_Record& glossary);

// The operations the sentence coder runs while it holds the glossary's lock.
struct Glossary_Record::Unlocked {
  static const std::int32_t* Find_Code(const Glossary_Record& glossary, std::u16string_view word);
  static const std::u16string* Find_Word(const Glossary_Record& glossary, std::int32_t code);
  static void Add_Entry(Glossary_Record& glossary, std::u16string_view word, std::int32_t code);
  static std::int32_t Key_Node_Count(const Glossary_Record& glossary);
  static std::int32_t Count(const Glossary_Record& glossary);
  static void Set_File_Name(Glossary_Record& glossary, std::filesystem::path path);
  static std::filesystem::path File_Name(const Glossary_Record& glossary);
};

}  // namespace vx::lexics
