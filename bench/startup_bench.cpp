// Start-up without its fixed waits: the component chain with the center's
// threads, the ranked table, the main window and greeting box, then the end
// of it all. CPU time, since the threads do their part beside the main one.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/chain_values.hpp"
#include "app/component_chain.hpp"
#include "console/output_sink.hpp"

namespace {

void No_Pause(std::chrono::milliseconds) {}

void BM_Chain_Values(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vx::app::Derive_Chain_Values(67, 240));
}
BENCHMARK(BM_Chain_Values);

void BM_Start_To_Login(benchmark::State& state) {
  const auto sink = std::make_shared<vx::console::Null_Sink>();
  const auto previous = vx::console::Set_Sink(sink);
  vx::app::Start_Values values;
  values.Lines = static_cast<int>(state.range(0));
  values.Columns = static_cast<int>(state.range(1));
  for (auto _ : state) {
    vx::app::Component_Chain chain(values, nullptr);
    chain.Initialize_Center();
    chain.Draw_Greeting("tester", No_Pause);
  }
  vx::console::Set_Sink(previous);
  state.counters["bytes_drawn"] = benchmark::Counter(static_cast<double>(sink->Bytes()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Start_To_Login)->Args({67, 240})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
