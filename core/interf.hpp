#pragma once

#include <iostream>

#include "core/applic.hpp"
#include "core/option.hpp"
#include "core/params.hpp"
#include "core/termin.hpp"

// The terminal with the settings of the application record: the same
// operations, the same shared parameter records.
namespace vx::interf {

class Interf_Record : public termin::Termin_Record {
 public:
  // As Applic_Record::Initialize, but an error prints "Exception in
  // initialization of Interface." before it goes on.
  virtual void Initialize(std::ostream& out = std::cout);
  virtual void Help(std::ostream& out = std::cout) const;
  virtual params::Parameter_Tagged_Record_Type Get_Parameter(params::Parameter_Id_Type kind) const;
  virtual int Lines() const;
  virtual int Columns() const;

  params::Parameters_Kit_Record_Type Kit;
  // Filled by nothing.
  option::Options_Array Options;

 private:
  // An application record over this kit, which does the work.
  applic::Applic_Record As_Applic() const;
  friend void Print_Parameters(const Interf_Record& self, std::ostream& out);
};

void Print_Parameters(const Interf_Record& self, std::ostream& out = std::cout);

using applic::Geometry_Columns;
using applic::Geometry_Lines;
using applic::Load_Parameters;
using applic::Options_To_Parameters;

}  // namespace vx::interf
