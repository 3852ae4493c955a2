#include "language/french.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "language/data_file.hpp"

namespace vx::french {

namespace {

using parole::Gram_Type;
using strings::Wide_Text_Access;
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

// Valid UTF-8 (checked once for the whole file) to UTF-16.
std::u16string Decode(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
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
      wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(code));
    }
  }
  return wide;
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

// The running count, written after every line as a carriage return and the
// total's image. The bytes gather in a buffer that goes out every few
// thousand lines: the same screen, a few hundred writes instead of one per
// line.
class Progress {
 public:
  explicit Progress(console::Output_Sink* sink) : sink_(sink) { buffer_.reserve(Flush_Size + 64); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Count() {
    // Decimal increment of the image in place.
    std::size_t k = image_.size();
    while (k > 1 && image_[k - 1] == '9') image_[--k] = '0';
    if (k > 1)
      ++image_[k - 1];
    else
      image_.insert(1, 1, '1');
  }
  void Line() {
    buffer_ += '\r';
    buffer_ += image_;
    if (buffer_.size() >= Flush_Size) Flush();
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

 private:
  static constexpr std::size_t Flush_Size = 64 * 1024;
  console::Output_Sink* sink_;
  std::string buffer_;
  std::string image_ = " 0";
};

// Calls On_Line (judged line, line number) for every line of the file and
// writes the running count after each.
template <typename On_Line>
void Each_Line(const std::filesystem::path& path, std::string_view shown, Progress& progress, On_Line&& on_line) {
  data_file::Line_Reader reader(path, shown);
  std::string_view line;
  while (reader.Next(line)) {
    on_line(Judge(line), reader.Line_Number());
    progress.Line();
  }
}

template <Gram_Type G>
Word_Access Make(Wide_Text_Access word) {
  auto record = std::make_shared<parole::Gram_Word_Record<G>>();
  record->Word = std::move(word);
  return record;
}

using Maker = Word_Access (*)(Wide_Text_Access);
constexpr std::array<Maker, Lexicon_Classes + 1> Makers = {
    nullptr,           Make<Gram_Type::NOM>, Make<Gram_Type::VER>, Make<Gram_Type::ADJ>,
    Make<Gram_Type::ADV>, Make<Gram_Type::AUX>, Make<Gram_Type::CON>, Make<Gram_Type::PRE>,
    Make<Gram_Type::PRO>, Make<Gram_Type::ART>, Make<Gram_Type::ONO>};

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

std::string Image(std::int32_t value) { return (value < 0 ? "" : " ") + std::to_string(value); }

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

  const auto not_utf8 = [&name](std::size_t line) {
    return errors::Data_Error(data_file::Where(name, line, "not UTF-8 text"));
  };
  Tally_Record tally;
  Each_Line(path, name, progress, [&](const Judged& judged, std::size_t number) {
    if (judged.not_utf8) throw not_utf8(number);
    if (judged.position < 0) return;
    ++tally.Total;
    ++tally.Counts[static_cast<std::size_t>(judged.position)];
    progress.Count();
  });
  progress.Text("\nVoici le d\xC3\xA9" "compte du lexique fran\xC3\xA7" "ais : \n");
  for (const auto& [position, suffix] : Tally_Lines) {
    progress.Text(Image(tally.Counts[static_cast<std::size_t>(position)]));
    progress.Text(suffix);
    progress.Text("\n");
  }
  progress.Flush();

  // Every class array at its final size before the first word is stored.
  std::array<std::shared_ptr<parole::Word_Access_Array>, Lexicon_Classes + 1> arrays;
  std::array<std::int32_t, Lexicon_Classes + 1> filled{};
  for (int k = 1; k <= Lexicon_Classes; ++k)
    arrays[static_cast<std::size_t>(k)] =
        std::make_shared<parole::Word_Access_Array>(1, tally.Counts[static_cast<std::size_t>(k)]);
  Progress second(sink);
  // The file may have changed since the first pass: its fields are checked
  // again, and a class that grew finds its array full (Range_Error).
  Each_Line(path, name, second, [&](const Judged& judged, std::size_t number) {
    if (judged.not_utf8) throw not_utf8(number);
    if (judged.position < 0) return;
    second.Count();
    if (judged.position == 0) return;
    const auto k = static_cast<std::size_t>(judged.position);
    (*arrays[k])[++filled[k]] = Makers[k](std::make_shared<const std::u16string>(Decode(judged.form)));
  });
  second.Text("Done\n");
  second.Flush();
  for (int k = 1; k <= Lexicon_Classes; ++k) table[k] = std::move(arrays[static_cast<std::size_t>(k)]);
  return tally;
}

Tally_Record Initialize(console::Output_Sink* sink) {
  return Load_Lexicon(files::In_Start_Directory(Lexicon_File), FR_Glossary(), sink, Lexicon_File);
}

}  // namespace vx::french
