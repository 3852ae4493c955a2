#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/strings.hpp"

// The descriptor of the document the editor has open.
namespace vx::docume {

using Calendar_Time = std::chrono::sys_time<std::chrono::nanoseconds>;

// Copies share the five texts; equality compares them by identity and the
// other fields by value.
class Docume_Record {
 public:
  virtual ~Docume_Record() = default;
  strings::Text_Access Title;
  strings::Text_Access Name;
  strings::Text_Access Path;
  strings::Text_Access Unit;
  Calendar_Time Created{};
  // False when the file system keeps no birth time: Created is then the
  // file's last modification.
  bool Born_Known = true;
  Calendar_Time Modified{};
  bool Opened = false;
  bool Spare_Flag = false;
  std::int32_t Size = 0;
  strings::Text_Access Owner;
  bool operator==(const Docume_Record&) const = default;
};

using Docume_Access = std::shared_ptr<Docume_Record>;

// Drops the descriptor's hold on Title, Name, Path, Unit and Owner (a copy
// that shares one keeps it); the descriptor itself and its other fields stay.
// Returns Document; an absent one is left alone.
const Docume_Access& Docume_Free(const Docume_Access& document);

}  // namespace vx::docume
