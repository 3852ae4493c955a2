// The key path of the center: decoding a typed burst, and one key carried
// by rendezvous from the console thread into the current mode's thread.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "center/center.hpp"
#include "center/console_proc.hpp"
#include "center/key_decoder.hpp"
#include "console/output_sink.hpp"
#include "console/window.hpp"
#include "engine/path_finding.hpp"
#include "tests/support/stand_in_modes.hpp"

namespace {

using vx::center::key_decoder::Key_Decoder;
using vx::center::key_decoder::Key_State;

void BM_Decode_Typed_Burst(benchmark::State& state) {
  // Letters with arrows and function keys mixed in, as a fast typist sends them.
  std::u16string burst;
  for (int i = 0; i < 100; ++i) burst += u"hello \x1b[A\x1b[20~\x1b[3~";
  const Key_State key_state{vx::Term_Type::LINUX, vx::errors::Mode_Type::DIALOG_MODE,
                            vx::errors::Mode_Type::NULL_MODE, false};
  Key_Decoder decoder;
  for (auto _ : state) {
    std::size_t calls = 0;
    for (char16_t c : burst) calls += decoder.Feed(c, key_state).size();
    benchmark::DoNotOptimize(calls);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(burst.size()));
}
BENCHMARK(BM_Decode_Typed_Burst);

void BM_Key_Into_The_Mode(benchmark::State& state) {
  const auto previous = vx::console::Set_Sink(std::make_shared<vx::console::Null_Sink>());
  {
    const windows_console::Windows_Console windows(39, 207);
    const vx::window::Window layer(windows, vx::Style_Type::COLOR_AND_COLOR);
    std::ostringstream out;
    vx::path_finding::Astar_Task search({}, out);
    vx::center::Center_Record center(layer, search, vx::center::stand_in_modes::Make_Stand_In, {}, {}, out);
    center.Mode.store(vx::errors::Mode_Type::ORGANIZER_MODE);
    center.organizer_proc().Start();
    for (auto _ : state) center.console_proc().Key(u'k');
    state.SetItemsProcessed(state.iterations());
  }
  vx::console::Set_Sink(previous);
}
BENCHMARK(BM_Key_Into_The_Mode);

}  // namespace
