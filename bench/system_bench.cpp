/*
 * Times two file system jobs: appending a command's output to a log that is already long, and
 * expanding a wildcard in a crowded directory. Each benchmark first makes a Scratch, so that
 * relative names land in a temporary directory, and fills it before the timed loop starts.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "system/operat.hpp"
#include "system/outils.hpp"

namespace {

namespace fs = std::filesystem;

// A directory of its own as HOME and working directory, removed afterwards.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vx-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so pattern must be writable and is a
    // usable path only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    old_ = fs::current_path();
    fs::current_path(path_);
    ::setenv("HOME", path_.c_str(), 1);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    fs::current_path(old_);
    fs::remove_all(path_);
  }

 private:
  fs::path path_;
  fs::path old_;
};

void Execute_Append_Large_Log(benchmark::State& state) {
  Scratch scratch;
  {
    std::ofstream log("log.txt", std::ios::binary);
    for (int i = 0; i < state.range(0); ++i) log << "line " << i << " of an earlier run\n";
  }
  for (auto _ : state) {
    const auto result = vx::operat::Execute_Append_Program("echo", {"one more"}, "log.txt");
    benchmark::DoNotOptimize(result.Lines->Length());
  }
}
BENCHMARK(Execute_Append_Large_Log)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void Glob_Walk_Large_Directory(benchmark::State& state) {
  Scratch scratch;
  for (int i = 0; i < state.range(0); ++i) std::ofstream(std::to_string(i) + (i % 2 == 0 ? ".txt" : ".dat"));
  for (auto _ : state) {
    // A number ending in 7 is odd and so was given .dat, as in 17.dat: the pattern matches no
    // file, and the walk over the names is what gets timed.
    const std::string line = vx::outils::Expand_Line("ls *7.txt");
    benchmark::DoNotOptimize(line.size());
  }
}
BENCHMARK(Glob_Walk_Large_Directory)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
