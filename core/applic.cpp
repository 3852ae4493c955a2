/*
 * Merges two sources of settings into one kit and answers questions about the result. Initialize
 * has to run first: it reads the command line, loads the configuration file named there or the
 * default one, then overwrites the loaded records with each parameter the command line sets. Both
 * sources pass through Options_To_Parameters. Help, Lines, Columns and Print_Parameters then read
 * the kit, with Reference_Error for an absent entry they need.
 */
#include "core/applic.hpp"

#include <string>

#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::applic {
namespace {

using params::Parameter_Id_Type;

constexpr auto First = Parameter_Id_Type::CONFIG_FILENAME;
constexpr auto Last = Parameter_Id_Type::STYLE;

template <typename F>
void For_Each_Parameter(F&& action) {
  for (auto i = static_cast<int>(First); i <= static_cast<int>(Last); ++i) action(static_cast<Parameter_Id_Type>(i));
}

// Though the kit is taken as const, callers can still write to the record through the reference
// returned, as Initialize and Options_To_Parameters do.
const params::Parameter_Access& Present(const params::Parameters_Kit_Record_Type& kit, Parameter_Id_Type kind) {
  const params::Parameter_Access& record = kit.Params[kind];
  if (!record) throw errors::Reference_Error("no parameter " + std::string(params::Image(kind)));
  return record;
}

int Geometry_Number(std::u16string_view part) {
  // Blanks around the number are accepted, so "24 x 80" gives 24 and 80.
  const auto value = attrib::Read_Integer_Value(text::Narrow(part));
  if (!value || *value <= 0) throw errors::Range_Error("not a geometry number: " + text::To_Utf8(part));
  return *value;
}

int Within(int value, int last, const char* what) {
  if (value < 1 || value > last)
    throw errors::Range_Error("the geometry gives " + std::to_string(value) + " " + what + ", outside 1 .. " +
                              std::to_string(last));
  return value;
}

}  // namespace

void Applic_Record::Initialize(std::ostream& out) {
  try {
    const option::Options_Array options = option::Parse_Command_Line();
    const option::Option_Access& config_name = options[option::Option_Id_Type::CONFIG_FILENAME];
    // The command line must be parsed before this, as it may name the file to load; a name option
    // set without a text falls back to the default file.
    params::Parameters_Kit_Record_Type loaded =
        config_name->Is_Set && config_name->Parameter ? Load_Parameters(*config_name->Parameter)
                                                      : Load_Parameters(Default_Config_File);
    Kit = loaded;
    params::Parameters_Kit_Record_Type command_line;
    command_line.Params = params::Command_Line_Kit();
    Options_To_Parameters(command_line, options);
    // The command line wins, texts included.
    For_Each_Parameter([&](Parameter_Id_Type kind) {
      const params::Parameter_Access& given = Present(command_line, kind);
      // Copies the whole record through the reference, so the merged value lands in the
      // configuration record itself. Parameters the command line leaves unset keep what the file
      // gave them.
      if (given->Is_Set) *Present(Kit, kind) = *given;
    });
  } catch (...) {
    out << "Exception in initialization of Ridizuvav." << std::endl;
    throw;
  }
}

void Applic_Record::Help(std::ostream& out) const {
  out << "Help: roroza [ Options [ Parameters ] ]\n";
  out << "Help: Options : \n";
  For_Each_Parameter([&](Parameter_Id_Type kind) {
    const params::Parameter_Tagged_Record_Type& record = *Present(Kit, kind);
    if (record.Switch) out << '-' << text::To_Utf8(*record.Switch) << " : ";
    if (record.Description) out << text::To_Utf8(*record.Description) << " => ";
    if (record.Has_Value && record.Type_Text) out << text::To_Utf8(*record.Type_Text);
    out << '\n';
  });
  out.flush();
}

params::Parameter_Tagged_Record_Type Applic_Record::Get_Parameter(Parameter_Id_Type kind) const {
  return *Present(Kit, kind);
}

int Applic_Record::Lines() const {
  const params::Parameter_Tagged_Record_Type& geometry = *Present(Kit, Parameter_Id_Type::GEOMETRY);
  // There are two fallbacks: an unset GEOMETRY gives 67 lines here, while one set without an "x"
  // gives 56 from Geometry_Lines. A set "100x80" fails below, as 100 is above 82.
  if (!geometry.Is_Set) return 67;
  if (!geometry.Value) throw errors::Reference_Error("GEOMETRY without a value");
  return Within(Geometry_Lines(*geometry.Value), 82, "lines");
}

int Applic_Record::Columns() const {
  const params::Parameter_Tagged_Record_Type& geometry = *Present(Kit, Parameter_Id_Type::GEOMETRY);
  if (!geometry.Is_Set) return 240;
  if (!geometry.Value) throw errors::Reference_Error("GEOMETRY without a value");
  return Within(Geometry_Columns(*geometry.Value), 320, "columns");
}

void Print_Parameters(const Applic_Record& self, std::ostream& out) {
  For_Each_Parameter([&](Parameter_Id_Type kind) {
    const params::Parameter_Tagged_Record_Type& p = *Present(self.Kit, kind);
    if (p.Is_Set && p.Has_Value) {
      out << params::Image(kind) << " setted with parameter : " << (p.Value ? text::To_Utf8(*p.Value) : "")
          << " ; \n";
    } else if (p.Is_Set) {
      out << params::Image(kind) << " setted without parameter.\n";
    }
  });
  out.flush();
}

params::Parameters_Kit_Record_Type Load_Parameters(std::u16string_view name) {
  params::Parameters_Kit_Record_Type kit;
  kit.Params = params::Config_File_Kit();
  Options_To_Parameters(kit, option::Read_Config_File(name));
  return kit;
}

void Options_To_Parameters(params::Parameters_Kit_Record_Type& kit, const option::Options_Array& options) {
  for (auto i = static_cast<int>(option::Option_Id_Type::CONFIG_FILENAME);
       i <= static_cast<int>(option::Option_Id_Type::STYLE); ++i) {
    const auto id = static_cast<option::Option_Id_Type>(i);
    // Options and parameters meet by name.
    const Parameter_Id_Type kind = params::Parameter_Value(option::Image(id));
    const params::Parameter_Access& parameter = Present(kit, kind);
    const option::Option_Access& given = options[id];
    if (!given) throw errors::Reference_Error("no option " + std::string(option::Image(id)));
    // Is_Set is copied even when false, but Value is then left as it was, so readers have to test
    // Is_Set before Value.
    parameter->Is_Set = given->Is_Set;
    if (given->Is_Set && given->Has_Parameter) {
      // An option that carries a value needs a parameter record able to hold one; the second test
      // keeps the copy below from dereferencing an absent text.
      if (!parameter->Has_Value || !given->Parameter)
        throw errors::Reference_Error("no value for " + std::string(option::Image(id)));
      parameter->Value = std::make_shared<const std::u16string>(*given->Parameter);
    }
  }
}

int Geometry_Lines(std::u16string_view geometry) {
  const std::size_t x = geometry.find(u'x');
  if (x == std::u16string_view::npos) return 56;
  return Geometry_Number(geometry.substr(0, x));
}

int Geometry_Columns(std::u16string_view geometry) {
  // For "24x80" the "x" is at position 2, so this part starts at 3 and is "80". For "24x80x2" it
  // is "80x2", which is no integer, although Geometry_Lines still accepts the 24.
  const std::size_t x = geometry.find(u'x');
  if (x == std::u16string_view::npos) return 160;
  return Geometry_Number(geometry.substr(x + 1));
}

}  // namespace vx::applic
