#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "core/langua.hpp"
#include "language/coding.hpp"
#include "language/french.hpp"
#include "tests/language/lexicon_generator.hpp"

namespace {

// The full-size synthetic lexicon, written once for the whole run and
// removed at its end.
class Full_Lexicon {
 public:
  Full_Lexicon()
      : directory_(std::filesystem::temp_directory_path() / ("vx-lexicon-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(directory_);
    vx::test::Lexicon_Generator().Write(Path(), vx::test::Full_Lexicon_Lines);
  }
  Full_Lexicon(const Full_Lexicon&) = delete;
  Full_Lexicon& operator=(const Full_Lexicon&) = delete;
  ~Full_Lexicon() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  std::filesystem::path Path() const { return directory_ / "Lexique383.tsv"; }
  const std::filesystem::path& Directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

const Full_Lexicon& Lexicon() {
  static const Full_Lexicon lexicon;
  return lexicon;
}

vx::parole::Word_Table New_Table() {
  vx::parole::Word_Table table(1, vx::french::Table_Entries);
  for (auto& entry : table) entry = std::make_shared<vx::parole::Word_Access_Array>(1, 0);
  return table;
}

struct Process_Time {
  double wall = -1.0;  // seconds
  double cpu = -1.0;   // user and system seconds
};

// One process run with its output thrown away: wall and CPU time.
Process_Time Run_Process(std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return {};
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Seconds of one `cut -f1,4` over the file, its output thrown away.
double Cut_Seconds(const std::filesystem::path& file) { return Run_Process({"cut", "-f1,4", file.string()}).wall; }

// The best of Runs for each.
Process_Time Best(int runs, const std::vector<std::string>& arguments) {
  Process_Time best{1e9, 1e9};
  for (int run = 0; run < runs; ++run) {
    const Process_Time time = Run_Process(arguments);
    if (time.cpu < 0) return {};
    best.wall = std::min(best.wall, time.wall);
    best.cpu = std::min(best.cpu, time.cpu);
  }
  return best;
}

// The single pass, the running count and the tally, written to a sink that
// drops them. "cut_ms" is the time of `cut -f1,4` over the same file in the
// same run: the load should be no slower. "terminal_bytes" is what the
// running count and the tally write.
void BM_Lexicon_Load(benchmark::State& state) {
  const std::filesystem::path file = Lexicon().Path();
  double cut = 1e9;
  for (int run = 0; run < 3; ++run) cut = std::min(cut, Cut_Seconds(file));
  vx::console::Null_Sink sink;
  for (auto _ : state) {
    vx::parole::Word_Table table = New_Table();
    const vx::french::Tally_Record tally = vx::french::Load_Lexicon(file, table, &sink);
    benchmark::DoNotOptimize(tally.Total);
    state.PauseTiming();
    // The words are released outside the timing, and the allocator's merging
    // of their memory is set off here too (a large request does it): the
    // program loads once, on a fresh heap.
    table = New_Table();
    std::free(std::malloc(512 * 1024));
    state.ResumeTiming();
  }
  state.counters["cut_ms"] = cut * 1e3;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["terminal_bytes"] =
      static_cast<double>(sink.Bytes()) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_Lexicon_Load)->Unit(benchmark::kMillisecond);

// The load as the program makes it, a process of its own from start to exit
// (the release of every word included), against `cut -f1,4` over the same
// file in the same run: CPU time, the best of five each. The goal is a
// "ratio" of 0.5 or less.
void BM_Lexicon_Process_Against_Cut(benchmark::State& state) {
  const std::string file = Lexicon().Path().string();
  Process_Time load;
  Process_Time cut;
  for (auto _ : state) {
    load = Best(5, {VX_LEXICON_PROCESS, file});
    cut = Best(5, {"cut", "-f1,4", file});
  }
  if (load.cpu < 0 || cut.cpu < 0) state.SkipWithError("a process failed");
  state.counters["load_cpu_ms"] = load.cpu * 1e3;
  state.counters["cut_cpu_ms"] = cut.cpu * 1e3;
  state.counters["ratio"] = load.cpu / cut.cpu;
}
BENCHMARK(BM_Lexicon_Process_Against_Cut)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Cut_Fields(benchmark::State& state) {
  const std::filesystem::path file = Lexicon().Path();
  for (auto _ : state) benchmark::DoNotOptimize(Cut_Seconds(file));
}
BENCHMARK(BM_Cut_Fields)->Unit(benchmark::kMillisecond);

// Look-ups in the loaded full-size lexicon, words found and words not.
void BM_Exist_Word(benchmark::State& state) {
  auto table = std::make_shared<vx::parole::Word_Table>(New_Table());
  vx::console::Null_Sink sink;
  vx::french::Load_Lexicon(Lexicon().Path(), *table, &sink);
  std::vector<std::u16string> probes;
  for (int k = 1; k <= vx::french::Lexicon_Classes && probes.size() < 64; ++k)
    for (const auto& record : *(*table)[k])
      if (probes.size() < 8u * static_cast<unsigned>(k)) probes.emplace_back(record->Word);
  const std::size_t found = probes.size();
  for (std::size_t i = 0; i < found; ++i) probes.push_back(probes[i] + u"zq");
  vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, table);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vx::langua::Exist_Word(probes[i]));
    if (++i == probes.size()) i = 0;
  }
  vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr);
}
BENCHMARK(BM_Exist_Word);

// A typical dialog sentence, every word already in the glossary.
void BM_Encode_Text(benchmark::State& state) {
  const std::filesystem::path file = Lexicon().Directory() / "glossary.txt";
  {
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fputs("bonjour\n,\ncomment\nvas\n-\ntu\n?\n", out);
    std::fclose(out);
  }
  vx::lexics::Glossary_Record glossary;
  vx::console::Null_Sink sink;
  vx::lexics::Load_Glossary(glossary, file, &sink);
  std::vector<long double> cells(vx::lexics::Vector_Length);
  for (auto _ : state) {
    vx::hander::Encode_Text(cells, u"bonjour, comment vas-tu ?", glossary);
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_Encode_Text);

}  // namespace
