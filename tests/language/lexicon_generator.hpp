#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A synthetic lexicon of the real one's size and shape (35 TAB-separated
// columns, a header, ~180 bytes a line, a few odd lines), written when a test
// or a benchmark needs it so the repository carries no 25 MB file.
namespace vx::test {

inline constexpr std::string_view Lexicon_Header =
    "ortho\tphon\tlemme\tcgram\tgenre\tnombre\tfreqlemfilms2\tfreqlemlivres\tfreqfilms2\tfreqlivres\tinfover\t"
    "nbhomogr\tnbhomoph\tislem\tnblettres\tnbphons\tcvcv\tp_cvcv\tvoisorth\tvoisphon\tpuorth\tpuphon\tsyll\t"
    "nbsyll\tcv-cv\torthrenv\tphonrenv\torthosyll\tcgramortho\tdeflem\tdefobs\told20\tpld20\tmorphoder\tnbmorph";

// Lines of the full-size file, header included.
inline constexpr int Full_Lexicon_Lines = 140'000;

class Lexicon_Generator {
 public:
  explicit Lexicon_Generator(std::uint32_t seed = 20261217) : state_(seed) {}

  // Writes Lines lines (the header first) to Path.
  void Write(const std::filesystem::path& path, int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 190);
    text += Lexicon_Header;
    text += '\n';
    for (int i = 1; i < lines; ++i) Line(text, i);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  static constexpr std::array<std::string_view, 26> Syllables = {
      "ba", "ché", "ron", "çu", "lé", "ma", "tin", "ou", "pre", "gné", "vi", "sa", "mour",
      "è", "dan", "fleu", "toi", "re", "ça", "ê", "noi", "qui", "bl", "st", "à", "œu"};
  static constexpr std::array<std::string_view, 22> Categories = {
      "NOM", "NOM", "NOM", "NOM", "VER", "VER", "VER", "VER", "ADJ", "ADJ", "ADV",
      "AUX", "CON", "PRE", "PRO:per", "PRO:dem", "PRO:rel", "ART:def", "ART:ind", "ADJ:num", "ADJ:pos", "ONO"};

  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::string Form() {
    std::string form;
    const std::uint32_t count = 1 + Next() % 4;
    for (std::uint32_t s = 0; s < count; ++s) form += Syllables[Next() % Syllables.size()];
    return form;
  }
  void Number(std::string& out) {
    out += std::to_string(Next() % 2000);
    out += '.';
    out += std::to_string(10 + Next() % 90);
  }

  void Line(std::string& out, int i) {
    const std::string form = Form();
    std::string category(Categories[Next() % Categories.size()]);
    std::string first = form;
    // The odd lines: the cases the loader must skip or count apart.
    switch (i % 9973) {
      case 11: first = std::string(31, 'x'); break;             // too long a form
      case 12: first = std::string(30, 'y'); break;             // the longest form kept
      case 13: category = "nom"; break;                         // lower case
      case 14: category = "LIA"; break;                         // no class, no ':'
      case 15: category = "XYZ:abc"; break;                     // counted, not stored
      case 16: category = "PRO:per:x"; break;                   // counted, not stored
      case 17: category.clear(); break;                         // empty category
      case 18: out += form + "\tp\t" + form + "\tNOM\n"; return;  // three TABs only
      case 19: first = "\xF0\x9F\x98\x80" + form; break;        // outside the 16-bit range
      case 20: first.clear(); break;                            // empty form
      default: break;
    }
    out += first;
    out += "\tbaRɔ\t";
    out += form;
    out += '\t';
    out += category;
    out += "\tm\ts\t";
    for (int k = 0; k < 4; ++k) {
      Number(out);
      out += '\t';
    }
    out += "ind:pre:3s;\t1\t2\t1\t";
    out += std::to_string(form.size());
    out += "\t4\tCVCV\tCVCV\t3\t12\t4\t3\tba-ʁɔ\t2\tCV-CV\t";
    out += form;
    out += "\tɔʁab\t";
    out += form;
    out += '\t';
    out += category;
    out += '\t';
    // A few lines far longer than the rest, in a field nobody reads.
    if (i % 49999 == 7) out += std::string(100'000, 'z');
    out += "\t\t1.85\t1.6\t";
    out += form;
    out += "\t1\n";
  }

  std::uint32_t state_;
};

}  // namespace vx::test
