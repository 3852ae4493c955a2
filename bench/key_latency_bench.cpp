// Every typed key of every mode, side by side: the real mode objects at
// 67 x 240, each key measured as a person meets it (see Key_Meter).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_stages.hpp"
#include "bench/key_meter.hpp"
#include "center/center.hpp"
#include "classes/notes_class.hpp"
#include "console/input_source.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "engine/path_finding.hpp"
#include "language/hander.hpp"
#include "language/lexics.hpp"
#include "modes/devel/devel_mode.hpp"
#include "modes/dialog/dialog_task.hpp"
#include "modes/organizer/organizer_work.hpp"
#include "modes/shell/command_mode_task.hpp"
#include "tests/support/stand_in_modes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using bench::Bench_Home;
using bench::Key_Meter;
using bench::Open_Dialog;
using bench::Organizer_Stage;
using bench::Still_Network;

constexpr int Lines = 67;
constexpr int Columns = 240;

// A center whose modes are the real ones the row needs, the others stand-ins.
class Bench_Center {
 public:
  explicit Bench_Center(center::Mode_Factory modes)
      : center_(std::make_unique<center::Center_Record>(layer_, search_, std::move(modes), center::Center_Timing{},
                                                        config::Config_Settings{}, out_)) {}
  center::Center_Record& Center() { return *center_; }

 private:
  windows_console::Windows_Console windows_{Lines, Columns};
  window::Window layer_{windows_, Style_Type::COLOR_AND_COLOR};
  std::ostringstream out_;
  path_finding::Astar_Task search_{path_finding::Astar_Settings{}, out_};
  std::unique_ptr<center::Center_Record> center_;
};

center::devel_mode::Devel_Settings Devel_Settings(center::Line_Dialogs& dialogs) {
  center::devel_mode::Devel_Settings settings;
  settings.Dialogs = &dialogs;
  // The helpers wait long: what is measured is the key's own work.
  settings.Clock.Deamon_Period = std::chrono::minutes(10);
  settings.Goal.Period = std::chrono::minutes(10);
  return settings;
}

// The devel mode entered as the console does it, with a document of N lines
// open in the Document state (or none, in the Command state).
class Devel_Stage {
 public:
  explicit Devel_Stage(int document_lines)
      : center_([this](center::Center_Record& center, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
          if (mode == center::Mode_Type::DEVEL_MODE) return center::devel_mode::Make_Devel(center, Devel_Settings(dialogs_));
          return center::stand_in_modes::Make_Stand_In(center, mode);
        }) {
    std::string text;
    for (int i = 0; i < document_lines; ++i) text += "   procedure Line_" + std::to_string(i) + " is begin null; end;\n";
    files::Write_Atomic(home_.Path() / "bench.adb", text);
    Devel().Start();
    Devel().Suspend();
    Devel().Resume();
    if (document_lines > 0) {
      Devel().Show_Editor_State(1);
      Devel().Key(15);
    }
  }
  center::mode_task::Mode_Task& Devel() { return center_.Center().devel_proc(); }

 private:
  Bench_Home home_;
  Open_Dialog dialogs_;
  Bench_Center center_;
};

// A character typed then erased, alternately, in the Document state.
void Devel_Document_Key(benchmark::State& state) {
  Key_Meter meter(Lines, Columns, "devel_proc");
  Devel_Stage devel(static_cast<int>(state.range(0)));
  meter.Settle();
  bool erase = false;
  for (auto _ : state) {
    meter.Key([&] { devel.Devel().Key(erase ? char16_t{127} : u'x'); });
    erase = !erase;
  }
  meter.Report(state);
}
BENCHMARK(Devel_Document_Key)->Arg(1'000)->Arg(16'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Forty lines pasted into the Document state of a document of N lines, read
// one character at a time as the keyboard reader does, every character
// there already: the whole paste is one "key".
void Devel_Paste_40_Lines(benchmark::State& state) {
  Key_Meter meter(Lines, Columns, "devel_proc");
  Devel_Stage devel(static_cast<int>(state.range(0)));
  meter.Settle();
  int pastes = 0;
  for (auto _ : state) {
    // Each paste its own text: every one changes what the window shows.
    std::u16string paste;
    for (int i = 0; i < 40; ++i)
      paste += u"   Put_Line (\"paste " + text::Widen(std::to_string(pastes)) + u", line " +
               text::Widen(std::to_string(i)) + u"\");\n";
    ++pastes;
    auto input = std::make_shared<console::Text_Source>(paste);
    const std::shared_ptr<console::Input_Source> previous = console::Set_Input(input);
    meter.Key([&] {
      while (const std::optional<char16_t> c = input->Take(false)) devel.Devel().Key(*c);
    });
    console::Set_Input(previous);
  }
  meter.Report(state);
}
BENCHMARK(Devel_Paste_40_Lines)->Arg(1'000)->Arg(16'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A character typed then erased on the command line of the Command state.
void Devel_Command_Key(benchmark::State& state) {
  Key_Meter meter(Lines, Columns, "devel_proc");
  Devel_Stage devel(0);
  meter.Settle();
  bool erase = false;
  for (auto _ : state) {
    meter.Key([&] { devel.Devel().Key(erase ? char16_t{127} : u'x'); });
    erase = !erase;
  }
  meter.Report(state);
}
BENCHMARK(Devel_Command_Key)->Unit(benchmark::kMillisecond)->UseRealTime();

// A character typed then erased on the multi mode's command shell.
void Command_Shell_Key(benchmark::State& state) {
  Key_Meter meter(Lines, Columns, "command_proc");
  Bench_Home home;
  Bench_Center center([](center::Center_Record& record, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
    if (mode == center::Mode_Type::COMMAND_MODE) return std::make_unique<center::Command_Proc>(record);
    return center::stand_in_modes::Make_Stand_In(record, mode);
  });
  center::mode_task::Mode_Task& shell = center.Center().command_proc();
  shell.Start();
  meter.Settle();
  bool erase = false;
  for (auto _ : state) {
    meter.Key([&] { shell.Key(erase ? char16_t{127} : u'x'); });
    erase = !erase;
  }
  meter.Report(state);
}
BENCHMARK(Command_Shell_Key)->Unit(benchmark::kMillisecond)->UseRealTime();

// A character typed then erased in the dialog, through the dialog thread.
void Dialog_Key(benchmark::State& state) {
  Key_Meter meter(Lines, Columns, "dialog_proc");
  Bench_Home home;
  Bench_Center center([](center::Center_Record& record, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
    if (mode != center::Mode_Type::DIALOG_MODE) return center::stand_in_modes::Make_Stand_In(record, mode);
    return std::make_unique<center::dialog_task::Dialog_Proc>(record, center::dialog_task::Dialog_Settings{},
                                                              std::make_unique<Still_Network>());
  });
  center.Center().Mode.store(errors::Mode_Type::DIALOG_MODE);
  center.Center().dialog_proc().Start(u"");
  meter.Settle();
  bool erase = false;
  for (auto _ : state) {
    meter.Key([&] { center.Center().dialog_proc().Key(erase ? char16_t{127} : u'e'); });
    erase = !erase;
  }
  meter.Report(state);
  center.Center().Halt_Configuration();
}
BENCHMARK(Dialog_Key)->Unit(benchmark::kMillisecond)->UseRealTime();

// Enter in the dialog on the program's network size, until both answers are
// drawn; the retraining of Range(0) epochs and its weights save run behind,
// and each one is let end before the next sentence is typed.
void Dialog_Enter_To_Answer(benchmark::State& state) {
  Bench_Home home;
  hander::Hander hander("vexmor");
  fs::create_directories(files::In_Start_Directory("data"));
  files::Write_Atomic(files::In_Start_Directory("data/glossary.txt"), ",\n.\nbonjour\ntoi\n");
  lexics::Load_Glossary(hander.Words_Glossary, files::In_Start_Directory("data/glossary.txt"));
  {
    neural::Vector question(hander::Network_Cells, 0.0L), answer(hander::Network_Cells, 0.0L);
    hander::Encode_Text(question, u"bonjour toi.", hander.Words_Glossary);
    hander::Encode_Text(answer, u"bonjour.", hander.Words_Glossary);
    console::Output_Batch quiet;
    hander.Neural_Retrain.Train({{question, answer}}, 1, false, 0.0L);
    quiet.Drop();
  }
  Key_Meter meter(Lines, Columns);
  const auto network = center::dialog_request::Hander_Network(hander, static_cast<int>(state.range(0)));
  center::dialog_task::Retraining retraining(*network);
  windows_console::Windows_Console windows(Lines, Columns);
  window::Window layer(windows, Style_Type::COLOR_AND_COLOR);
  std::array<window::Window_Record, 8> frames;
  std::array<window::Window_Record*, 8> records{};
  for (std::size_t i = 0; i < 8; ++i) records[i] = &frames[i];
  strings::Wide_Text_Access answer_1, answer_2;
  strings::Wide_String_Set response{1}, internal{1};
  center::dialog_task::Dialog_Editor editor(
      layer, records, Lines, Columns, *network, {&answer_1, &response, &answer_2, &internal}, {}, {},
      [](const auto& a2, const auto& q, const auto& a1) {
        return std::optional<neural::Samples_Set>(neural::Samples_Set{{a2, q}, {q, a1}});
      },
      center::dialog_request::Learning{[&](neural::Samples_Set samples) { retraining.Learn(std::move(samples)); },
                                        [&] { retraining.Wait(); }, [&] { return retraining.Take_Failure(); }});
  editor.Start(u"");
  for (auto _ : state) {
    for (char16_t c : std::u16string_view(u"bonjour toi.")) editor.Key(c);
    meter.Key([&] { editor.Key(u'\n'); });
    state.PauseTiming();
    retraining.Wait();
    state.ResumeTiming();
  }
  meter.Report(state);
}
BENCHMARK(Dialog_Enter_To_Answer)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The first character typed after the screen was drawn again (a resume),
// then erased.
void Organizer_First_Key(benchmark::State& state) {
  Key_Meter meter(Lines, Columns);
  Organizer_Stage organizer(Lines, Columns);
  for (auto _ : state) {
    organizer.Work().Resume_Screen();
    meter.Settle();
    meter.Key([&] { organizer.Work().Key(u'a'); });
    organizer.Work().Key(u'\x7f');
  }
  meter.Report(state);
}
BENCHMARK(Organizer_First_Key)->Unit(benchmark::kMillisecond);

}  // namespace
