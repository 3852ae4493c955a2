/*
 * Builds, copies and compares dial-ups and assembles the set the shell mode works on. A kind
 * passes the range check before it selects a result type or indexes the array, so New_Shells and
 * the constructor reject a bad one alike.
 */
#include "system/shells.hpp"

#include "core/errors.hpp"

namespace vx::shells {
namespace {

Dialup_Kind Checked(Dialup_Kind kind) {
  if (kind > Last_Kind) throw errors::Range_Error("dial-up kind outside 0 .. 4");
  return kind;
}

result::Result_Kind_Type Result_Kind(Dialup_Kind kind) {
  switch (kind) {
    case 2: return result::Result_Kind_Type::FILE;
    case 4: return result::Result_Kind_Type::SEARCH;
    default: return result::Result_Kind_Type::SPAWN;
  }
}

}  // namespace

// Kind is declared first, so Checked throws before any result is created.
Dialup_Record::Dialup_Record(Dialup_Kind kind)
    : Kind(Checked(kind)), Dialup_Result(result::New_Result(Result_Kind(kind))) {}

// The kinds are compared before the first field is written, so a refused copy leaves the target
// unchanged. File_Result and Dialup_Text are then shared with the source, not cloned.
Dialup_Record& Dialup_Record::operator=(const Dialup_Record& other) {
  if (other.Kind != Kind) throw errors::Range_Error("dial-up copied onto one of another kind");
  First_Number = other.First_Number;
  Second_Number = other.Second_Number;
  File_Result = other.File_Result;
  Dialup_Text = other.Dialup_Text;
  Third_Number = other.Third_Number;
  Fourth_Number = other.Fourth_Number;
  Dialup_Result = other.Dialup_Result;
  return *this;
}

bool Dialup_Record::operator==(const Dialup_Record& other) const {
  return Kind == other.Kind && First_Number == other.First_Number && Second_Number == other.Second_Number &&
         File_Result == other.File_Result && Dialup_Text == other.Dialup_Text &&
         Third_Number == other.Third_Number && Fourth_Number == other.Fourth_Number &&
         Dialup_Result == other.Dialup_Result;
}

Shells_Record New_Shells(Dialup_Kind kind) {
  Shells_Record shells;
  for (Dialup_Kind k = 0; k <= Last_Kind; ++k) shells.Dialups[k] = std::make_shared<Dialup_Record>(k);
  // Current points to the same object as its array slot, so a change through either shows in both.
  shells.Current = shells.Dialups[Checked(kind)];
  shells.Kind = kind;
  return shells;
}

}  // namespace vx::shells
