#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// The console greeting of start-up and of the main menu's "hello !", and
// the text of the greeting box.
namespace vx::app {

enum class Language_Type : std::uint8_t { EN, FR, C };

// The language part of Lang (before "_", "." or "@") read as a language
// literal, case ignored and surrounding blanks dropped; nothing when it
// names none.
std::optional<Language_Type> Read_Language(std::string_view lang);

// How the greeting waits; tests pass one that only records the waits.
using Pause = std::function<void(std::chrono::milliseconds)>;
void Sleep_Pause(std::chrono::milliseconds span);

// The greeting lines for Language and Logname. With Full_Waits the reader
// gets the start-up pacing; without, only the sentence is typed out slowly.
void Console_Greeting(std::ostream& out, Language_Type language, std::string_view logname, const Pause& pause,
                      bool full_waits);

// The greeting box is 40 columns wide: a longer name is cut so that
// "Hello <name> !" still fits and never starts left of the box.
inline constexpr std::size_t Box_Name_Limit = 27;

struct Box_Greeting {
  int Column = 14;
  std::u16string Text;  // "Hello " ESC "[01;36m" name ESC "[00m" " !"
};
Box_Greeting Greeting_Box_Text(std::string_view logname);

}  // namespace vx::app
