#include "classes/define.hpp"

namespace vx::classe::define {

Define_Class::Define_Class() : Organizer_Class(Class_Tag_Type::DEF_CLASS) {}

void Define_Class::Save(text_record::Record_Writer& /*file*/) const {}

void Define_Class::Load(text_record::Record_Reader& /*file*/) { Name = Blanks(Name_Length); }

}  // namespace vx::classe::define
