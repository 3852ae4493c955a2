/*
 * Builds the two kits of parameter descriptions, one worded for the command line and one for the
 * configuration file. Rows supplies the texts as literals, New_Kit turns each row into a heap
 * record, and the two kit functions keep the results in statics handed out by reference. Value and
 * Is_Set start out empty and false; building a kit never fills them.
 */
#include "core/params.hpp"

#include <array>
#include <string>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::params {
namespace {

// Looked up by enumerator value in both directions, by Image and Parameter_Value, so the order
// must be that of Parameter_Id_Type.
constexpr std::array<std::string_view, Parameter_Count> Parameter_Names = {
    "NULL_PARAMETER", "CONFIG_FILENAME", "HELP",       "QUIET",       "VERSION",          "GEOMETRY",
    "USERNAME",       "ADDRESS",         "INPUT_TEXT", "TERM_NAME",   "SAMPLES_FILENAME", "MAX_EPOCHS",
    "CONVERGED",      "REUSE",           "TRAIN",      "NUM_SAMPLES", "LINE_WIDTH",       "WORDS_MAX",
    "NUM_HIDDEN",     "UPDATE",          "AS_SERVER",  "STYLE"};

// Holds pointers to string literals, which last for the whole run; New_Kit copies the characters
// into the records.
struct Row {
  Parameter_Id_Type kind;
  const char16_t* letter;
  const char16_t* description;
  const char16_t* type_text;  // null for a flag
};

constexpr const char16_t* Style_Type_Text =
    u"string : Black_And_White, Black_And_Color, Color_And_White\n"
    u"                       White_And_Color, Color_And_Color, White_And_White";

// The command-line texts; the configuration kit differs in three of them.
std::array<Row, Parameter_Count - 1> Rows(bool config) {
  using enum Parameter_Id_Type;
  // Each row names its kind, so the order is free, but all 21 must be there: a row left out would
  // have a null letter, which New_Text cannot take. Letters and flags have to agree with Letters
  // and Takes_Value in core/option.cpp, and no check here compares them.
  return {{
      {CONFIG_FILENAME, u"F", u"Configuration filename", u"Wide_String"},
      {HELP, u"h", u"print this message", nullptr},
      {QUIET, u"q", u"quiet option", nullptr},
      {VERSION, u"v", u"print the version", nullptr},
      {GEOMETRY, u"g",
       config ? u"Descibe the terminal geometry ; (ex : 24x80)" : u"Descibe the term geometry ; (ex : 24x80)",
       u"String"},
      {USERNAME, u"e", u"user name", u"String"},
      {ADDRESS, u"A", u"remote address", u"String"},
      {INPUT_TEXT, u"i", u"input text", u"Wide_String"},
      {TERM_NAME, u"N", u"Terminal name", u"String"},
      {SAMPLES_FILENAME, u"f", config ? u"Samples_Filename" : u"Samples filename", u"Wide_String"},
      {MAX_EPOCHS, u"m", u"Max_Epochs", u"Integer"},
      {CONVERGED, u"c", u"Converged", config ? u"Real" : u"Real number"},
      {REUSE, u"r", u"Reuse", nullptr},
      {TRAIN, u"l", u"Train", nullptr},
      {NUM_SAMPLES, u"n", u"Num_Samples", u"Integer"},
      {LINE_WIDTH, u"W", u"Line_Width", u"integer"},
      {WORDS_MAX, u"L", u"Words_Max", u"integer"},
      {NUM_HIDDEN, u"H", u"Num_hidden", u"integer"},
      {UPDATE, u"u", u"update", u"string"},
      {AS_SERVER, u"a", u"As server", nullptr},
      {STYLE, u"s", u"style", Style_Type_Text},
  }};
}

// Needs a non-null text, hence the test New_Kit makes before converting type_text.
Wide_Text_Access New_Text(const char16_t* text) { return std::make_shared<const std::u16string>(text); }

Parameters_Array New_Kit(bool config) {
  Parameters_Array kit;
  for (const Row& row : Rows(config)) {
    // Has_Value is const, so it is settled here from the row: GEOMETRY has a type text and can
    // hold a value, HELP has none and cannot.
    auto record = std::make_shared<Parameter_Tagged_Record_Type>(row.type_text != nullptr);
    record->Kind = row.kind;
    record->Switch = New_Text(row.letter);
    record->Description = New_Text(row.description);
    if (row.type_text) record->Type_Text = New_Text(row.type_text);
    // No row has the kind NULL_PARAMETER, so that entry stays null and must not be dereferenced.
    kit[row.kind] = record;
  }
  return kit;
}

}  // namespace

std::string_view Image(Parameter_Id_Type id) { return enum_image::Image(Parameter_Names, id); }
Parameter_Id_Type Parameter_Value(std::string_view image) {
  return enum_image::Value<Parameter_Id_Type>(Parameter_Names, image);
}

// Has_Value cannot be assigned, so a mismatch is refused before any other field changes. The texts
// are shared, not duplicated.
Parameter_Tagged_Record_Type& Parameter_Tagged_Record_Type::operator=(const Parameter_Tagged_Record_Type& other) {
  if (other.Has_Value != Has_Value) throw errors::Range_Error("parameters of different shapes");
  Switch = other.Switch;
  Spare_Integer = other.Spare_Integer;
  Is_Set = other.Is_Set;
  Kind = other.Kind;
  Description = other.Description;
  Type_Text = other.Type_Text;
  Value = other.Value;
  return *this;
}

// Built on first use, command-line kit first, and kept for the whole run.
Parameters_Array& Command_Line_Kit() {
  static Parameters_Array kit = New_Kit(false);
  return kit;
}

Parameters_Array& Config_File_Kit() {
  // Forces the order of construction; statics are destroyed in reverse, so the command-line kit
  // also outlives this one.
  Command_Line_Kit();
  static Parameters_Array kit = New_Kit(true);
  return kit;
}

namespace testing {
// References to the kits stay valid, but a Parameter_Access copied earlier keeps its old record.
void Reset() {
  Command_Line_Kit() = New_Kit(false);
  Config_File_Kit() = New_Kit(true);
}
}  // namespace testing

}  // namespace vx::params
