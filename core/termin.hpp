#pragma once

#include "core/client.hpp"

namespace vx::termin {

class Termin_Record : public client::Client_Record {
 public:
  // Does nothing; the interface and the center keep the slot.
  virtual void Finalize() {}
};

}  // namespace vx::termin
