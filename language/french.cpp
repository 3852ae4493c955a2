#include "language/french.hpp"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string>
#include <new>
#include <utility>
#include <vector>

#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "language/data_file.hpp"

namespace vx::french {

namespace {

using parole::Gram_Type;
using parole::Word_Access;

constexpr std::array<std::string_view, Lexicon_Classes> Codes = {"NOM", "VER", "ADJ", "ADV", "AUX",
                                                                 "CON", "PRE", "PRO", "ART", "ONO"};

// A three-byte code as one number, so that a category is matched against
// every code in a few comparisons.
constexpr std::uint32_t Packed(std::string_view code) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16;
}
constexpr std::array<std::uint32_t, Lexicon_Classes> Packed_Codes = [] {
  std::array<std::uint32_t, Lexicon_Classes> packed{};
  for (std::size_t k = 0; k < Codes.size(); ++k) packed[k] = Packed(Codes[k]);
  return packed;
}();

// The codes filed by a multiplicative hash in 16 places, one code each, so
// that a category is matched in one comparison whatever its code: a search
// through the codes mispredicts its end at almost every line.
struct Code_Places {
  std::uint32_t multiplier = 0;
  std::array<std::uint32_t, 16> packed{};  // 0 for a free place
  std::array<std::uint8_t, 16> position{};
  static constexpr std::size_t Place(std::uint32_t packed, std::uint32_t multiplier) { return (packed * multiplier) >> 28; }
};
constexpr Code_Places Places = [] {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    Code_Places places;
    places.multiplier = multiplier;
    bool apart = true;
    for (std::size_t k = 0; k < Packed_Codes.size() && apart; ++k) {
      const std::size_t place = Code_Places::Place(Packed_Codes[k], multiplier);
      apart = places.packed[place] == 0;
      places.packed[place] = Packed_Codes[k];
      places.position[place] = static_cast<std::uint8_t>(k + 1);
    }
    if (apart) return places;
  }
}();

// The class position of an exact code, 0 for none.
int Code_Position(std::string_view text) {
  if (text.size() != 3) return 0;
  const std::uint32_t packed = Packed(text);
  const std::size_t place = Code_Places::Place(packed, Places.multiplier);
  return Places.packed[place] == packed ? Places.position[place] : 0;
}

// The strict UTF-8 sequence at P, whose lead byte is not ASCII: its length,
// with its code point in Code, or 0 where the bytes are not UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included).
int Strict_Sequence(const unsigned char* p, const unsigned char* end, std::uint32_t& code) {
  const unsigned lead = *p;
  int follow;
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
    return 0;
  }
  if (end - p <= follow) return 0;
  for (int i = 1; i <= follow; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if ((follow == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (follow == 3 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  return follow + 1;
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
    if (*p < 0x80) {
      ++p;
      continue;
    }
    std::uint32_t code;
    const int length = Strict_Sequence(p, end, code);
    if (length == 0) return static_cast<std::size_t>(p - begin);
    p += length;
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

// Strict UTF-8 (as First_Invalid has it) as UTF-16 from To on, which has
// room for one unit per byte; To ends after what was written. False at a
// byte that is not UTF-8: the kept forms are checked as they are decoded.
bool Decode_Checked(char16_t*& to, std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    const unsigned lead = *p;
    if (lead < 0x80) {
      *to++ = static_cast<char16_t>(lead);
      ++p;
      continue;
    }
    std::uint32_t code;
    const int length = Strict_Sequence(p, end, code);
    if (length == 0) return false;
    p += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(code);
    }
  }
  return true;
}

// Bytes a short form is widened by at once.
constexpr std::size_t Widened_Bytes = 16;

// A form of at most Widened_Bytes, with as many readable from its start
// before Readable_End, widened in one step when it is ASCII but for
// two-byte sequences (the accented letters): most forms are such, and a
// loop over their characters would mispredict its end at every word and its
// way at every accent. To has room for Widened_Bytes units; those past the
// form's are scratch. False, and nothing kept, for any other form, which
// Decode_Checked then reads (and finds fault with where it is not UTF-8).
bool Widen_Short(char16_t*& to, std::string_view form, const char* readable_end) {
#if defined(__SSE2__)
  if (form.size() > Widened_Bytes || readable_end - form.data() < static_cast<std::ptrdiff_t>(Widened_Bytes))
    return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(form.data()));
  const unsigned in_form = (1u << form.size()) - 1;
  const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & in_form;
  const __m128i zero = _mm_setzero_si128();
  if (high == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, zero));
    to += form.size();
    return true;
  }
  // As signed bytes, a continuation (80..BF) is below -64 and the lead of a
  // two-byte sequence (C2..DF, no overlong C0 or C1) from -62 to -33.
  const __m128i follows = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
  const __m128i leads =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32)));
  const unsigned follow = static_cast<unsigned>(_mm_movemask_epi8(follows)) & in_form;
  const unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(leads)) & in_form;
  // Each lead followed by one continuation inside the form, and nothing else.
  if ((lead | follow) != high || lead << 1 != follow) return false;
  // The character of every place as if a lead stood there, then the places
  // of the continuations dropped.
  const __m128i next = _mm_srli_si128(bytes, 1);
  alignas(16) char16_t units[Widened_Bytes];
  const auto characters = [](__m128i lead_byte, __m128i follow_byte, __m128i is_lead) {
    const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead_byte, _mm_set1_epi16(0x1F)), 6),
                                     _mm_and_si128(follow_byte, _mm_set1_epi16(0x3F)));
    return _mm_or_si128(_mm_and_si128(is_lead, two), _mm_andnot_si128(is_lead, lead_byte));
  };
  _mm_store_si128(reinterpret_cast<__m128i*>(units), characters(_mm_unpacklo_epi8(bytes, zero),
                                                                _mm_unpacklo_epi8(next, zero),
                                                                _mm_unpacklo_epi8(leads, leads)));
  _mm_store_si128(reinterpret_cast<__m128i*>(units + 8), characters(_mm_unpackhi_epi8(bytes, zero),
                                                                    _mm_unpackhi_epi8(next, zero),
                                                                    _mm_unpackhi_epi8(leads, leads)));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < Widened_Bytes; ++i) {
    to[kept] = units[i];
    kept += (~follow >> i) & 1;
  }
  // The places kept past the form are all there are past it.
  to += kept - (Widened_Bytes - form.size());
  return true;
#else
  (void)to, (void)form, (void)readable_end;
  return false;
#endif
}

// The next TAB from From on before End, or null. The fields looked through
// are a few bytes each: eight are looked at a time.
const char* Next_Tab(const char* from, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    while (end - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, 8);
      const std::uint64_t x = word ^ (Ones * '\t');
      // The lowest byte flagged is the first TAB (a borrow only flags above it).
      const std::uint64_t found = (x - Ones) & ~x & (Ones * 0x80);
      if (found != 0) return from + std::countr_zero(found) / 8;
      from += 8;
    }
  }
  for (; from < end; ++from)
    if (*from == '\t') return from;
  return nullptr;
}

struct Judged {
  int position = -1;  // class position, 0 for none, -1 for a line not used
  std::string_view form;
  bool not_utf8 = false;  // a field that is read holds bytes that are not UTF-8
};

bool Not_Utf8(std::string_view field) {
  // The fields are short and mostly ASCII, which one pass of ORs tells.
  unsigned char any = 0;
  for (const char c : field) any |= static_cast<unsigned char>(c);
  return any >= 0x80 && First_Invalid(field) != std::string_view::npos;
}

// One line without its line end. Only the first four TABs are looked for, and
// only the two fields read are decoded, so only they are checked: the form of
// a word to keep as it is decoded (Add), every other one here.
Judged Judge_Anywhere(std::string_view line) {
  const char* const end = line.data() + line.size();
  const char* tab_1 = Next_Tab(line.data(), end);
  if (tab_1 == nullptr) return {};
  const std::string_view form(line.data(), static_cast<std::size_t>(tab_1 - line.data()));
  const auto unused = [form]() -> Judged { return {-1, {}, Not_Utf8(form)}; };
  if (form.size() > Max_Form_Length && (Not_Utf8(form) || Wide_Length(form) > Max_Form_Length)) return unused();
  const char* tab_2 = Next_Tab(tab_1 + 1, end);
  if (tab_2 == nullptr) return unused();
  const char* tab_3 = Next_Tab(tab_2 + 1, end);
  if (tab_3 == nullptr) return unused();
  const char* tab_4 = Next_Tab(tab_3 + 1, end);
  if (tab_4 == nullptr) return unused();
  const std::string_view category(tab_3 + 1, static_cast<std::size_t>(tab_4 - tab_3 - 1));
  if (Not_Utf8(category)) return {-1, {}, true};
  const int position = Category_Class(category);
  if (position <= 0 && Not_Utf8(form)) return {-1, {}, true};
  return {position, form};
}

// Bytes of a line's start looked through at once.
constexpr std::size_t Window_Bytes = 64;

// Judge_Anywhere's judgement of a line of at least Window_Bytes, found from
// one look at its first Window_Bytes when its first four TABs are there, its
// form is short and its category ASCII, as in almost every line: the four
// TABs, the category's last colon and the bytes that are not ASCII are then
// bits of three masks, with no loop to mispredict its end at every field.
// Every other line is judged by Judge_Anywhere.
Judged Judge(std::string_view line) {
#if defined(__SSE2__)
  if (line.size() >= Window_Bytes) {
    std::uint64_t tabs = 0;
    std::uint64_t colons = 0;
    std::uint64_t high = 0;
    for (std::size_t k = 0; k < Window_Bytes / 16; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + 16 * k));
      const auto mask = [](__m128i flags) { return static_cast<std::uint64_t>(_mm_movemask_epi8(flags) & 0xFFFF); };
      tabs |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))) << (16 * k);
      colons |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))) << (16 * k);
      high |= mask(bytes) << (16 * k);
    }
    // The place of the lowest TAB left, which is then crossed out.
    const auto next_tab = [&tabs] {
      const auto place = static_cast<std::size_t>(std::countr_zero(tabs));
      tabs &= tabs - 1;
      return place;
    };
    std::uint64_t fourth = tabs & (tabs - 1);
    fourth &= fourth - 1;
    fourth &= fourth - 1;
    if (fourth != 0) {
      const std::size_t tab_1 = next_tab();
      next_tab();
      const std::size_t tab_3 = next_tab();
      const std::size_t tab_4 = next_tab();
      const auto between = [](std::size_t first, std::size_t end) {
        return (std::uint64_t{1} << end) - (std::uint64_t{1} << first);
      };
      if (tab_1 <= Max_Form_Length && (high & between(tab_3 + 1, tab_4)) == 0) {
        const std::string_view form(line.data(), tab_1);
        const std::string_view category(line.data() + tab_3 + 1, tab_4 - tab_3 - 1);
        int position = Code_Position(category);
        if (position == 0) {
          // A sub-code ("PRO:per"): the code is what stands before the last colon.
          const std::uint64_t colon = colons & between(tab_3 + 1, tab_4);
          const std::size_t last = colon == 0 ? 0 : 63 - static_cast<std::size_t>(std::countl_zero(colon));
          position = last <= tab_3 + 1 ? -1 : Code_Position(std::string_view(category.data(), last - tab_3 - 1));
        }
        if (position <= 0 && (high & between(0, tab_1)) != 0 && Not_Utf8(form)) return {-1, {}, true};
        return {position, form};
      }
    }
  }
#endif
  return Judge_Anywhere(line);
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
// UTF-16 pool, their records side by side, the arrays of references to
// them and the index of their texts. A load makes a few allocations and its
// release is as few; the arrays keep the arena, and with it every word. A
// lexicon is mostly first touches of new memory, so the blocks are asked
// for in the kernel's large pages: a first touch costs about as much for
// 2 MB as for 4 KB. The index asks for its slots at its first question,
// from whichever thread asks it, once the load is over and nothing else
// asks the arena for memory.
class Lexicon_Arena final : public std::pmr::memory_resource {
 public:
  // For the words of a file of File_Bytes: the first blocks of texts and
  // records are no larger than all its words could need, so that a small
  // lexicon clears no large page for a few kilobytes.
  explicit Lexicon_Arena(std::size_t file_bytes)
      : text_block_units_(std::min(Text_Block_Units, file_bytes + Widened_Bytes)),
        record_block_count_(std::min(Record_Block_Count, file_bytes / Least_Line_Bytes + 1)) {}
  Lexicon_Arena(const Lexicon_Arena&) = delete;
  Lexicon_Arena& operator=(const Lexicon_Arena&) = delete;
  // The records are a view and a class: their destructors do nothing, and
  // their storage goes without them.
  ~Lexicon_Arena() override = default;

  // Room for Bytes of arrays to come, in one piece.
  void Reserve_Arrays(std::size_t bytes) {
    array_next_ = static_cast<std::byte*>(New_Block(bytes));
    array_end_ = array_next_ + bytes;
  }

  // A record of class position Position (1 .. 10) for the text Form, whose
  // bytes can be read on to Readable_End; false, and nothing kept, when Form
  // is not UTF-8. An empty form is a present, empty text like any other,
  // wherever it stands in the file.
  bool Add(int position, std::string_view form, const char* readable_end) {
    const std::size_t room = std::max(form.size(), Widened_Bytes);
    if (text_next_ == nullptr || static_cast<std::size_t>(text_end_ - text_next_) < room) {
      const std::size_t units = std::max(text_block_units_, room);
      text_next_ = static_cast<char16_t*>(New_Block(units * sizeof(char16_t)));
      text_end_ = text_next_ + units;
      text_block_units_ = Text_Block_Units;
    }
    char16_t* const text = text_next_;
    char16_t* text_end = text_next_;
    if (!Widen_Short(text_end, form, readable_end) && !Decode_Checked(text_end, form)) return false;
    text_next_ = text_end;
    if (records_.empty() || records_.back().count == records_.back().capacity) {
      records_.push_back({static_cast<std::byte*>(New_Block(record_block_count_ * Record_Size)), 0, record_block_count_});
      record_block_count_ = Record_Block_Count;
    }
    Record_Block& block = records_.back();
    // Made as the common French record with its class stored, the one thing
    // a class's own record adds: choosing among ten constructors costs a
    // mispredicted jump at most words.
    parole::French_Word_Record* record = new (block.first + block.count * Record_Size)
        parole::French_Word_Record(static_cast<Gram_Type>(position));
    ++block.count;
    record->Word = std::u16string_view(text, static_cast<std::size_t>(text_next_ - text));
    return true;
  }

  // Every record in the order added.
  template <typename Visit>
  void Each(Visit&& visit) const {
    for (const Record_Block& block : records_)
      for (std::size_t i = 0; i < block.count; ++i) visit(Record_At(block, i));
  }

 private:
  static constexpr std::size_t Record_Size = sizeof(parole::French_Word_Record);
  static constexpr std::size_t Large_Page = std::size_t{2} << 20;
  static constexpr std::size_t Record_Block_Count = Large_Page / Record_Size;
  static constexpr std::size_t Text_Block_Units = Large_Page / sizeof(char16_t);
  // A line that keeps a word holds four TABs, and a line feed but the last.
  static constexpr std::size_t Least_Line_Bytes = 4;

  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  struct Record_Block {
    std::byte* first;
    std::size_t count;
    std::size_t capacity;
  };
  // The common part of the I-th record, which starts where the record does.
  static parole::French_Word_Record& Record_At(const Record_Block& block, std::size_t i) {
    return *std::launder(reinterpret_cast<parole::French_Word_Record*>(block.first + i * Record_Size));
  }

  // The arrays' storage, from the room reserved; it goes with the arena.
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(array_next_);
    const std::uintptr_t first = (next + alignment - 1) / alignment * alignment;
    if (array_next_ == nullptr || first + bytes > reinterpret_cast<std::uintptr_t>(array_end_))
      return New_Block(bytes);
    array_next_ += first + bytes - next;
    return array_next_ - bytes;
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  void* New_Block(std::size_t bytes) {
    const std::size_t whole = (bytes + Large_Page - 1) / Large_Page * Large_Page;
    void* block = std::aligned_alloc(Large_Page, whole);
    if (block == nullptr) throw std::bad_alloc();
    blocks_.emplace_back(block);
    // Only a hint: where large pages are refused the small ones serve. A
    // large page is taken for every 2 MB of which at least half is used: a
    // first touch of a small page costs as much as 10 us here, so a few
    // hundred of them cost more than clearing one large page. A smaller
    // tail stays in small pages, rather than clearing 2 MB for a few bytes.
    const std::size_t large = (bytes + Large_Page / 2) / Large_Page * Large_Page;
    if (large > 0) ::madvise(block, large, MADV_HUGEPAGE);
    return block;
  }

  std::vector<std::unique_ptr<void, Free>> blocks_;
  std::size_t text_block_units_;
  std::size_t record_block_count_;
  std::vector<Record_Block> records_;
  char16_t* text_next_ = nullptr;
  char16_t* text_end_ = nullptr;
  std::byte* array_next_ = nullptr;
  std::byte* array_end_ = nullptr;
};

// A class's words as the table holds them: the table's entry points at the
// array and keeps the arena, where the array's storage is, alive with it.
struct Held_Array {
  Held_Array(std::shared_ptr<Lexicon_Arena> owner, std::int32_t count)
      : arena(std::move(owner)), words(1, count, arena.get()) {}
  std::shared_ptr<Lexicon_Arena> arena;  // released after the words
  parole::Word_Access_Array words;
};

// The index of the words, in the arena's memory, which it keeps alive.
struct Held_Index {
  Held_Index(std::shared_ptr<Lexicon_Arena> owner, const parole::Word_Table& table)
      : arena(std::move(owner)), index(table, arena.get()) {}
  std::shared_ptr<Lexicon_Arena> arena;  // released after the index
  parole::Word_Index index;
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
  progress.Text("Loading " + console::Shown_Outside(name) + "\n");
  progress.Flush();

  // One pass: the words are kept as the lines are counted, and the table
  // changes only once the whole file has read.
  Tally_Record tally;
  std::shared_ptr<Lexicon_Arena> arena;
  {
    data_file::Line_Reader reader(path, name);
    arena = std::make_shared<Lexicon_Arena>(reader.Opened_Size());
    std::string_view line;
    std::size_t since_shown = 0;
    while (reader.Next(line)) {
      const Judged judged = Judge(line);
      if (judged.not_utf8 || (judged.position > 0 && !arena->Add(judged.position, judged.form, line.data() + line.size())))
        throw errors::Data_Error(data_file::Where(name, reader.Line_Number(), "not UTF-8 text"));
      if (judged.position >= 0) {
        ++tally.Total;
        ++tally.Counts[static_cast<std::size_t>(judged.position)];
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
  std::array<parole::Word_Access*, Lexicon_Classes + 1> next{};
  std::size_t words = 0;
  for (std::size_t k = 1; k <= Lexicon_Classes; ++k) words += static_cast<std::size_t>(tally.Counts[k]);
  if (words > 0) arena->Reserve_Arrays(words * sizeof(parole::Word_Access) + Lexicon_Classes * alignof(parole::Word_Access));
  for (std::size_t k = 1; k <= Lexicon_Classes; ++k) {
    const auto held = std::make_shared<Held_Array>(arena, tally.Counts[k]);
    arrays[k] = std::shared_ptr<parole::Word_Access_Array>(held, &held->words);
    next[k] = std::to_address(held->words.begin());
  }
  // Each array has exactly its class's count of places.
  arena->Each([&](parole::French_Word_Record& record) {
    *next[static_cast<std::size_t>(record.Class)]++ = &record;
  });
  for (int k = 1; k <= Lexicon_Classes; ++k) table[k] = std::move(arrays[static_cast<std::size_t>(k)]);
  const auto held_index = std::make_shared<Held_Index>(arena, table);
  table.Index = std::shared_ptr<const parole::Word_Index>(held_index, &held_index->index);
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
