// Start-up without its fixed waits: the component chain with the center's
// threads, the center's initialisation over a full-size lexicon, the ranked
// table, the main window and greeting box, then the end of it all. CPU time,
// since the threads do their part beside the main one; "lexicon_ms" is the
// lexicon load alone, measured in the same run, for the part beyond it;
// "terminal_bytes" what one start-up writes to the terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/chain_values.hpp"
#include "app/component_chain.hpp"
#include "console/output_sink.hpp"
#include "core/files.hpp"
#include "language/french.hpp"
#include "tests/language/lexicon_generator.hpp"

namespace {

void No_Pause(std::chrono::milliseconds) {}

// A start-up directory with the tree's glossary and samples and a
// full-size lexicon; the working and start-up directory while it lives.
class Start_Directory {
 public:
  Start_Directory()
      : directory_(std::filesystem::temp_directory_path() / ("vx-startup-bench-" + std::to_string(::getpid()))),
        previous_(std::filesystem::current_path()) {
    const std::filesystem::path data = directory_ / "data";
    std::filesystem::create_directories(data);
    const std::filesystem::path tree = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    for (const char* name : {"glossary.txt", "samples_set.txt"}) std::filesystem::copy(tree / name, data / name);
    vx::test::Lexicon_Generator().Write(data / "Lexique383.tsv", vx::test::Full_Lexicon_Lines);
    std::filesystem::current_path(directory_);
    vx::files::Set_Start_Directory(directory_);
  }
  Start_Directory(const Start_Directory&) = delete;
  Start_Directory& operator=(const Start_Directory&) = delete;
  ~Start_Directory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    vx::files::Set_Start_Directory(previous_);
    std::filesystem::remove_all(directory_, ignored);
  }

 private:
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

void BM_Chain_Values(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vx::app::Derive_Chain_Values(67, 240));
}
BENCHMARK(BM_Chain_Values);

// The chain and the center's threads alone, without the data files.
void BM_Chain_And_Threads(benchmark::State& state) {
  const auto sink = std::make_shared<vx::console::Null_Sink>();
  const auto previous = vx::console::Set_Sink(sink);
  const vx::app::Start_Values values;
  for (auto _ : state) {
    vx::app::Component_Chain chain(values, nullptr);
    chain.Draw_Greeting("tester", No_Pause);
  }
  vx::console::Set_Sink(previous);
}
BENCHMARK(BM_Chain_And_Threads)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Start_To_Login(benchmark::State& state) {
  const Start_Directory directory;
  const auto sink = std::make_shared<vx::console::Null_Sink>();
  const auto previous = vx::console::Set_Sink(sink);
  const vx::app::Start_Values values;
  for (auto _ : state) {
    vx::app::Component_Chain chain(values, nullptr);
    chain.Initialize_Center();
    chain.Draw_Greeting("tester", No_Pause);
  }
  // What one start-up writes to the terminal (the lexicon's running count
  // and tally among it).
  state.counters["terminal_bytes"] =
      static_cast<double>(sink->Bytes()) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  // The lexicon load on its own, once, for comparison.
  const auto start = std::chrono::steady_clock::now();
  vx::french::Initialize(sink.get());
  const std::chrono::duration<double, std::milli> lexicon = std::chrono::steady_clock::now() - start;
  vx::console::Set_Sink(previous);
  state.counters["lexicon_ms"] = lexicon.count();
}
BENCHMARK(BM_Start_To_Login)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
