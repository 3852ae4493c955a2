#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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
  Bench_Organizer()
      : screen_((classe::notes_class::Set_Width(240), std::make_shared<const engine::Engine_Screen>(67, 240))),
        user_(screen_),
        ai_(screen_),
        work_(center::organizer::Organizer_Fields{user_, ai_, expressions_, prompts_, prompt_, mode_box_},
              Links()) {
    for (engine::Terminal_Record* terminal : {&user_, &ai_}) {
      auto root = intell::New_Object(Class_Tag_Type::UNIVERSE);
      root->Name = u"Universe        ";
      for (int i = 0; i < 6; ++i) {
        auto note = intell::New_Object(Class_Tag_Type::NOTE);
        note->Name = u"Note            ";
        root->Children.Append(note);
      }
      terminal->Root = root;
      terminal->Current = root;
    }
    work_.Start_Screen(true);
  }
  Bench_Organizer(const Bench_Organizer&) = delete;
  Bench_Organizer& operator=(const Bench_Organizer&) = delete;

  center::organizer::Organizer_Work& Work() { return work_; }
  const console::Null_Sink& Sink() const { return output_.Sink(); }

 private:
  static center::organizer::Organizer_Links Links() {
    center::organizer::Organizer_Links links;
    links.Ask_Network = [](std::u16string_view) { return std::pair<std::u16string, std::u16string>(); };
    return links;
  }
  std::shared_ptr<const engine::Engine_Screen> screen_;
  engine::Terminal_Record user_;
  engine::Terminal_Record ai_;
  std::vector<std::u16string> expressions_;
  std::vector<std::u16string> prompts_;
  std::u16string prompt_ = u"Subject         ";
  window::Window_Record mode_box_;
  bench::Counted_Output output_;
  center::organizer::Organizer_Work work_;
};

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
