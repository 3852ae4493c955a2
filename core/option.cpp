/*
 * Turns option letters and their values, taken from the program's arguments or a configuration
 * file, into records in two process-wide tables. Both readers look a letter up with
 * Option_Of_Letter, ask Takes_Value whether text must follow, and store the result through
 * Set_Option. The arguments have to be handed in before Parse_Command_Line runs, or it finds none.
 * Reading again adds to what earlier reads left: a later value replaces an earlier one, and
 * neither reader unsets an option.
 */
#include "core/option.hpp"

#include <array>
#include <filesystem>
#include <iostream>

#include "core/enum_image.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace vx::option {
namespace {

// Indexed by the enumerator's value, so the order must follow Option_Id_Type; a swapped pair would
// still compile and give wrong names.
constexpr std::array<std::string_view, Option_Count> Option_Names = {
    "NULL_OPTION", "CONFIG_FILENAME", "HELP",       "QUIET",       "VERSION",   "GEOMETRY",
    "USERNAME",    "ADDRESS",         "INPUT_TEXT", "TERM_NAME",   "SAMPLES_FILENAME", "MAX_EPOCHS",
    "CONVERGED",   "REUSE",           "TRAIN",      "NUM_SAMPLES", "LINE_WIDTH", "WORDS_MAX",
    "NUM_HIDDEN",  "UPDATE",          "AS_SERVER",  "STYLE"};

// The letter of each option in table order; NULL_OPTION has none.
constexpr std::string_view Letters{"\0FhqvgeAiNfmcrlnWLHuas", Option_Count};

// An id absent from the flag list counts as taking a value; New_Table fixes the answer in the
// record's Has_Parameter.
bool Takes_Value(Option_Id_Type id) {
  using enum Option_Id_Type;
  switch (id) {
    case NULL_OPTION:
    case HELP:
    case QUIET:
    case VERSION:
    case REUSE:
    case TRAIN:
    case AS_SERVER: return false;
    default: return true;
  }
}

// NULL_OPTION gets a record too, so the readers can dereference table[id] without a null check.
Options_Array New_Table() {
  Options_Array table;
  for (std::size_t i = 0; i < Option_Count; ++i) {
    const auto id = static_cast<Option_Id_Type>(i);
    table[id] = std::make_shared<Option_Tagged_Type>(Takes_Value(id));
  }
  return table;
}

// Both tables live as long as the process; readers change their records in place.
Options_Array& Command_Line_Table() {
  static Options_Array table = New_Table();
  return table;
}

Options_Array& Config_Table() {
  static Options_Array table = New_Table();
  return table;
}

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Bytes decoded as UTF-8 into characters 0 .. 255, then widened.
Wide_Text_Access Converted(std::string_view bytes) {
  return std::make_shared<const std::u16string>(text::Widen(text::Utf8_To_Latin1(bytes)));
}

// has_value tells a missing value from an empty one: "-F" followed by an empty argument stores an
// empty text, while a flag leaves Parameter alone. Is_Set is already true when Converted runs, so
// a decoding error leaves the option set with its previous Parameter.
void Set_Option(Option_Tagged_Type& option, std::string_view value, bool has_value) {
  option.Is_Set = true;
  if (has_value) option.Parameter = Converted(value);
}

}  // namespace

std::string_view Image(Option_Id_Type id) { return enum_image::Image(Option_Names, id); }

// The shape is checked before any field is written, so a refused assignment changes nothing.
// Afterwards both records share one immutable text.
Option_Tagged_Type& Option_Tagged_Type::operator=(const Option_Tagged_Type& other) {
  if (other.Has_Parameter != Has_Parameter) throw errors::Range_Error("options of different shapes");
  Is_Set = other.Is_Set;
  Spare = other.Spare;
  Parameter = other.Parameter;
  return *this;
}

// The position in Letters is the enumerator's value, and case counts: 'N' is at 9, TERM_NAME,
// while 'n' is at 15, NUM_SAMPLES.
Option_Id_Type Option_Of_Letter(char letter) {
  if (letter == '\0') return Option_Id_Type::NULL_OPTION;
  const std::size_t position = Letters.find(letter);
  return position == std::string_view::npos ? Option_Id_Type::NULL_OPTION : static_cast<Option_Id_Type>(position);
}

void Set_Arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  Set_Arguments(std::move(arguments));
}

void Set_Arguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

const std::vector<std::string>& Program_Arguments() { return Arguments(); }

namespace {
// The character of Argument that starts at First, as UTF-8: a whole UTF-8
// character when one starts there, else the byte read as Latin-1. Size
// becomes the number of bytes it takes.
std::string Letter_Image(std::string_view argument, std::size_t first, std::size_t& size) {
  // Where char is signed, a byte such as 0xC3 would be negative and pass the ASCII test below; the
  // cast prevents that.
  const auto lead = static_cast<unsigned char>(argument[first]);
  size = 1;
  if (lead < 0x80) return std::string(1, static_cast<char>(lead));
  // The lead byte announces the length: 0xC3 gives 2, so C3 A9 is tried as one character. A
  // continuation byte gives 1 and goes straight to the Latin-1 reading.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > 1 && first + length <= argument.size()) {
    const std::string_view candidate = argument.substr(first, length);
    try {
      const std::u16string wide = text::From_Utf8(candidate);
      // Two units are allowed because a character beyond U+FFFF is a surrogate pair in UTF-16.
      if (wide.size() <= 2) {
        size = length;
        return std::string(candidate);
      }
    } catch (const errors::Data_Error&) {
    }
  }
  return text::Latin1_To_Utf8(argument.substr(first, 1));
}
}  // namespace

Options_Array Parse_Command_Line(std::ostream& out) {
  Options_Array& table = Command_Line_Table();
  const std::vector<std::string>& arguments = Arguments();
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    const std::string& argument = arguments[a];
    // Plain words are skipped without complaint; a lone "-" gets past this test but has no letters
    // to read.
    if (argument.empty() || argument[0] != '-') continue;
    for (std::size_t i = 1; i < argument.size(); ++i) {
      const char letter = argument[i];
      const Option_Id_Type id = Option_Of_Letter(letter);
      if (id == Option_Id_Type::NULL_OPTION) {
        std::size_t size = 1;
        const std::string image = Letter_Image(argument, i, size);
        out << "Invalid Switch " << image << std::endl;
        throw errors::Invalid_Switch(image);
      }
      if (!Takes_Value(id)) {
        Set_Option(*table[id], {}, false);
        continue;
      }
      // A value letter takes the rest of its argument, else the next one.
      if (i + 1 < argument.size()) {
        Set_Option(*table[id], std::string_view(argument).substr(i + 1), true);
      } else if (a + 1 < arguments.size()) {
        // The next argument is taken whatever it starts with: after "-F", a following "-q" becomes
        // the filename and is not read as a switch.
        ++a;
        Set_Option(*table[id], arguments[a], true);
      } else {
        out << "No parameter for " << letter << std::endl;
        throw errors::Spec_Error(std::string("no parameter for ") + letter);
      }
      // The value ends this argument; going on would read its characters as switches. "-qFname"
      // thus sets QUIET, then gives CONFIG_FILENAME the value "name".
      break;
    }
  }
  return table;
}

Options_Array Read_Config_File(std::u16string_view name) {
  Options_Array& table = Config_Table();
  const std::filesystem::path path = files::In_Start_Directory(text::Narrow(name));
  // With an error code the test does not throw: a path that cannot be examined, or a directory, is
  // treated like a missing file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return table;
  int line_number = 0;
  text::For_Each_Line(files::Read_All(path), [&](std::string_view line) {
    ++line_number;
    auto where = [&] { return path.string() + ":" + std::to_string(line_number); };
    if (line.empty()) throw errors::Range_Error("empty line in " + where());
    // The first byte decides and the value starts right after it: "g24x80" gives GEOMETRY "24x80",
    // while "g 24x80" keeps the blank. Text after a flag letter is ignored.
    const Option_Id_Type id = Option_Of_Letter(line[0]);
    if (id == Option_Id_Type::NULL_OPTION) return;  // a comment
    if (!Takes_Value(id)) {
      Set_Option(*table[id], {}, false);
      return;
    }
    table[id]->Is_Set = true;
    if (line.size() < 2) throw errors::Range_Error("no value for " + std::string(1, line[0]) + " in " + where());
    // Characters are bytes here already: only UTF-8 decoding applies.
    Set_Option(*table[id], line.substr(1), true);
  });
  return table;
}

namespace testing {
// The records are replaced, not cleared, so arrays returned earlier still refer to the old ones.
void Reset() {
  Command_Line_Table() = New_Table();
  Config_Table() = New_Table();
  Arguments().clear();
}
}  // namespace testing

}  // namespace vx::option
