#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_stages.hpp"
#include "core/files.hpp"
#include "modes/shell/command_mode.hpp"
#include "system/operat.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx;

// A home of its own holding a shell log of N lines.
class Logged_Home : public bench::Bench_Home {
 public:
  explicit Logged_Home(int lines) : Bench_Home("vx-multi-bench") {
    std::string log;
    for (int i = 0; i < lines; ++i) log += "output line " + std::to_string(i) + " of an earlier command\n";
    files::Write_Atomic(Path() / std::string(center::Shell_Log_Name), log);
  }
};

// Enter on a short command: the run, the log's new line and the snapshot.
void BM_Enter_Short_Command(benchmark::State& state) {
  const Logged_Home home(static_cast<int>(state.range(0)));
  center::Shell_Services services;
  services.Working_Directory = [&] { return home.Path(); };
  services.Bell = [] {};
  center::Command_Shell shell(67, 240, services);
  shell.Log().Lines();  // the first look reads the log once
  const std::uint64_t first = shell.Log().Bytes_Read();
  for (auto _ : state) {
    for (char16_t c : std::u16string(u"echo x\n")) shell.Key(c);
  }
  state.counters["log_lines"] = static_cast<double>(state.range(0));
  state.counters["bytes_read_per_enter"] =
      benchmark::Counter(static_cast<double>(shell.Log().Bytes_Read() - first) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Enter_Short_Command)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The whole-log runner for comparison: every run reads and rewrites the log.
void BM_Whole_Log_Run(benchmark::State& state) {
  const Logged_Home home(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(operat::Execute_Append_Program("sh", {"-c", "echo x"}, center::Shell_Log_Name));
  }
  state.counters["log_lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Whole_Log_Run)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
