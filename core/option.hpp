#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum_array.hpp"
#include "core/strings.hpp"

// The program's one-letter options, read from the command line and from a
// configuration file. Values are recorded, never interpreted here.
namespace vx::option {

// A 16-bit heap text, or absent; shared when copied.
using strings::Wide_Text_Access;

enum class Option_Id_Type : std::uint8_t {
  NULL_OPTION,
  CONFIG_FILENAME,
  HELP,
  QUIET,
  VERSION,
  GEOMETRY,
  USERNAME,
  ADDRESS,
  INPUT_TEXT,
  TERM_NAME,
  SAMPLES_FILENAME,
  MAX_EPOCHS,
  CONVERGED,
  REUSE,
  TRAIN,
  NUM_SAMPLES,
  LINE_WIDTH,
  WORDS_MAX,
  NUM_HIDDEN,
  UPDATE,
  AS_SERVER,
  STYLE
};
inline constexpr std::size_t Option_Count = 22;
std::string_view Image(Option_Id_Type id);

class Option_Tagged_Type {
 public:
  explicit Option_Tagged_Type(bool has_parameter) : Has_Parameter(has_parameter) {}
  virtual ~Option_Tagged_Type() = default;
  Option_Tagged_Type(const Option_Tagged_Type&) = default;
  // Only between records of the same shape (Range_Error otherwise).
  Option_Tagged_Type& operator=(const Option_Tagged_Type& other);

  const bool Has_Parameter;
  bool Is_Set = false;
  std::uint8_t Spare = 0;
  // The value last given; only ever present when Has_Parameter.
  Wide_Text_Access Parameter;
};

using Option_Access = std::shared_ptr<Option_Tagged_Type>;
using Options_Array = enum_array::Enum_Array<Option_Id_Type, Option_Access, Option_Count>;

// The option a letter selects, NULL_OPTION for a letter that is none.
Option_Id_Type Option_Of_Letter(char letter);

// The program's arguments (without the program name), kept for every later
// Parse_Command_Line; main hands them in once.
void Set_Arguments(int argc, const char* const* argv);
void Set_Arguments(std::vector<std::string> arguments);
// The arguments as handed in.
const std::vector<std::string>& Program_Arguments();

// Reads the arguments into the command-line table and returns its
// references. "Invalid Switch x" then Invalid_Switch for an unknown letter;
// "No parameter for x" then Spec_Error for a value letter without a value.
// The message goes to Out as UTF-8, the letter shown as the character the
// user typed. Options read before an error stay set.
Options_Array Parse_Command_Line(std::ostream& out = std::cout);

// Reads the configuration file Name (resolved against the start-up
// directory) into the configuration table and returns its references. A
// missing file reads as nothing; an empty line or a value letter alone on
// its line raises Range_Error; a value that is not UTF-8 of Latin-1
// characters raises Data_Error.
Options_Array Read_Config_File(std::u16string_view name);

namespace testing {
// Fresh records in both tables and no arguments.
void Reset();
}  // namespace testing

}  // namespace vx::option
