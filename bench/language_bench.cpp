#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Where and how a process runs: its working directory and environment
// (the bench's own when empty). Its input is empty, its output thrown away.
struct Process_Setting {
  std::filesystem::path directory;
  std::vector<std::string> environment;
};

// One process run: wall and CPU time (user and system, as wait4 gives them).
Process_Time Run_Process(std::vector<std::string> arguments, const Process_Setting& setting = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!setting.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, setting.directory.c_str());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = setting.environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                                  variables.empty() ? environ : envp.data());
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

// A start-up directory as a user has one: the shipped data files, or the
// same with the full-size lexicon, and a home whose users file has one user.
class Start_Directory {
 public:
  explicit Start_Directory(bool full_size)
      : directory_(std::filesystem::temp_directory_path() /
                   ("vx-start-" + std::to_string(::getpid()) + (full_size ? "-full" : "-shipped"))) {
    std::filesystem::create_directories(directory_ / "home");
    std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data", directory_ / "data");
    if (full_size)
      std::filesystem::copy_file(Lexicon().Path(), directory_ / "data" / "Lexique383.tsv",
                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(directory_ / "home" / "users.txt")
        << "ann\ne5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4\nAnn\n1 rue\n75001\nParis\nann@example.org\n\n";
  }
  Start_Directory(const Start_Directory&) = delete;
  Start_Directory& operator=(const Start_Directory&) = delete;
  ~Start_Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  Process_Setting Setting() const {
    std::vector<std::string> environment = {"HOME=" + (directory_ / "home").string(), "LOGNAME=ann",
                                            "LANG=C.UTF-8", "TERM=xterm"};
    if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    return {directory_, environment};
  }

 private:
  std::filesystem::path directory_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1.0 : values[values.size() / 2];
}

// The lexicon's whole cost in the real program: `bin/vexmor -q` (built by
// `make all`) from its start to the password prompt, where its empty input
// ends it, once with the full-size lexicon and once with the shipped one,
// CPU time by wait4; the difference is the lexicon's. Beside it `cut -f1,4`
// over the full-size file, the three run in turn, twenty-five rounds,
// medians: on a virtual machine the first touches of a start's fresh memory
// vary by several milliseconds from one start to the next. The goal is a
// "ratio" of 0.5 or less.
void BM_Program_Start_Lexicon_Against_Cut(benchmark::State& state) {
  const std::string program = (std::filesystem::path(VX_SOURCE_DIR) / "bin" / "vexmor").string();
  if (!std::filesystem::is_regular_file(program)) {
    state.SkipWithError("no bin/vexmor: run make all first");
    return;
  }
  const Start_Directory full(true);
  const Start_Directory shipped(false);
  const std::string file = Lexicon().Path().string();
  std::vector<double> full_cpu, shipped_cpu, lexicon_cpu, cut_cpu;
  for (auto _ : state) {
    // A first start makes the objects files every later start reads.
    Run_Process({program, "-q"}, full.Setting());
    Run_Process({program, "-q"}, shipped.Setting());
    for (int round = 0; round < 25; ++round) {
      const Process_Time with_full = Run_Process({program, "-q"}, full.Setting());
      const Process_Time with_shipped = Run_Process({program, "-q"}, shipped.Setting());
      const Process_Time cut = Run_Process({"cut", "-f1,4", file});
      if (with_full.cpu < 0 || with_shipped.cpu < 0 || cut.cpu < 0) {
        state.SkipWithError("a process failed");
        return;
      }
      full_cpu.push_back(with_full.cpu);
      shipped_cpu.push_back(with_shipped.cpu);
      lexicon_cpu.push_back(with_full.cpu - with_shipped.cpu);
      cut_cpu.push_back(cut.cpu);
    }
  }
  state.counters["full_cpu_ms"] = Median(full_cpu) * 1e3;
  state.counters["shipped_cpu_ms"] = Median(shipped_cpu) * 1e3;
  state.counters["lexicon_cpu_ms"] = Median(lexicon_cpu) * 1e3;
  state.counters["cut_cpu_ms"] = Median(cut_cpu) * 1e3;
  state.counters["ratio"] = Median(lexicon_cpu) / Median(cut_cpu);
}
BENCHMARK(BM_Program_Start_Lexicon_Against_Cut)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
      if (probes.size() < 8u * static_cast<unsigned>(k)) probes.emplace_back(record->Word.Text());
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

// The first question to a freshly loaded full-size lexicon, which files its
// words in the index: what the first organizer command pays once, beside
// the load it follows. CPU time of this thread; the memory is fresh, as in
// the program.
void BM_First_Exist_Word(benchmark::State& state) {
  vx::console::Null_Sink sink;
  std::vector<double> load_ms, first_ms;
  for (auto _ : state) {
    auto table = std::make_shared<vx::parole::Word_Table>(New_Table());
    const auto cpu = [] {
      timespec now{};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    };
    const double started = cpu();
    vx::french::Load_Lexicon(Lexicon().Path(), *table, &sink);
    vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, table);
    const double loaded = cpu();
    benchmark::DoNotOptimize(vx::langua::Exist_Word(u"maison"));
    first_ms.push_back(cpu() - loaded);
    load_ms.push_back(loaded - started);
    vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr);
  }
  state.counters["load_cpu_ms"] = Median(load_ms);
  state.counters["first_question_cpu_ms"] = Median(first_ms);
}
BENCHMARK(BM_First_Exist_Word)->Iterations(7)->Unit(benchmark::kMillisecond);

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
