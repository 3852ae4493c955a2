#include "language/french.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <new>
#include <utility>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "language/data_file.hpp"

namespace vx::french {

namespace {

using parole::Gram_Type;
using parole::Word_Access;

constexpr std::array<std::string_view, Lexicon_Classes> Codes = {"NOM", "VER", "ADJ", "ADV", "AUX",
                                                                 "CON", "PRE", "PRO", "ART", "ONO"};

// The class position of an exact code, 0 for none.
int Code_Position(std::string_view text) {
  if (text.size() != 3) return 0;
  for (std::size_t k = 0; k < Codes.size(); ++k)
    if (text == Codes[k]) return static_cast<int>(k) + 1;
  return 0;
}

// Offset of the first byte that is not strict UTF-8, or npos. Most text is
// ASCII, so eight bytes are checked at a time while they are.
std::size_t First_Invalid(std::string_view bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  const auto* p = begin;
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t high = word & 0x8080808080808080ULL;
      if (high == 0) {
        p += 8;
        continue;
      }
      // Straight to the first byte that is not ASCII.
      if constexpr (std::endian::native == std::endian::little)
        p += std::countr_zero(high) / 8;
      else
        p += std::countl_zero(high) / 8;
    }
    const unsigned lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int follow;
    std::uint32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
      code = lead & 0x07;
    } else {
      return static_cast<std::size_t>(p - begin);
    }
    if (end - p <= follow) return static_cast<std::size_t>(p - begin);
    for (int i = 1; i <= follow; ++i) {
      if ((p[i] & 0xC0) != 0x80) return static_cast<std::size_t>(p - begin);
      code = (code << 6) | (p[i] & 0x3F);
    }
    if ((follow == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (follow == 3 && (code < 0x10000 || code > 0x10FFFF)))
      return static_cast<std::size_t>(p - begin);
    p += follow + 1;
  }
  return std::string_view::npos;
}

// UTF-16 length of valid UTF-8: one unit per lead byte, two for four-byte
// sequences.
std::size_t Wide_Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b & 0xC0) != 0x80) ++units;
    if (b >= 0xF0) ++units;
  }
  return units;
}

// Valid UTF-8 (checked before) as UTF-16 from To on, which has room for
// one unit per byte; returns the end of what it wrote.
char16_t* Decode_Into(char16_t* to, std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    std::uint32_t code = *p;
    int follow = 0;
    if (code >= 0xF0) {
      code &= 0x07;
      follow = 3;
    } else if (code >= 0xE0) {
      code &= 0x0F;
      follow = 2;
    } else if (code >= 0xC0) {
      code &= 0x1F;
      follow = 1;
    }
    for (int i = 1; i <= follow; ++i) code = (code << 6) | (p[i] & 0x3F);
    p += follow + 1;
    if (code >= 0x10000) {
      code -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(code);
    }
  }
  return to;
}

struct Judged {
  int position = -1;  // class position, 0 for none, -1 for a line not used
  std::string_view form;
  bool not_utf8 = false;  // a field that is read holds bytes that are not UTF-8
};

bool Not_Utf8(std::string_view field) { return First_Invalid(field) != std::string_view::npos; }

// One line without its line end. Only the first four TABs are looked for, and
// only the two fields read are decoded, so only they are checked.
Judged Judge(std::string_view line) {
  const char* const end = line.data() + line.size();
  const auto next_tab = [end](const char* from) -> const char* {
    return static_cast<const char*>(std::memchr(from, '\t', static_cast<std::size_t>(end - from)));
  };
  const char* tab_1 = next_tab(line.data());
  if (tab_1 == nullptr) return {};
  const std::string_view form(line.data(), static_cast<std::size_t>(tab_1 - line.data()));
  if (Not_Utf8(form)) return {-1, {}, true};
  if (form.size() > Max_Form_Length && Wide_Length(form) > Max_Form_Length) return {};
  const char* tab_2 = next_tab(tab_1 + 1);
  if (tab_2 == nullptr) return {};
  const char* tab_3 = next_tab(tab_2 + 1);
  if (tab_3 == nullptr) return {};
  const char* tab_4 = next_tab(tab_3 + 1);
  if (tab_4 == nullptr) return {};
  const std::string_view category(tab_3 + 1, static_cast<std::size_t>(tab_4 - tab_3 - 1));
  if (Not_Utf8(category)) return {-1, {}, true};
  return {Category_Class(category), form};
}

// The running count: a carriage return and the total's image, every few
// thousand lines and once at the end, each time sent at once. The last image
// is the one a count after every line would leave, for a few hundred bytes
// instead of megabytes.
class Progress {
 public:
  static constexpr std::size_t Every_Lines = 4096;

  explicit Progress(console::Output_Sink* sink) : sink_(sink) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Count(std::int32_t total) {
    buffer_ += '\r';
    buffer_ += Image(total);
  }
  void Text(std::string_view text) { buffer_ += text; }
  void Flush() {
    if (buffer_.empty()) return;
    console::Frame frame;
    frame.Bytes(buffer_);
    if (sink_ != nullptr)
      frame.Send(*sink_);
    else
      frame.Send();
    buffer_.clear();
  }
  static std::string Image(std::int32_t value) { return (value < 0 ? "" : " ") + std::to_string(value); }

 private:
  console::Output_Sink* sink_;
  std::string buffer_;
};

// All the words of one load in a few large blocks: their texts in one
// UTF-16 pool, their records side by side. A load makes a few allocations
// and its release is as few; every word's reference shares the arena's
// ownership. A lexicon is mostly first touches of new memory, so the blocks
// are asked for in the kernel's large pages.
class Lexicon_Arena {
 public:
  Lexicon_Arena() = default;
  Lexicon_Arena(const Lexicon_Arena&) = delete;
  Lexicon_Arena& operator=(const Lexicon_Arena&) = delete;
  ~Lexicon_Arena() {
    for (const Record_Block& block : records_)
      for (std::size_t i = 0; i < block.count; ++i) Record_At(block, i).~French_Word_Record();
  }

  // A record of class position Position (1 .. 10) for the UTF-8 text Form,
  // which was checked before.
  void Add(int position, std::string_view form) {
    if (static_cast<std::size_t>(text_end_ - text_next_) < form.size()) {
      const std::size_t units = std::max(Text_Block_Units, form.size());
      text_next_ = static_cast<char16_t*>(New_Block(units * sizeof(char16_t)));
      text_end_ = text_next_ + units;
    }
    char16_t* const text = text_next_;
    text_next_ = Decode_Into(text_next_, form);
    if (records_.empty() || records_.back().count == Record_Block_Count)
      records_.push_back({static_cast<std::byte*>(New_Block(Record_Block_Count * Record_Size)), 0});
    Record_Block& block = records_.back();
    parole::French_Word_Record* record =
        Makers[static_cast<std::size_t>(position)](block.first + block.count * Record_Size);
    ++block.count;
    record->Word = std::u16string_view(text, static_cast<std::size_t>(text_next_ - text));
  }

  // Every record in the order added.
  template <typename Visit>
  void Each(Visit&& visit) const {
    for (const Record_Block& block : records_)
      for (std::size_t i = 0; i < block.count; ++i) visit(Record_At(block, i));
  }

 private:
  // Every class's record has the shape of the common one, so one block
  // holds records of any class.
  static constexpr std::size_t Record_Size = sizeof(parole::French_Word_Record);
  static_assert(sizeof(parole::Gram_Word_Record<Gram_Type::NOM>) == Record_Size &&
                sizeof(parole::Gram_Word_Record<Gram_Type::ONO>) == Record_Size);
  static constexpr std::size_t Large_Page = std::size_t{2} << 20;
  static constexpr std::size_t Record_Block_Count = Large_Page / Record_Size;
  static constexpr std::size_t Text_Block_Units = Large_Page / sizeof(char16_t);

  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  struct Record_Block {
    std::byte* first;
    std::size_t count;
  };
  // The common part of the I-th record, which starts where the record does.
  static parole::French_Word_Record& Record_At(const Record_Block& block, std::size_t i) {
    return *std::launder(reinterpret_cast<parole::French_Word_Record*>(block.first + i * Record_Size));
  }

  void* New_Block(std::size_t bytes) {
    bytes = (bytes + Large_Page - 1) / Large_Page * Large_Page;
    void* block = std::aligned_alloc(Large_Page, bytes);
    if (block == nullptr) throw std::bad_alloc();
    blocks_.emplace_back(block);
    // Only a hint: where large pages are refused the small ones serve.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
  }

  template <Gram_Type G>
  static parole::French_Word_Record* Make(void* place) {
    return new (place) parole::Gram_Word_Record<G>();
  }
  using Maker = parole::French_Word_Record* (*)(void*);
  static constexpr std::array<Maker, Lexicon_Classes + 1> Makers = {
      nullptr,           Make<Gram_Type::NOM>, Make<Gram_Type::VER>, Make<Gram_Type::ADJ>,
      Make<Gram_Type::ADV>, Make<Gram_Type::AUX>, Make<Gram_Type::CON>, Make<Gram_Type::PRE>,
      Make<Gram_Type::PRO>, Make<Gram_Type::ART>, Make<Gram_Type::ONO>};

  std::vector<std::unique_ptr<void, Free>> blocks_;
  std::vector<Record_Block> records_;
  char16_t* text_next_ = nullptr;
  char16_t* text_end_ = nullptr;
};

// The tally in the order the heading announces; the articles are counted
// but not shown.
constexpr std::array<std::pair<int, std::string_view>, Lexicon_Classes> Tally_Lines = {{
    {1, " noms ;"},
    {2, " verbes ;"},
    {3, " adjectifs ;"},
    {4, " adverbes ;"},
    {5, " auxiliaires ;"},
    {6, " conjonctions ;"},
    {7, " prepositions ;"},
    {8, " pronoms ;"},
    {10, " onomatop\xC3\xA9s ;"},
    {0, " sans genre ;"},
}};

}  // namespace

int Category_Class(std::string_view category) {
  if (const int position = Code_Position(category); position != 0) return position;
  const std::size_t colon = category.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return -1;
  return Code_Position(category.substr(0, colon));
}

parole::Word_Table& FR_Glossary() {
  static parole::Word_Table table = [] {
    parole::Word_Table empty(1, Table_Entries);
    for (auto& entry : empty) entry = std::make_shared<parole::Word_Access_Array>(1, 0);
    return empty;
  }();
  return table;
}

Tally_Record Load_Lexicon(const std::filesystem::path& path, parole::Word_Table& table, console::Output_Sink* sink,
                          std::string_view shown) {
  const std::string name = shown.empty() ? path.string() : std::string(shown);
  if (table.First() > 1 || table.Last() < Lexicon_Classes)
    throw errors::Range_Error("the lexicon table has no entries 1 to 10");
  Progress progress(sink);
  progress.Text("Loading " + name + "\n");
  progress.Flush();

  // One pass: the words are kept as the lines are counted, and the table
  // changes only once the whole file has read.
  Tally_Record tally;
  const auto arena = std::make_shared<Lexicon_Arena>();
  {
    data_file::Line_Reader reader(path, name);
    std::string_view line;
    std::size_t since_shown = 0;
    while (reader.Next(line)) {
      const Judged judged = Judge(line);
      if (judged.not_utf8) throw errors::Data_Error(data_file::Where(name, reader.Line_Number(), "not UTF-8 text"));
      if (judged.position >= 0) {
        ++tally.Total;
        ++tally.Counts[static_cast<std::size_t>(judged.position)];
        if (judged.position > 0) arena->Add(judged.position, judged.form);
      }
      if (++since_shown == Progress::Every_Lines) {
        since_shown = 0;
        progress.Count(tally.Total);
        progress.Flush();
      }
    }
  }
  progress.Count(tally.Total);
  progress.Text("\nVoici le d\xC3\xA9" "compte du lexique fran\xC3\xA7" "ais : \n");
  for (const auto& [position, suffix] : Tally_Lines) {
    progress.Text(Progress::Image(tally.Counts[static_cast<std::size_t>(position)]));
    progress.Text(suffix);
    progress.Text("\n");
  }
  progress.Flush();

  std::array<std::shared_ptr<parole::Word_Access_Array>, Lexicon_Classes + 1> arrays;
  std::array<std::int32_t, Lexicon_Classes + 1> filled{};
  for (std::size_t k = 1; k <= Lexicon_Classes; ++k)
    arrays[k] = std::make_shared<parole::Word_Access_Array>(1, tally.Counts[k]);
  arena->Each([&](parole::French_Word_Record& record) {
    const auto k = static_cast<std::size_t>(record.Class);
    (*arrays[k])[++filled[k]] = parole::Word_Access(arena, &record);
  });
  for (int k = 1; k <= Lexicon_Classes; ++k) table[k] = std::move(arrays[static_cast<std::size_t>(k)]);
  // The count below the tally, where the words were stored, ends on the same total.
  progress.Count(tally.Total);
  progress.Text("Done\n");
  progress.Flush();
  return tally;
}

Tally_Record Initialize(console::Output_Sink* sink) {
  return Load_Lexicon(files::In_Start_Directory(Lexicon_File), FR_Glossary(), sink, Lexicon_File);
}

}  // namespace vx::french
