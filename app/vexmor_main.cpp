#include "app/vexmor_main.hpp"

#include "core/files.hpp"

namespace vx::app {

int Run(int /*argc*/, char** /*argv*/) {
  files::Capture_Start_Directory();
  return 0;
}

}  // namespace vx::app
