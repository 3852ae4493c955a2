/*
 * Keeps words and their codes in two maps, one for each direction of lookup, and turns network
 * output back into text. Load_Glossary reads and checks the whole file first, then assigns the
 * codes, shuffles the entries and inserts them under one lock. The public methods lock the
 * glossary and go through the Unlocked operations or the maps directly; code that already holds
 * the lock must use Unlocked, because the mutex is not recursive. Decode_Output rebuilds codes
 * from cells and looks each one up under a single lock.
 */
#include "language/lexics.hpp"

#include <random>
#include <utility>
#include <vector>

#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "language/data_file.hpp"

namespace vx::lexics {

namespace {

// The length is counted in UTF-16 code units, so a character outside the basic plane counts as
// two.
void Check_Length(std::u16string_view word) {
  if (word.size() > Max_Word_Length) throw errors::Length_Error("a glossary word is longer than 80 characters");
}

// Progress goes out in one write per step, not one per word.
void Send(console::Output_Sink* sink, std::string_view bytes) {
  console::Frame frame;
  frame.Bytes(bytes);
  if (sink != nullptr)
    frame.Send(*sink);
  else
    frame.Send();
}

void Append_Count(std::string& out, std::int32_t count) {
  // The carriage return comes before each count, so on a terminal every number overwrites the last
  // one.
  out += '\r';
  out += text::Integer_Image(count);
}

// The words of the file in order, empty lines dropped; every complaint names
// the file and the line. A file saved with CR LF line ends gives the same
// words: a CR kept in a word would make every known word new.
std::vector<std::u16string> Read_Words(const std::filesystem::path& path, std::string_view shown) {
  const std::string bytes = data_file::Read_Whole(path, shown);
  std::vector<std::u16string> words;
  std::size_t line_number = 0;
  text::For_Each_Line(bytes, [&](std::string_view line) {
    // Counted before empty lines are skipped, so an error gives the line's real place in the file.
    ++line_number;
    // The CR goes before the emptiness test, so a line holding only a CR is dropped as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    std::u16string word;
    try {
      word = text::From_Utf8(line);
    } catch (const errors::Data_Error&) {
      // Raised again because the conversion knows neither the file nor the line.
      throw errors::Data_Error(data_file::Where(shown, line_number, "not UTF-8 text"));
    }
    if (word.size() > Max_Word_Length)
      throw errors::Length_Error(data_file::Where(shown, line_number, "a word longer than 80 characters"));
    // The word about to be stored gets the code words.size() + 2. With 1021 words stored that is
    // 1023, the largest code; with 1022 stored it would be 1024, which does not fit in 10 bits.
    if (words.size() + 2 > static_cast<std::size_t>(Max_Code))
      throw errors::Capacity_Error(data_file::Where(shown, line_number, "more than 1022 words"));
    words.push_back(std::move(word));
  });
  return words;
}

// Middle first over each range, so the trees come out shallow.
void Build_Trees(const std::vector<Glossary_Entry>& entries, std::size_t lo, std::size_t hi,
                 Glossary_Record& glossary) {
  // Requires lo <= hi. For 0 to 4 it inserts entry 2, then handles 0 to 1 and 3 to 4. The test lo
  // < mid also keeps mid - 1 from wrapping below zero, as the indexes are unsigned.
  const std::size_t mid = lo + (hi - lo) / 2;
  Glossary_Record::Unlocked::Add_Entry(glossary, entries[mid].Word, entries[mid].Code);
  if (lo < mid) Build_Trees(entries, lo, mid - 1, glossary);
  if (mid < hi) Build_Trees(entries, mid + 1, hi, glossary);
}

}  // namespace

bool Word_Less(std::u16string_view left, std::u16string_view right) {
  Check_Length(left);
  Check_Length(right);
  return left < right;
}

bool Word_Greater(std::u16string_view left, std::u16string_view right) { return Word_Less(right, left); }

// The code is copied out while the lock is held, since Find_Code returns a pointer into the map.
std::int32_t Glossary_Record::Code_Of(std::u16string_view word) const {
  std::lock_guard lock(mutex_);
  const std::int32_t* code = Unlocked::Find_Code(*this, word);
  if (code == nullptr) throw Specification_Error("the glossary lacks the word");
  return *code;
}

std::u16string Glossary_Record::Word_Of(std::int32_t code) const {
  std::lock_guard lock(mutex_);
  const std::u16string* word = Unlocked::Find_Word(*this, code);
  if (word == nullptr) throw Specification_Error("the glossary lacks the code " + std::to_string(code));
  return *word;
}

std::int32_t Glossary_Record::Key_Node_Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(key_tree_.size());
}

std::int32_t Glossary_Record::Word_Node_Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(word_tree_.size());
}

std::int32_t Glossary_Record::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

std::filesystem::path Glossary_Record::File_Name() const {
  std::lock_guard lock(mutex_);
  return Unlocked::File_Name(*this);
}

std::map<std::int32_t, std::u16string> Glossary_Record::Entries_By_Code() const {
  std::lock_guard lock(mutex_);
  return key_tree_;
}

std::map<std::u16string, std::int32_t> Glossary_Record::Entries_By_Word() const {
  std::lock_guard lock(mutex_);
  // Rebuilt from the range because the member map has a transparent comparator and is therefore a
  // different type.
  return {word_tree_.begin(), word_tree_.end()};
}

const std::int32_t* Glossary_Record::Unlocked::Find_Code(const Glossary_Record& glossary,
                                                         std::u16string_view word) {
  // A word the glossary could never hold is simply absent.
  if (word.size() > Max_Word_Length) return nullptr;
  const auto found = glossary.word_tree_.find(word);
  return found == glossary.word_tree_.end() ? nullptr : &found->second;
}

const std::u16string* Glossary_Record::Unlocked::Find_Word(const Glossary_Record& glossary, std::int32_t code) {
  const auto found = glossary.key_tree_.find(code);
  return found == glossary.key_tree_.end() ? nullptr : &found->second;
}

// Both checks come before the first insertion, so a refused entry changes neither map. try_emplace
// keeps whatever is already there, yet the count still rises, so duplicates use up room too.
void Glossary_Record::Unlocked::Add_Entry(Glossary_Record& glossary, std::u16string_view word, std::int32_t code) {
  Check_Length(word);
  if (glossary.count_ >= Max_Code) throw errors::Capacity_Error("the glossary is full (1023 entries)");
  glossary.word_tree_.try_emplace(std::u16string(word), code);
  glossary.key_tree_.try_emplace(code, word);
  ++glossary.count_;
}

std::int32_t Glossary_Record::Unlocked::Key_Node_Count(const Glossary_Record& glossary) {
  return static_cast<std::int32_t>(glossary.key_tree_.size());
}

std::int32_t Glossary_Record::Unlocked::Count(const Glossary_Record& glossary) { return glossary.count_; }

void Glossary_Record::Unlocked::Set_File_Name(Glossary_Record& glossary, std::filesystem::path path) {
  glossary.file_name_ = std::move(path);
}

std::filesystem::path Glossary_Record::Unlocked::File_Name(const Glossary_Record& glossary) {
  return glossary.file_name_.empty() ? files::In_Start_Directory(Default_Glossary_File) : glossary.file_name_;
}

void Add_Entry(std::u16string_view word, std::int32_t code, Glossary_Record& glossary) {
  std::lock_guard lock(glossary.Lock());
  Glossary_Record::Unlocked::Add_Entry(glossary, word, code);
}

void Load_Glossary(Glossary_Record& glossary, const std::filesystem::path& file_name, console::Output_Sink* sink) {
  const std::string shown = file_name.string();
  Send(sink, "Loading " + console::Shown_Outside(shown) + ", please wait...\n");
  const std::filesystem::path path = files::In_Start_Directory(file_name);
  // Done before the glossary's lock is taken: a bad file leaves the glossary untouched, and other
  // threads are not held up by the reading.
  std::vector<std::u16string> words = Read_Words(path, shown);

  const auto last = static_cast<std::int32_t>(words.size());
  std::string progress;
  for (std::int32_t l = 1; l <= last; ++l) Append_Count(progress, l);
  progress += "Loading 1\n";
  Send(sink, progress);

  // One slot more than the words, for the blank. Three words give codes 0, 2, 3 and 4.
  std::vector<Glossary_Entry> entries(words.size() + 1);
  entries[0] = {0, u" "};
  progress.clear();
  for (std::int32_t i = 1; i <= last; ++i) {
    entries[static_cast<std::size_t>(i)] = {i + 1, std::move(words[static_cast<std::size_t>(i - 1)])};
    Append_Count(progress, i + 1);
  }
  progress += "Please wait...";
  Send(sink, progress);

  // A fixed, never seeded generator: the same tree shapes on every run, and
  // for a word that stands twice, always the same one of its codes.
  std::minstd_rand shuffle;
  // Each swap moves a word together with its code, so shuffling changes only the insertion order.
  // That order matters for a repeated word: if it has codes 5 and 9, the one inserted first is
  // what Find_Code returns, while both codes still decode to the word.
  for (std::int32_t i = 1; i <= last / 2 - 1; ++i) {
    const auto j = static_cast<std::size_t>(shuffle() % static_cast<std::uint32_t>(last + 1));
    std::swap(entries[static_cast<std::size_t>(i)], entries[j]);
  }
  {
    std::lock_guard lock(glossary.Lock());
    // Checked under the same lock as the insertions, so no other thread can take the room in
    // between and the build cannot stop halfway on a full glossary. The extra 1 is the blank: 1022
    // words just fit an empty glossary.
    if (Glossary_Record::Unlocked::Count(glossary) + last + 1 > Max_Code)
      throw errors::Capacity_Error(shown + ": more words than the glossary has room for");
    Build_Trees(entries, 0, entries.size() - 1, glossary);
    Glossary_Record::Unlocked::Set_File_Name(glossary, path);
  }
  Send(sink, "Done.\n");
}

std::u16string Decode_Output(std::span<const long double> output, const Glossary_Record& glossary) {
  if (output.size() < static_cast<std::size_t>(Vector_Length))
    throw errors::Range_Error("an output vector shorter than " + std::to_string(Vector_Length) + " cells");
  std::lock_guard lock(glossary.Lock());
  std::u16string answer;
  for (int position = 0; position < Word_Positions; ++position) {
    std::int32_t code = 0;
    for (int k = 0; k < Bits; ++k) {
      code <<= 1;
      // The first cell is the highest digit: ones at k = 6 and k = 9 give 8 + 1 = 9. The
      // comparison is exact, so a cell of 0.999 counts as 0.
      if (output[static_cast<std::size_t>(position * Bits + k)] == 1.0L) code |= 1;
    }
    const std::u16string* word = Glossary_Record::Unlocked::Find_Word(glossary, code);
    if (word == nullptr) break;
    answer += *word;
  }
  return answer;
}

}  // namespace vx::lexics
