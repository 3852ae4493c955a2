#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/enum_array.hpp"
#include "core/option.hpp"

// One described parameter per option, in two fixed kits: the texts of one
// speak of the command line, those of the other of the configuration file.
namespace vx::params {

using option::Wide_Text_Access;

enum class Parameter_Id_Type : std::uint8_t {
  NULL_PARAMETER,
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
inline constexpr std::size_t Parameter_Count = 22;
std::string_view Image(Parameter_Id_Type id);
// Range_Error when the text names no parameter.
Parameter_Id_Type Parameter_Value(std::string_view image);

class Parameter_Tagged_Record_Type {
 public:
  explicit Parameter_Tagged_Record_Type(bool has_value) : Has_Value(has_value) {}
  virtual ~Parameter_Tagged_Record_Type() = default;
  // Copies share the texts of their source.
  Parameter_Tagged_Record_Type(const Parameter_Tagged_Record_Type&) = default;
  // Only between records of the same Has_Value (Range_Error otherwise).
  Parameter_Tagged_Record_Type& operator=(const Parameter_Tagged_Record_Type& other);

  const bool Has_Value;
  Wide_Text_Access Switch;
  std::int32_t Spare_Integer = 0;
  bool Is_Set = false;
  Parameter_Id_Type Kind = Parameter_Id_Type::NULL_PARAMETER;
  Wide_Text_Access Description;
  // Type_Text and Value are only ever present when Has_Value.
  Wide_Text_Access Type_Text;
  Wide_Text_Access Value;
};

using Parameter_Access = std::shared_ptr<Parameter_Tagged_Record_Type>;
using Parameters_Array = enum_array::Enum_Array<Parameter_Id_Type, Parameter_Access, Parameter_Count>;

class Parameters_Kit_Record_Type {
 public:
  virtual ~Parameters_Kit_Record_Type() = default;
  Parameters_Array Params;
};

// The two process-wide tables; entry NULL_PARAMETER is absent in both.
Parameters_Array& Command_Line_Kit();
Parameters_Array& Config_File_Kit();

namespace testing {
// Both tables rebuilt with fresh records.
void Reset();
}  // namespace testing

}  // namespace vx::params
