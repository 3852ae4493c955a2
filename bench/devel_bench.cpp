#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_stages.hpp"
#include "bench/counted_output.hpp"
#include "console/output_sink.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/files.hpp"
#include "core/strings.hpp"
#include "modes/devel/devel_editor.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx;

// A document of N lines in a directory of its own, opened in an editor whose
// output is counted, not shown.
class Bench_Document {
 public:
  explicit Bench_Document(int lines) : windows_(67, 240), layer_(windows_, Style_Type::COLOR_AND_COLOR) {
    std::string pattern = (fs::temp_directory_path() / "vx-devel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    std::string text;
    for (int i = 0; i < lines; ++i) text += "   procedure Line_" + std::to_string(i) + " is begin null; end;\n";
    files::Write_Atomic(directory_ / "bench.adb", text);
    center::Editor_Services services;
    services.Dialogs = &dialogs_;
    services.Working_Directory = [this] { return directory_; };
    editor_ = std::make_unique<center::Devel_Editor>(layer_, std::move(services));
    editor_->Key(15);
  }
  Bench_Document(const Bench_Document&) = delete;
  Bench_Document& operator=(const Bench_Document&) = delete;
  ~Bench_Document() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  center::Devel_Editor& Editor() { return *editor_; }
  double File_Bytes() const { return static_cast<double>(fs::file_size(directory_ / "bench.adb")); }

 private:

  fs::path directory_;
  windows_console::Windows_Console windows_;
  window::Window layer_;
  bench::Open_Dialog dialogs_;
  std::unique_ptr<center::Devel_Editor> editor_;
};

// A typed character: save, highlight and redraw of the text window; bytes
// to the terminal and to the file per key.
void Devel_Key_Typed(benchmark::State& state) {
  const vx::bench::Counted_Output output;
  Bench_Document document(static_cast<int>(state.range(0)));
  const std::size_t bytes_before = output.Sink().Bytes();
  // Typing and erasing in turn keeps every key a change.
  bool erase = false;
  for (auto _ : state) {
    document.Editor().Key(erase ? char16_t{127} : u'x');
    erase = !erase;
  }
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(output.Sink().Bytes() - bytes_before) /
                                                       static_cast<double>(state.iterations()));
  // Every key that changes the document writes it whole.
  state.counters["file_bytes_per_key"] = benchmark::Counter(document.File_Bytes());
}
BENCHMARK(Devel_Key_Typed)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A key that changes nothing (Ctrl+A): no write, the highlighted view reused.
void Devel_Key_Unchanged(benchmark::State& state) {
  const vx::bench::Counted_Output output;
  Bench_Document document(static_cast<int>(state.range(0)));
  const std::size_t bytes_before = output.Sink().Bytes();
  for (auto _ : state) document.Editor().Key(1);
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(output.Sink().Bytes() - bytes_before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(Devel_Key_Unchanged)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
