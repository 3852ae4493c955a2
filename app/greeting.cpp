/*
 * Writes the greeting to a stream with paced output, and prepares a one-line variant with its
 * column for a box. Both pass the login name through the same outside-text filter and measure it
 * in shown columns, so colour sequences never count as width. Waiting goes through the caller's
 * Pause.
 */
#include "app/greeting.hpp"

#include <algorithm>
#include <thread>

#include "console/shown_text.hpp"
#include "core/text.hpp"

namespace vx::app {

namespace {

using std::chrono::milliseconds;

constexpr std::string_view Bold_Cyan = "\x1b[01;36m";
constexpr std::string_view Attributes_Off = "\x1b[00m";
constexpr std::string_view Sentence = "I come from the France !";

// EN leaves the switch to share the final return. Every word is 9 characters long, which the dash
// rule's length relies on.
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


}  // namespace

std::optional<Language_Type> Read_Language(std::string_view lang) {
  // "fr_FR.UTF-8", "C.UTF-8", "en@euro": the language is the part before
  // the territory, the character set and the modifier.
  std::string word(text::Trim_Blanks(lang.substr(0, lang.find_first_of("_.@"))));
  // Only ASCII letters are raised, so the result does not depend on the process locale.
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
  // Flushes even when the wait is skipped, so the lines written so far are handed on either way.
  auto wait = [&](milliseconds span) {
    out.flush();
    if (full_waits) pause(span);
  };
  wait(milliseconds(100));
  out << '\n';
  wait(milliseconds(200));
  // The name is the environment's: shown, never obeyed, and the rule is as
  // long as what the terminal shows.
  const std::string name = console::Shown_Outside(logname);
  const int columns = console::Shown_Columns(text::From_Utf8(name), console::Colours_Type::SHOWN);
  // 15 is the 9 characters of the greeting word plus the 6 of " !  --"; a name 5 columns wide gets
  // 20 dashes.
  out << std::string(15 + static_cast<std::size_t>(columns), '-') << '\n';
  out << Greeting_Word(language) << Bold_Cyan << name << Attributes_Off << " !  --" << '\n';
  out << '\n';
  wait(milliseconds(500));
  if (language != Language_Type::EN) out << '\n';
  // Calls pause directly, not wait, so the typing effect stays without full_waits: 24 characters
  // at 25 ms take 0.6 s.
  for (const char c : Sentence) {
    out << c;
    out.flush();
    pause(milliseconds(25));
  }
  out << std::endl;
  wait(milliseconds(1000));
}

Box_Greeting Greeting_Box_Text(std::string_view logname) {
  // Cut by the columns it shows, never inside a character.
  const std::u16string shown = text::From_Utf8(console::Shown_Outside(logname));
  const std::u16string name(
      console::Fit_Columns(shown, static_cast<int>(Box_Name_Limit), console::Colours_Type::SHOWN));
  Box_Greeting box;
  // Half the name's width is taken off column 14 to keep the text centred: 4 columns start at 12,
  // and the limit of 27 starts at 1.
  box.Column = std::max(1, 14 - console::Shown_Columns(name, console::Colours_Type::SHOWN) / 2);
  box.Text = u"Hello " + text::Widen(Bold_Cyan) + name + text::Widen(Attributes_Off) + u" !";
  return box;
}

}  // namespace vx::app
