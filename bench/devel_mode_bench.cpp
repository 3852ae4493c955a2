#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bench/bench_stages.hpp"
#include "center/center.hpp"
#include "console/output_sink.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/files.hpp"
#include "engine/path_finding.hpp"
#include "modes/devel/devel_mode.hpp"
#include "tests/support/stand_in_modes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using bench::Open_Dialog;

// The devel mode of a center at 67 x 240 in a home of its own, its output
// counted and dropped, started and entered as the console does.
class Bench_Devel {
 public:
  explicit Bench_Devel(int document_lines)
      : sink_(std::make_shared<console::Null_Sink>()), previous_(console::Set_Sink(sink_)) {
    std::string text;
    for (int i = 0; i < document_lines; ++i) text += "   procedure Line_" + std::to_string(i) + " is begin null; end;\n";
    files::Write_Atomic(home_.Path() / "bench.adb", text);

    center::devel_mode::Devel_Settings settings;
    settings.Dialogs = &dialogs_;
    // The helpers wait long: what is measured is the devel thread's own work.
    settings.Clock.Deamon_Period = std::chrono::minutes(10);
    settings.Goal.Period = std::chrono::minutes(10);
    center_ = std::make_unique<center::Center_Record>(
        layer_, search_,
        [settings](center::Center_Record& center, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
          if (mode == center::Mode_Type::DEVEL_MODE) return center::devel_mode::Make_Devel(center, settings);
          return center::stand_in_modes::Make_Stand_In(center, mode);
        },
        center::Center_Timing{}, config::Config_Settings{}, out_);
    center::mode_task::Mode_Task& devel = center_->devel_proc();
    devel.Start();
    devel.Suspend();
    devel.Resume();
  }
  Bench_Devel(const Bench_Devel&) = delete;
  Bench_Devel& operator=(const Bench_Devel&) = delete;
  ~Bench_Devel() {
    center_.reset();
    console::Set_Sink(previous_);
  }
  center::mode_task::Mode_Task& Devel() { return center_->devel_proc(); }
  const console::Null_Sink& Sink() const { return *sink_; }

 private:
  bench::Bench_Home home_{"vx-devel-mode-bench"};
  std::shared_ptr<console::Null_Sink> sink_;
  std::shared_ptr<console::Output_Sink> previous_;
  Open_Dialog dialogs_;
  windows_console::Windows_Console windows_{67, 240};
  window::Window layer_{windows_, Style_Type::COLOR_AND_COLOR};
  std::ostringstream out_;
  path_finding::Astar_Task search_{path_finding::Astar_Settings{}, out_};
  std::unique_ptr<center::Center_Record> center_;
};

void Count(benchmark::State& state, const console::Null_Sink& sink, std::size_t bytes, std::size_t writes) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(sink.Bytes() - bytes) / n);
  state.counters["writes_per_key"] = benchmark::Counter(static_cast<double>(sink.Writes() - writes) / n);
}

// A key of the Document state through the devel thread: the save, the
// highlighter, the document panel and the text window, then the helpers.
void Devel_Mode_Document_Key(benchmark::State& state) {
  Bench_Devel devel(static_cast<int>(state.range(0)));
  devel.Devel().Show_Editor_State(1);
  devel.Devel().Key(15);
  const std::size_t bytes = devel.Sink().Bytes();
  const std::size_t writes = devel.Sink().Writes();
  bool erase = false;
  for (auto _ : state) {
    devel.Devel().Key(erase ? char16_t{127} : u'x');
    erase = !erase;
  }
  Count(state, devel.Sink(), bytes, writes);
}
BENCHMARK(Devel_Mode_Document_Key)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Enter in the Command state on an empty line: a run of the shell, the log
// read back, the whole screen drawn again with every panel.
void Devel_Mode_Command_Enter(benchmark::State& state) {
  Bench_Devel devel(10);
  const std::size_t bytes = devel.Sink().Bytes();
  const std::size_t writes = devel.Sink().Writes();
  for (auto _ : state) {
    devel.Devel().Key(u'\n');
  }
  Count(state, devel.Sink(), bytes, writes);
}
BENCHMARK(Devel_Mode_Command_Enter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A typed character of the Command state: the command frame alone.
void Devel_Mode_Command_Typed(benchmark::State& state) {
  Bench_Devel devel(10);
  const std::size_t bytes = devel.Sink().Bytes();
  const std::size_t writes = devel.Sink().Writes();
  bool erase = false;
  for (auto _ : state) {
    devel.Devel().Key(erase ? char16_t{127} : u'x');
    erase = !erase;
  }
  Count(state, devel.Sink(), bytes, writes);
}
BENCHMARK(Devel_Mode_Command_Typed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
