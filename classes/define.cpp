#include "classes/define.hpp"

#include "classes/text_record.hpp"

namespace vx::classe::define {

Define_Class::Define_Class() : Organizer_Class(Class_Tag_Type::DEF_CLASS) {}

// A goal path can put a definition into the user's tree: it keeps its place
// and its children in the objects file like every other class.
void Define_Class::Save(text_record::Record_Writer& file) const {
  Save_Common(file);
  Save_Attributes(file);
  Save_Set(file, Definitions);
}

void Define_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  Load_Attributes(file);
  Load_Set(file, Definitions);
}

}  // namespace vx::classe::define
