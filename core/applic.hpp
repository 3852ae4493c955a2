#pragma once

#include <iostream>
#include <string_view>

#include "core/option.hpp"
#include "core/params.hpp"

// The program's view of its settings: the command line merged over the
// configuration file, the help listing, the summary and the geometry.
namespace vx::applic {

inline constexpr std::u16string_view Default_Config_File = u"Config_File.txt";

class Applic_Record {
 public:
  virtual ~Applic_Record() = default;

  // Fills Kit; on any error prints "Exception in initialization of
  // Ridizuvav." and passes the error on.
  virtual void Initialize(std::ostream& out = std::cout);
  // The help listing.
  virtual void Help(std::ostream& out = std::cout) const;
  // A copy sharing its texts; Reference_Error for an absent entry.
  virtual params::Parameter_Tagged_Record_Type Get_Parameter(params::Parameter_Id_Type kind) const;
  // Terminal size from GEOMETRY: 67 x 240 unless set; Range_Error outside
  // 1 .. 82 lines or 1 .. 320 columns.
  virtual int Lines() const;
  virtual int Columns() const;

  // After Initialize, references to the records of the configuration kit.
  params::Parameters_Kit_Record_Type Kit;
  // Filled by nothing.
  option::Options_Array Options;
};

// One line per parameter that is set, in parameter order.
void Print_Parameters(const Applic_Record& self, std::ostream& out = std::cout);

// A kit referring to the configuration records, after the file Name was
// read into them.
params::Parameters_Kit_Record_Type Load_Parameters(std::u16string_view name);

// Copies which options are set, and their values, into the records Kit refers to.
void Options_To_Parameters(params::Parameters_Kit_Record_Type& kit, const option::Options_Array& options);

// The numbers before and after the first "x" of a geometry such as 24x80
// (56 and 160 without "x"); Range_Error when a needed part is no integer
// above 0.
int Geometry_Lines(std::u16string_view geometry);
int Geometry_Columns(std::u16string_view geometry);

}  // namespace vx::applic
