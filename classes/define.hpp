#pragma once

#include "classes/classe.hpp"

namespace vx::classe::define {

inline constexpr std::int32_t Definitions_Capacity = 7;

// Made only by the engine's factory (the goal-path search makes them); its
// record: the common lines, the attributes, then the definitions the same way.
class Define_Class : public Organizer_Class<Define_Class> {
 public:
  Define_Class();

  attrib::Attribut_Set Definitions{Definitions_Capacity};

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Define_Class& other) const { return Definitions == other.Definitions; }
};

}  // namespace vx::classe::define
