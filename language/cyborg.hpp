#pragma once

#include "language/hander.hpp"

namespace vx::cyborg {

// The engine's record chain continues from here.
class Cyborg_Record : public hander::Hander_Record {};

// The program's one language machinery, named after the program; made on
// first use and kept for the whole run.
hander::Hander& Hander();

}  // namespace vx::cyborg
