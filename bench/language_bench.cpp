#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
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

// Seconds of one `cut -f1,4` over the file, its output thrown away.
double Cut_Seconds(const std::filesystem::path& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string path = file.string();
  char cut[] = "cut";
  char fields[] = "-f1,4";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  char* argv[] = {cut, fields, name.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "cut", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1.0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both passes, the running count and the tally, written to a sink that
// drops them. "cut_ms" is the time of `cut -f1,4` over the same file in the
// same run: the load should be no slower.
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
}
BENCHMARK(BM_Lexicon_Load)->Unit(benchmark::kMillisecond);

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
      if (probes.size() < 8u * static_cast<unsigned>(k)) probes.push_back(*record->Word);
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
