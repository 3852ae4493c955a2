/*
 * Measures what a key costs the organizer mode, in time and in terminal output: one benchmark
 * edits the command line, the other enters a command. Each builds its own Bench_Organizer, sends
 * keys through Work().Key and reads the sink's running totals. Those totals also hold the output
 * of earlier keys, so the counters come from differences divided by the keys counted.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_stages.hpp"
#include "bench/counted_output.hpp"
#include "classes/notes_class.hpp"
#include "console/output_sink.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "modes/organizer/organizer_work.hpp"

namespace {

using namespace vx;

// The organizer's command line at 67 × 240 over a root with a few notes,
// writing to a sink that counts.
class Bench_Organizer {
 public:
  center::organizer::Organizer_Work& Work() { return stage_.Work(); }
  const console::Null_Sink& Sink() const { return output_.Sink(); }

 private:
  // Members are built in declaration order, so this exists before stage_ is set up and outlives
  // it.
  bench::Counted_Output output_;
  bench::Organizer_Stage stage_{67, 240};
};

// bytes and writes are the sink's totals from before the timed loop; keys must not be zero, as it
// divides both differences.
void Report(benchmark::State& state, const console::Null_Sink& sink, std::size_t bytes, std::size_t writes,
            std::int64_t keys) {
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(sink.Bytes() - bytes) / static_cast<double>(keys));
  state.counters["writes_per_key"] =
      benchmark::Counter(static_cast<double>(sink.Writes() - writes) / static_cast<double>(keys));
}

// A character typed, then taken back, on a line that already holds 40.
void Typed_Character(benchmark::State& state) {
  Bench_Organizer organizer;
  for (int i = 0; i < 40; ++i) organizer.Work().Key(u'x');
  const std::size_t bytes = organizer.Sink().Bytes();
  const std::size_t writes = organizer.Sink().Writes();
  std::int64_t keys = 0;
  for (auto _ : state) {
    organizer.Work().Key(u'a');
    organizer.Work().Key(u'\x7f');
    // Both keys count: 10 bytes for the character and 14 for the DEL would give 24 / 2 = 12 per
    // key.
    keys += 2;
  }
  Report(state, organizer.Sink(), bytes, writes, keys);
}
BENCHMARK(Typed_Character);

// Enter on a listing of the root's children, on both terminals.
void Enter_List(benchmark::State& state) {
  Bench_Organizer organizer;
  std::size_t bytes = 0;
  std::size_t writes = 0;
  std::int64_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (char16_t c : std::u16string(u"list")) organizer.Work().Key(c);
    // Read after the typing, so the four letters stay out of the sums; Report, with one starting
    // total, could not leave them out each round.
    const std::size_t bytes_before = organizer.Sink().Bytes();
    const std::size_t writes_before = organizer.Sink().Writes();
    state.ResumeTiming();
    organizer.Work().Key(u'\r');
    bytes += organizer.Sink().Bytes() - bytes_before;
    writes += organizer.Sink().Writes() - writes_before;
    ++keys;
  }
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(keys));
  state.counters["writes_per_key"] = benchmark::Counter(static_cast<double>(writes) / static_cast<double>(keys));
}
BENCHMARK(Enter_List);

}  // namespace
