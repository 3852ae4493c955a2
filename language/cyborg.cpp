/*
 * Hands all callers the same function-local object.
 */
#include "language/cyborg.hpp"

#include "core/vx.hpp"

namespace vx::cyborg {

hander::Hander& Hander() {
  // Concurrent first calls wait for a single construction.
  static hander::Hander the_hander(vx::Product_Name);
  return the_hander;
}

}  // namespace vx::cyborg
