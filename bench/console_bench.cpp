// A full-screen frame at the default geometry: one Draw_Window of 67 x 240
// and 500 Put_Text, into a sink that drops the bytes. Reported per frame:
// bytes, write calls and heap allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "console/output_sink.hpp"
#include "console/windows_console.hpp"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The counting operator new takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void Full_Screen_Frame(benchmark::State& state) {
  auto sink = std::make_shared<vx::console::Null_Sink>();
  auto previous = vx::console::Set_Sink(sink);
  const windows_console::Windows_Console windows(67, 240);
  const windows_console::Window_Type screen =
      windows.Make_Window(1, 1, 67, 240, ansi_console::Color_Type::BLUE, ansi_console::Color_Type::YELLOW);
  const std::u16string text = u"Organizer \u00E9tat: \x1b[01;36mcompte 42\t12.50";
  std::size_t frames = 0;
  std::size_t allocations_before = 0;
  for (auto _ : state) {
    if (frames == 1) allocations_before = allocations.load();  // the first frame warms the buffer
    windows.Draw_Window(screen);
    for (int i = 0; i < 500; ++i)
      windows.Put_Text(screen, 1 + i % 65, 1 + (i * 7) % 190, ansi_console::Color_Type::CYAN, text);
    ++frames;
  }
  const std::size_t counted_frames = frames > 1 ? frames - 1 : 1;
  state.counters["bytes_per_frame"] = static_cast<double>(sink->Bytes()) / static_cast<double>(frames);
  state.counters["writes_per_frame"] = static_cast<double>(sink->Writes()) / static_cast<double>(frames);
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations.load() - allocations_before) / static_cast<double>(counted_frames);
  vx::console::Set_Sink(previous);
}
BENCHMARK(Full_Screen_Frame);

}  // namespace
