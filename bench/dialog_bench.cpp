/*
 * Measures what a key costs in the dialog at three depths: the editor called directly, the same
 * keys passed from the console through the center, and a sentence with Enter answered by a real
 * network. The first two use Still_Network and report bytes and writes per key as differences
 * between readings around the timed loop. The third trains its network once before timing starts.
 * Each installs its counting sink before anything is drawn.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_stages.hpp"
#include "bench/counted_output.hpp"
#include "center/center.hpp"
#include "center/console_proc.hpp"
#include "console/output_sink.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/files.hpp"
#include "engine/path_finding.hpp"
#include "language/hander.hpp"
#include "modes/dialog/dialog_task.hpp"
#include "tests/support/stand_in_modes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using bench::Still_Network;
using vx::bench::Counted_Output;

// The dialog editor's 67 x 240 screen with its eight windows, and the
// answer slots the center would hold.
struct Dialog_Stage {
  // The pointers lead into this object's own frames, and Slots hands out addresses of its members,
  // so the stage must stay in place and outlive the editor built on it.
  Dialog_Stage() {
    for (std::size_t i = 0; i < 8; ++i) records[i] = &frames[i];
  }
  center::dialog_request::Answer_Slots Slots() { return {&answer_1, &response, &answer_2, &internal}; }

  windows_console::Windows_Console windows{67, 240};
  window::Window layer{windows, Style_Type::COLOR_AND_COLOR};
  std::array<window::Window_Record, 8> frames;
  std::array<window::Window_Record*, 8> records{};
  strings::Wide_Text_Access answer_1, answer_2;
  strings::Wide_String_Set response{1}, internal{1};
};

// The caller passes the counts read just before its loop, which keeps the start-up screen and any
// earlier conversation out of the per-key figures.
void Report(benchmark::State& state, const console::Null_Sink& sink, std::size_t bytes, std::size_t writes) {
  const auto keys = static_cast<double>(state.iterations());
  state.counters["bytes/key"] = static_cast<double>(sink.Bytes() - bytes) / keys;
  state.counters["writes/key"] = static_cast<double>(sink.Writes() - writes) / keys;
}

// A key typed then erased, alternately, in the dialog editor alone, with a
// conversation of Range(0) lines on the screen.
void BM_Dialog_Key_Editor(benchmark::State& state) {
  const bench::Bench_Home directory;
  Counted_Output output;
  Dialog_Stage stage;
  Still_Network network;
  center::dialog_task::Dialog_Editor editor(stage.layer, stage.records, 67, 240, network, stage.Slots());
  editor.Start(u"");
  // Each round enters one short sentence and stands for three lines: an argument of 120 gives 40
  // rounds, and 0 leaves the conversation empty.
  for (int i = 0; i < state.range(0) / 3; ++i) {
    editor.Key(u'a');
    editor.Key(u'\n');
  }
  const std::size_t bytes = output.Sink().Bytes();
  const std::size_t writes = output.Sink().Writes();
  bool typed = false;
  for (auto _ : state) {
    // 127 erases the character typed on the pass before, so the input never grows beyond one
    // character however long the run.
    editor.Key(typed ? char16_t{127} : u'e');
    typed = !typed;
  }
  Report(state, output.Sink(), bytes, writes);
}
BENCHMARK(BM_Dialog_Key_Editor)->Arg(0)->Arg(120);

// The same keys through the whole center path: the console thread hands each
// one to the dialog thread.
void BM_Dialog_Key_Center(benchmark::State& state) {
  const bench::Bench_Home directory;
  Counted_Output output;
  std::ostringstream quiet;
  windows_console::Windows_Console windows(67, 240);
  window::Window layer(windows, Style_Type::COLOR_AND_COLOR);
  path_finding::Astar_Task search{path_finding::Astar_Settings{}, quiet};
  center::Center_Record center(
      layer, search,
      [](center::Center_Record& record, errors::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
        if (mode != errors::Mode_Type::DIALOG_MODE) return center::stand_in_modes::Make_Stand_In(record, mode);
        return std::make_unique<center::dialog_task::Dialog_Proc>(record, center::dialog_task::Dialog_Settings{},
                                                                  std::make_unique<Still_Network>());
      },
      center::Center_Timing{}, config::Config_Settings{}, quiet);
  // The console hands a key to the current mode, so the mode is set before the first key is sent.
  center.Mode.store(errors::Mode_Type::DIALOG_MODE);
  center.dialog_proc().Start(u"");
  const std::size_t bytes = output.Sink().Bytes();
  const std::size_t writes = output.Sink().Writes();
  bool typed = false;
  for (auto _ : state) {
    center.console_proc().Key(typed ? char16_t{127} : u'e');
    typed = !typed;
  }
  Report(state, output.Sink(), bytes, writes);
  center.Halt_Configuration();
}
// The work happens on the dialog thread, so wall time is used; the CPU time of the benchmark
// thread would miss it.
BENCHMARK(BM_Dialog_Key_Center)->UseRealTime();

// Enter to answer on the program's network size: coding, two queries from
// the weights in memory, and the retraining of 100 epochs on the exchange.
void BM_Dialog_Enter(benchmark::State& state) {
  const bench::Bench_Home directory;
  Counted_Output output;
  hander::Hander hander("vexmor");
  fs::create_directories(files::In_Start_Directory("data"));
  // The glossary covers the words and marks of both sentences below, and has to be loaded before
  // Encode_Text uses it.
  files::Write_Atomic(files::In_Start_Directory("data/glossary.txt"), ",\n.\nbonjour\ntoi\n");
  lexics::Load_Glossary(hander.Words_Glossary, files::In_Start_Directory("data/glossary.txt"));
  {
    neural::Vector question(hander::Network_Cells, 0.0L), answer(hander::Network_Cells, 0.0L);
    hander::Encode_Text(question, u"bonjour toi.", hander.Words_Glossary);
    hander::Encode_Text(answer, u"bonjour.", hander.Words_Glossary);
    hander.Neural_Retrain.Train({{question, answer}}, 1, false, 0.0L);
  }
  Dialog_Stage stage;
  const auto network = center::dialog_request::Hander_Network(hander, static_cast<int>(state.range(0)));
  center::dialog_task::Dialog_Editor editor(
      stage.layer, stage.records, 67, 240, *network, stage.Slots(), {}, {},
      [](const auto& a2, const auto& q, const auto& a1) {
        // Gives two samples per exchange, a2 paired with q and q paired with a1.
        return std::optional<neural::Samples_Set>(neural::Samples_Set{{a2, q}, {q, a1}});
      });
  editor.Start(u"");
  for (auto _ : state) {
    // Typing is timed as well: twelve characters and Enter make 13 keys per iteration.
    for (char16_t c : std::u16string_view(u"bonjour toi.")) editor.Key(c);
    editor.Key(u'\n');
  }
}
BENCHMARK(BM_Dialog_Enter)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
