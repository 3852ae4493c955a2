#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: the input as texts, and the one rule that a
// parser may refuse its input only with one of the program's own errors.
namespace vx::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The bytes as wide characters, one per byte: Latin-1, as 8-bit texts widen.
inline std::u16string Widened(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (char c : bytes) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// The bytes as wide characters, two bytes each, so any code unit appears,
// lone surrogates included.
inline std::u16string Code_Units(std::string_view bytes) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  return wide;
}

// The bytes cut at each NUL: several texts out of one input.
inline std::vector<std::string> Pieces(std::string_view bytes) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\0', start);
    pieces.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A directory of the target's own, made once and made the start-up
// directory, where the files the program keeps "in the current directory" go.
inline const std::filesystem::path& Work_Directory() {
  static const std::filesystem::path directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  }();
  return directory;
}

// Runs Parse; the program's errors are answers, anything else escapes and
// is a finding.
template <typename Parse>
void Refusal_Allowed(Parse&& parse) {
  try {
    parse();
  } catch (const std::runtime_error&) {
  }
}

}  // namespace vx::fuzz
