#include "language/coding.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace vx::hander {

namespace {

using Unlocked = lexics::Glossary_Record::Unlocked;

// True when the file's last byte is not a line end: a word appended as is
// would then join the last line and every later code would shift on reload.
bool Ends_Inside_A_Line(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char last = '\n';
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size > 0) {
    if (::pread(fd, &last, 1, size - 1) != 1) last = '\n';
  }
  ::close(fd);
  return last != '\n';
}

// The code of Word, given a new code and appended to the file when the
// glossary lacks it. Nothing is written unless the word can be entered.
std::int32_t Code_For(std::u16string_view word, lexics::Glossary_Record& glossary) {
  if (const std::int32_t* code = Unlocked::Find_Code(glossary, word)) return *code;
  if (word.size() > lexics::Max_Word_Length)
    throw errors::Length_Error("a word longer than 80 characters cannot enter the glossary");
  const std::int32_t code = Unlocked::Key_Node_Count(glossary) + 1;
  if (code > lexics::Max_Code || Unlocked::Count(glossary) >= lexics::Max_Code ||
      Unlocked::Find_Word(glossary, code) != nullptr)
    throw errors::Capacity_Error("the glossary is full: no code left for a new word");
  const std::filesystem::path file = Unlocked::File_Name(glossary);
  std::string line = Ends_Inside_A_Line(file) ? "\n" : "";
  text::Append_Utf8(line, word);
  line += '\n';
  files::Append_Record(file, line);
  Unlocked::Add_Entry(glossary, word, code);
  return code;
}

void Encode_Word(std::u16string_view word, std::span<long double> input, int n,
                 lexics::Glossary_Record& glossary) {
  std::int32_t code = Code_For(word, glossary);
  const std::size_t first = static_cast<std::size_t>(n - 1) * lexics::Bits;
  if (first + lexics::Bits > input.size())
    throw errors::Range_Error("a sentence of more than " + std::to_string(input.size() / lexics::Bits) +
                              " words");
  for (int k = lexics::Bits - 1; k >= 0; --k) {
    input[first + static_cast<std::size_t>(k)] = (code % 2 == 1) ? 1.0L : 0.0L;
    code /= 2;
  }
}

}  // namespace

void Encode_Text(std::span<long double> input, std::u16string_view text, lexics::Glossary_Record& glossary) {
  std::lock_guard lock(glossary.Lock());
  std::fill(input.begin(), input.end(), 0.0L);
  if (text.find_first_not_of(u' ') == std::u16string_view::npos) return;
  int n = 1;
  // Letters gather here; digits and controls between them are skipped, not
  // word ends. An empty word is never encoded, so digits before a special
  // character leave no trace.
  std::u16string pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    Encode_Word(pending, input, n++, glossary);
    pending.clear();
  };
  for (const char16_t c : text) {
    switch (text::Word_Class_Of(c)) {
      case text::Word_Class::Letter:
        pending.push_back(c);
        break;
      case text::Word_Class::Special:
        flush();
        Encode_Word(std::u16string_view(&c, 1), input, n++, glossary);
        break;
      case text::Word_Class::Other:
        break;
    }
  }
  flush();
}

}  // namespace vx::hander
