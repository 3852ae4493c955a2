#include "app/greeting.hpp"

#include <algorithm>
#include <thread>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::app {

namespace {

using std::chrono::milliseconds;

constexpr std::string_view Bold_Cyan = "\x1b[01;36m";
constexpr std::string_view Attributes_Off = "\x1b[00m";
constexpr std::string_view Sentence = "I come from the France !";

std::string_view Greeting_Word(Language_Type language) {
  switch (language) {
    case Language_Type::FR:
      return "-- Salut ";
    case Language_Type::C:
      return "-- Error ";
    case Language_Type::EN:
      break;
  }
  return "-- Hello ";
}

// The name as the terminal should show it: UTF-8 when it is, byte by byte otherwise.
std::u16string Wide_Name(std::string_view logname) {
  try {
    return text::From_Utf8(logname);
  } catch (const errors::Data_Error&) {
    return text::Widen(logname);
  }
}

}  // namespace

std::optional<Language_Type> Read_Language(std::string_view lang) {
  if (lang.size() < 2) return std::nullopt;
  std::string word(lang.substr(0, 2));
  const std::size_t first = word.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  word.erase(0, first);
  word.erase(word.find_last_not_of(' ') + 1);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  if (word == "EN") return Language_Type::EN;
  if (word == "FR") return Language_Type::FR;
  if (word == "C") return Language_Type::C;
  return std::nullopt;
}

void Sleep_Pause(milliseconds span) { std::this_thread::sleep_for(span); }

void Console_Greeting(std::ostream& out, Language_Type language, std::string_view logname, const Pause& pause,
                      bool full_waits) {
  auto wait = [&](milliseconds span) {
    out.flush();
    if (full_waits) pause(span);
  };
  wait(milliseconds(100));
  out << '\n';
  wait(milliseconds(200));
  out << std::string(15 + logname.size(), '-') << '\n';
  out << Greeting_Word(language) << Bold_Cyan << logname << Attributes_Off << " !  --" << '\n';
  out << '\n';
  wait(milliseconds(500));
  if (language != Language_Type::EN) out << '\n';
  for (const char c : Sentence) {
    out << c;
    out.flush();
    pause(milliseconds(25));
  }
  out << std::endl;
  wait(milliseconds(1000));
}

Box_Greeting Greeting_Box_Text(std::string_view logname) {
  std::u16string name = Wide_Name(logname);
  if (name.size() > Box_Name_Limit) {
    name.resize(Box_Name_Limit);
    // Never end on half of a character outside the basic plane.
    if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  Box_Greeting box;
  box.Column = std::max(1, 14 - static_cast<int>(name.size()) / 2);
  box.Text = u"Hello " + text::Widen(Bold_Cyan) + name + text::Widen(Attributes_Off) + u" !";
  return box;
}

}  // namespace vx::app
