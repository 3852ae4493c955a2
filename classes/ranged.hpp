#pragma once

#include "core/ranged.hpp"

// The organizer's amounts and counts use the shared checked scalar.
namespace vx::classe::ranged {

using vx::ranged::Bounded;
using vx::ranged::Ranged;

}  // namespace vx::classe::ranged
