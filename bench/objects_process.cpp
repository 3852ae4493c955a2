// The objects file load as the program's start makes it, for the search
// benchmark: a process of its own, so the tree is built in fresh memory and
// replaces none. Loads the file named by the first argument (its .bak beside
// it is compared as at every start) through engine::Load_Objects and prints
// the thread CPU time of that one call, in nanoseconds.
#include <time.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/files.hpp"
#include "engine/objects_file.hpp"

namespace {

long long Thread_Cpu_Ns() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: objects_process OBJECTS_FILE\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path file = std::filesystem::absolute(argv[1]);
    vx::files::Set_Start_Directory(file.parent_path());
    vx::engine::Terminal_Record terminal;
    const long long before = Thread_Cpu_Ns();
    const vx::engine::Load_Result result = vx::engine::Load_Objects(terminal, file.filename());
    const long long after = Thread_Cpu_Ns();
    if (result.Status != vx::engine::Load_Status::LOADED) {
      std::fprintf(stderr, "objects_process: %s\n", result.Message.c_str());
      return 1;
    }
    std::printf("%lld\n", after - before);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "objects_process: %s\n", error.what());
    return 1;
  }
  return 0;
}
