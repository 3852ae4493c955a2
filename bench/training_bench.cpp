#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_home.hpp"
#include "bench/counted_output.hpp"
#include "center/center_init.hpp"
#include "console/output_sink.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "language/coding.hpp"
#include "language/hander.hpp"
#include "language/lexics.hpp"
#include "language/neural.hpp"
#include "language/rem_nn_wrapper.hpp"
#include "language/rem_reference.hpp"

// The start-up training on the shipped samples, data/samples_set.txt: one
// epoch of the network in double beside the same epoch in the 80-bit type,
// in one run, and a whole default training to its threshold.
namespace {

namespace rem = dovevero::rem_nn_wrapper;
namespace reference = dovevero::rem_reference;

constexpr int Cells = vx::hander::Network_Cells;

// A directory of its own holding copies of the data files (the glossary
// grows as samples are read), the start-up directory; output is dropped.
class Bench_Directory : public vx::bench::Bench_Home {
 public:
  Bench_Directory() {
    std::filesystem::create_directory(Path() / "data");
    for (const char* name : {"glossary.txt", "samples_set.txt"})
      std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / name, Path() / "data" / name);
  }

 private:
  vx::bench::Counted_Output output_;
};

rem::Samples_Set Shipped_Samples() {
  vx::lexics::Glossary_Record glossary;
  vx::lexics::Load_Glossary(glossary, vx::files::In_Start_Directory(vx::lexics::Default_Glossary_File));
  return vx::center::center_init::Read_Samples("data/samples_set.txt", glossary);
}

// One epoch as Train runs it: a learning step and a forward pass per
// pattern (in one call for the network in double, as Train makes it).
template <typename Network, typename Weights>
void Epoch(benchmark::State& state) {
  Bench_Directory directory;
  const rem::Samples_Set samples = Shipped_Samples();
  const int patterns = static_cast<int>(samples.size());
  Weights weights(Cells, Cells);
  Network network(weights, patterns, &samples, static_cast<int>(state.range(0)));
  network.Random().Reset(10, 20, 30, 40);
  network.Randomize_Weights();
  network.Initialize_Targets();
  rem::Vector output(Cells);
  const auto take = [&](int, std::span<const rem::Real> last) { std::copy(last.begin(), last.end(), output.begin()); };
  for (auto _ : state) {
    if constexpr (requires { network.Train_Patterns(patterns, take); }) {
      network.Train_Patterns(patterns, take);
    } else {
      for (int p = 1; p <= patterns; ++p) {
        network.Adjust_Weights();
        network.Compute_Output(p, output);
      }
    }
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["patterns"] = patterns;
}

void BM_Epoch_Double(benchmark::State& state) { Epoch<rem::Rem_Network, rem::Weight_Set>(state); }
BENCHMARK(BM_Epoch_Double)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(0)->Arg(vx::neural::Default_Workers());

void BM_Epoch_Extended(benchmark::State& state) { Epoch<reference::Rem_Network, reference::Weight_Set>(state); }
BENCHMARK(BM_Epoch_Extended)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(vx::neural::Default_Workers());

// `bin/vexmor -l` with the defaults: 10 000 epochs at most, threshold 0.006,
// the weights file written as the program writes it. Minutes long.
void BM_Training_To_Threshold(benchmark::State& state) {
  Bench_Directory directory;
  const rem::Samples_Set samples = Shipped_Samples();
  vx::hander::Hander hander("vexmor");
  auto capture = std::make_shared<vx::console::Capture_Sink>();
  const auto previous = vx::console::Set_Sink(capture);
  for (auto _ : state) benchmark::DoNotOptimize(hander.Neural_Train.Train(samples, 10000, false, 0.006L));
  vx::console::Set_Sink(previous);
  const std::string printed = capture->Take();
  const auto at = printed.rfind("Epoch:");
  const int epochs = at == std::string::npos ? 0 : std::stoi(printed.substr(at + 6));
  state.counters["epochs"] = epochs;
}
BENCHMARK(BM_Training_To_Threshold)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The dialog's first answers to the sample questions from the weights of a
// real `bin/vexmor -l` (run it where that training ran: its vexmor.wgt1,
// data/glossary.txt and data/samples_set.txt): how many answers are the
// trained one exactly, how many are empty.
void BM_Sample_Answers(benchmark::State& state) {
  if (!std::filesystem::is_regular_file("vexmor.wgt1")) {
    state.SkipWithError("no vexmor.wgt1 in the current directory");
    return;
  }
  vx::files::Set_Start_Directory(std::filesystem::current_path());
  const auto previous = vx::console::Set_Sink(std::make_shared<vx::console::Null_Sink>());
  vx::hander::Hander hander("vexmor");
  vx::lexics::Load_Glossary(hander.Words_Glossary, vx::files::In_Start_Directory(vx::lexics::Default_Glossary_File));
  std::vector<std::u16string> lines;
  vx::text::For_Each_Line(vx::files::Read_All("data/samples_set.txt"),
                          [&](std::string_view line) { lines.push_back(vx::text::From_Utf8(line)); });
  int exact = 0, empty = 0, questions = 0;
  for (auto _ : state) {
    exact = empty = questions = 0;
    for (std::size_t n = 0; n + 1 < lines.size(); n += 2) {
      const std::u16string answer = vx::hander::Answer_Text(hander.Neural_Train, hander.Words_Glossary, lines[n]);
      rem::Vector trained(Cells, 0.0L);
      vx::hander::Encode_Text(trained, lines[n + 1], hander.Words_Glossary);
      ++questions;
      if (answer == vx::lexics::Decode_Output(trained, hander.Words_Glossary)) ++exact;
      if (vx::text::Trim_Blanks(std::u16string_view(answer)).empty()) ++empty;
    }
  }
  vx::console::Set_Sink(previous);
  state.counters["questions"] = questions;
  state.counters["exact"] = exact;
  state.counters["empty"] = empty;
}
BENCHMARK(BM_Sample_Answers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
