#pragma once

namespace vx::app {

// The whole program; returns its exit status.
int Run(int argc, char** argv);

}  // namespace vx::app
