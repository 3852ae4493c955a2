/*
 * Serves the terminal operations through short-lived application records: queries get one that
 * carries Kit, while initialization fills a fresh one and brings its Kit back.
 */
#include "core/interf.hpp"

#include <sstream>

namespace vx::interf {

applic::Applic_Record Interf_Record::As_Applic() const {
  applic::Applic_Record applic;
  // Only Kit crosses over, so Options has no influence on what the forwarded calls answer.
  applic.Kit = Kit;
  return applic;
}

void Interf_Record::Initialize(std::ostream& out) {
  // A fresh record: what Kit held before does not enter it and is overwritten on success and
  // failure alike.
  applic::Applic_Record applic;
  // The application record's own failure line is not this object's.
  std::ostringstream its_line;
  try {
    applic.Initialize(its_line);
  } catch (...) {
    Kit = applic.Kit;  // settings merged before the error stay merged
    out << "Exception in initialization of Interface." << std::endl;
    throw;
  }
  Kit = applic.Kit;
}

void Interf_Record::Help(std::ostream& out) const { As_Applic().Help(out); }

params::Parameter_Tagged_Record_Type Interf_Record::Get_Parameter(params::Parameter_Id_Type kind) const {
  return As_Applic().Get_Parameter(kind);
}

int Interf_Record::Lines() const { return As_Applic().Lines(); }

int Interf_Record::Columns() const { return As_Applic().Columns(); }

void Print_Parameters(const Interf_Record& self, std::ostream& out) { applic::Print_Parameters(self.As_Applic(), out); }

}  // namespace vx::interf
