#pragma once

#include <cstdint>

#include "core/arrays.hpp"
#include "core/vx.hpp"

// Plain value records that the engine extends and embeds; what the values
// mean in a search is the engine's business. Copies copy every field and
// equality compares every field.
namespace vx::aiinfo {

// The same fields and defaults as Abstract_Object.
class Class_Info_Record {
 public:
  virtual ~Class_Info_Record() = default;
  Class_Tag_Type Class = Class_Tag_Type::NULL_TAG;
  float Low = 0.0f;
  float High = 0.0f;
  bool operator==(const Class_Info_Record&) const = default;
};

class NN_Info_Record {
 public:
  virtual ~NN_Info_Record() = default;
  float NN_Value = 0.0f;
  std::int32_t NN_Count = 0;
  bool NN_Flag = false;
  bool operator==(const NN_Info_Record&) const = default;
};

// One entry per class kind besides NULL_TAG.
inline constexpr int Class_Info_Count = 17;

class Path_Info {
 public:
  virtual ~Path_Info() = default;
  arrays::Array<Class_Info_Record> Class_Infos{1, Class_Info_Count};
  std::int32_t Number_1 = 0;
  std::int32_t Number_2 = 0;
  bool operator==(const Path_Info&) const = default;
};

class AIInfo_Record : public Path_Info {
 public:
  NN_Info_Record NN_First;
  NN_Info_Record NN_Second;
  bool AI_Flag = false;
  bool operator==(const AIInfo_Record&) const = default;
};

}  // namespace vx::aiinfo
