/*
 * Times saving and loading ten thousand mixed objects, which both benchmarks build before their
 * timed loops so that just the conversion is measured.
 */
#include <benchmark/benchmark.h>

#include "tests/classes/sample_objects.hpp"

namespace {

using namespace vx::classe;

constexpr std::size_t Object_Count = 10'000;

// Cycles through the samples, assigning each to a new object of the same tag. The loop runs on the
// size of the result, so skipped samples are made up for; at least one sample must not be a
// planning.
std::vector<Object_Access> Mixed_Objects() {
  const auto samples = test::Sample_Objects();
  std::vector<Object_Access> objects;
  objects.reserve(Object_Count);
  for (std::size_t i = 0; objects.size() < Object_Count; ++i) {
    const auto& sample = samples[i % samples.size()];
    // Plannings echo their end date while they load; keep the output quiet.
    if (sample->Tag() == vx::Class_Tag_Type::PLANNING) continue;
    Object_Access object = test::Make(sample->Tag());
    object->Assign(*sample);
    objects.push_back(object);
  }
  return objects;
}

void Save_Objects(benchmark::State& state) {
  const auto objects = Mixed_Objects();
  for (auto _ : state) benchmark::DoNotOptimize(test::Save_All(objects));
  // Items are objects, so the rate reads as objects per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects.size()));
}
BENCHMARK(Save_Objects)->Unit(benchmark::kMillisecond);

void Load_Objects(benchmark::State& state) {
  const auto objects = Mixed_Objects();
  const std::string bytes = test::Save_All(objects);
  for (auto _ : state) benchmark::DoNotOptimize(test::Load_All(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects.size()));
}
BENCHMARK(Load_Objects)->Unit(benchmark::kMillisecond);

}  // namespace
