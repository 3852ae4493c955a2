/*
 * Times the networks at work: one learning step, a training epoch, saving and loading weights, a
 * query and a retraining turn. The step and its yardstick, the straight loop, run on weights in
 * memory and both report weights per second, so their rates compare directly. The other benchmarks
 * use a weights file, and each declares its Bench_Directory first, so that file names resolve
 * inside it and it outlives the networks. Sentences come from seeds and the starting weights from
 * a fixed random state, so a repeated run meets the same data.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_home.hpp"
#include "bench/counted_output.hpp"
#include "console/output_sink.hpp"
#include "core/files.hpp"
#include "language/neural.hpp"
#include "language/rem_nn_wrapper.hpp"

// The networks at the program's sizes: 800 inputs and outputs, 128,880 weights.
namespace {

namespace rem = dovevero::rem_nn_wrapper;
using rem::Real;

constexpr int Cells = 800;

// A sentence of about eight words: sparse bits.
rem::Vector Sentence(unsigned seed) {
  // Each word has ten cells of its own, so only cells 0 to 79 can be set and the rest stay 0. For
  // seed 1 and word 0 the product is 2654435761, whose low ten bits are 0110110001: cells 0, 4, 5,
  // 7 and 8 become 1.
  rem::Vector cells(Cells, 0.0L);
  for (int word = 0; word < 8; ++word)
    for (int bit = 0; bit < 10; ++bit)
      if (((seed * 2654435761u + static_cast<unsigned>(word) * 40503u) >> bit) & 1u)
        cells[static_cast<std::size_t>(word * 10 + bit)] = 1.0L;
  return cells;
}

rem::Samples_Set Samples(int count) {
  rem::Samples_Set samples;
  // Sample 0 takes seeds 1 and 2, sample 111 seeds 223 and 224. The multiplier in Sentence is odd,
  // so different seeds below 1024 differ in their first word and no sentence repeats.
  for (int n = 0; n < count; ++n) samples.push_back({Sentence(2u * n + 1), Sentence(2u * n + 2)});
  return samples;
}

// A directory of its own for the weights files, the start-up directory,
// the output dropped.
class Bench_Directory : public vx::bench::Bench_Home {
 private:
  vx::bench::Counted_Output output_;
};

vx::neural::Neural_Settings Settings(int patterns, const char* file) {
  vx::neural::Neural_Settings settings;
  settings.Num_Patterns = patterns;
  settings.Weights_Filename = file;
  // A fixed instant, so nothing derived from the clock differs between runs.
  settings.Clock = [] { return std::chrono::system_clock::time_point{} + std::chrono::hours(1000); };
  return settings;
}

// A network built as training builds it, with outputs of pattern 1.
struct Trained_State {
  explicit Trained_State(int patterns, int workers = 0)
      : weights(Cells, Cells), samples(Samples(patterns)), network(weights, patterns, &samples, workers) {
    // The reset must come before the weights are drawn, or they would not start from this fixed
    // state.
    network.Random().Reset(10, 20, 30, 40);
    network.Randomize_Weights();
    network.Initialize_Targets();
  }
  // Members are built in this order: the network is handed the weights and the address of the
  // samples, so both must stand before it.
  rem::Weight_Set weights;
  rem::Samples_Set samples;
  rem::Rem_Network network;
};

// One learning step: Update_Weights on all 128,880 weights, by the caller
// alone and with helper threads.
void BM_Adjust_Weights(benchmark::State& state) {
  Trained_State s(2, static_cast<int>(state.range(0)));
  rem::Vector output(Cells);
  // The forward pass is made once, outside the timing; the loop measures the adjustment alone.
  s.network.Compute_Output(1, output);
  for (auto _ : state) {
    s.network.Adjust_Weights();
    benchmark::DoNotOptimize(s.weights.Value.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.weights.Count()));
}
BENCHMARK(BM_Adjust_Weights)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(vx::neural::Default_Workers());

// The yardstick: the same arithmetic for the same weights as a straight
// loop over the arrays, in double, without layers, shares or activity rules.
void BM_Straight_Loop(benchmark::State& state) {
  Trained_State s(2);
  rem::Weight_Set& w = s.weights;
  const rem::Rem_Constants k(12800.0);
  const rem::Vector input = s.samples[0].Input;
  // 80 hidden cells with 801 weights each, a bias and 800 inputs, make 64,080; the other 64,800
  // are 81 for each of the 800 outputs.
  const std::size_t hidden_count = 80u * (Cells + 1);
  for (auto _ : state) {
    for (std::size_t n = 0; n < w.Count(); ++n) {
      // The first weight of each hidden cell is its bias, with x = 1: n = 801 is a bias, n = 802
      // reads input[0]. Past the hidden weights a constant stands in for the hidden cell's output.
      const rem::Number x = n < hidden_count ? (n % (Cells + 1) == 0 ? 1.0 : input[n % (Cells + 1) - 1]) : 0.3;
      const rem::Number y = 0.25, e = 0.001, s_ = 0.2;
      const rem::Number sx2 = (s_ * x) * (s_ * x);
      w.Mean_Square_Sensitivity[n] = k.Keep_P * w.Mean_Square_Sensitivity[n] + k.Gain_P * sx2;
      w.Mean_Gradient[n] = k.Keep_Q * w.Mean_Gradient[n] + k.Gradient_Gain * x * e;
      const rem::Number step = std::clamp(w.Mean_Gradient[n] / w.Mean_Square_Sensitivity[n], -100.0, 100.0);
      const rem::Number xy2 = 2.0 * x * y;
      const rem::Number z = xy2 * w.Value[n];
      const rem::Number zc = std::clamp(z, -100.0, 100.0);
      // The second form would divide 0 by 0 at xy2 = 0, so small values take its limit, exp(z) *
      // sx2 * w² / 2. Here xy2 is 0, 0.15 or 0.5, so only x = 0 goes that way, and it skips the
      // exponential. The old weight is needed, hence the update comes last.
      const rem::Number c = xy2 * xy2 < 0.000001 ? (z == 0.0 ? 1.0 : std::exp(z)) * sx2 * (w.Value[n] * w.Value[n]) / 2.0
                                           : std::exp(z) * sx2 * (1.0 - std::exp(-zc) * (1.0 + zc)) / (xy2 * xy2);
      w.Mean_Error[n] = k.Keep_R * w.Mean_Error[n] + k.Gain_R * (c + e * e);
      // Two thresholds keep a weight from flickering: at a mean error of 0.0015 an active weight
      // stays active and an inactive one stays inactive.
      w.Active[n] = w.Active[n] ? w.Mean_Error[n] > 0.001 : w.Mean_Error[n] > 0.002;
      w.Value[n] = std::clamp(w.Value[n] + step, -100.0, 100.0);
    }
    benchmark::DoNotOptimize(w.Value.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.Count()));
}
BENCHMARK(BM_Straight_Loop)->Unit(benchmark::kMillisecond);

// One epoch of the start-up training: 112 learning steps and forward passes.
void BM_Training_Epoch(benchmark::State& state) {
  Bench_Directory directory;
  auto settings = Settings(112, "vexmor.wgt1");
  settings.Workers = static_cast<int>(state.range(0));
  vx::neural::Neural network(settings);
  const auto samples = Samples(112);
  for (auto _ : state) benchmark::DoNotOptimize(network.Train(samples, 1, false, 0.006L));
}
BENCHMARK(BM_Training_Epoch)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(0)->Arg(vx::neural::Default_Workers());

void BM_Save_Weights(benchmark::State& state) {
  Bench_Directory directory;
  const rem::Weight_Set weights(Cells, Cells);
  const auto path = vx::files::In_Start_Directory("vexmor.wgt2");
  for (auto _ : state) weights.Save(path);
  // Reckoned at 80 bytes a weight, 10,310,400 bytes a pass.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(weights.Count() * 80));
}
BENCHMARK(BM_Save_Weights)->Unit(benchmark::kMillisecond);

void BM_Load_Weights(benchmark::State& state) {
  Bench_Directory directory;
  rem::Weight_Set weights(Cells, Cells);
  const auto path = vx::files::In_Start_Directory("vexmor.wgt2");
  // Written once before the timing, so that each pass has a file to read.
  weights.Save(path);
  for (auto _ : state) weights.Load(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(weights.Count() * 80));
}
BENCHMARK(BM_Load_Weights)->Unit(benchmark::kMillisecond);

// A query on its own thread, the weights in memory.
void BM_Query(benchmark::State& state) {
  Bench_Directory directory;
  vx::neural::Neural network(Settings(2, "vexmor.wgt2"));
  // Random weights without a learning step: the query's cost is measured, not its answer.
  network.Store_Weights(Trained_State(1).weights);
  const rem::Vector question = Sentence(99);
  rem::Vector answer(Cells);
  for (auto _ : state) {
    vx::neural::Request_NN request(network);
    request.Request(&question, &answer);
    benchmark::DoNotOptimize(answer.data());
  }
}
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);

// The same query when the weights must first be read from the file.
void BM_Query_From_File(benchmark::State& state) {
  Bench_Directory directory;
  vx::neural::Neural writer(Settings(2, "vexmor.wgt2"));
  writer.Store_Weights(Trained_State(1).weights);
  const rem::Vector question = Sentence(99);
  rem::Vector answer(Cells);
  for (auto _ : state) {
    // A new network each pass has no weights in memory yet. Request is called directly here,
    // without Request_NN.
    vx::neural::Neural network(Settings(2, "vexmor.wgt2"));
    network.Request(&question, &answer);
    benchmark::DoNotOptimize(answer.data());
  }
}
BENCHMARK(BM_Query_From_File)->Unit(benchmark::kMillisecond);

// A dialog turn's retraining: 2 patterns, 100 epochs, from the stored weights.
void BM_Retraining_Turn(benchmark::State& state) {
  Bench_Directory directory;
  vx::neural::Neural network(Settings(2, "vexmor.wgt2"));
  network.Store_Weights(Trained_State(1).weights);
  const auto samples = Samples(2);
  for (auto _ : state) benchmark::DoNotOptimize(network.Train(samples, 100, true, 0.0L));
}
BENCHMARK(BM_Retraining_Turn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
