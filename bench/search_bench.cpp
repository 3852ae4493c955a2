#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/files.hpp"
#include "engine/objects_file.hpp"
#include "engine/path_finding.hpp"
#include "engine/successors.hpp"
#include "tests/engine/tree_fixture.hpp"

extern char** environ;

namespace {

using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using T = Class_Tag_Type;
namespace engine = vx::engine;
using engine::test::Link;
using engine::test::Named;
using vx::path_finding::Search;

// A start of many classes below it, toward a name that never occurs, so
// the open list only grows.
Object_Access Start_Tree() {
  const Object_Access start = Named(T::SAVED_AC, u"Ann");
  Link(start, Named(T::NOTE, u"N1"));
  Link(Link(start, Named(T::CONTACT, u"C1")), Named(T::EVENT, u"E1"));
  return start;
}

void Grow(Search& search, std::size_t open_nodes) {
  search.Start(Start_Tree(), Named(T::NOTE, u"Nobody"));
  while (search.Open_Count() < open_nodes && !search.Idle()) search.Step();
}

// One expansion with about N nodes waiting.
void Search_Step(benchmark::State& state) {
  const auto open_nodes = static_cast<std::size_t>(state.range(0));
  Search search(100'000'000);
  Grow(search, open_nodes);
  for (auto _ : state) search.Step();
  state.SetItemsProcessed(state.iterations());
  state.counters["open"] = static_cast<double>(search.Open_Count());
}
BENCHMARK(Search_Step)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// For scale, a plain A* of the same branching written here: nodes keyed
// by class and depth in hash maps, successors by the same class table,
// costs from the class ranges alone. The goal is one expansion of the
// search per 2 us, near this one's pace.
void Plain_Hash_Astar_Step(benchmark::State& state) {
  struct Node {
    float key;
    std::uint32_t order;
    Class_Tag_Type tag;
    std::uint32_t depth;
    float g;
  };
  const auto later = [](const Node& a, const Node& b) {
    return a.key > b.key || (a.key == b.key && a.order > b.order);
  };
  const auto key_of = [](Class_Tag_Type tag, std::uint32_t depth) {
    return (static_cast<std::uint64_t>(depth) << 8) | static_cast<std::uint64_t>(tag);
  };
  std::vector<Node> open{{0.0f, 0, T::SAVED_AC, 0, 0.0f}};
  std::unordered_map<std::uint64_t, float> open_f;
  std::unordered_map<std::uint64_t, float> closed_f;
  std::uint32_t order = 1;
  const float goal_high = vx::Class_Ranges[static_cast<int>(T::NOTE)].High;
  const auto step = [&] {
    std::pop_heap(open.begin(), open.end(), later);
    const Node n = open.back();
    open.pop_back();
    for (const Class_Tag_Type tag : engine::Successor_Classes(n.tag)) {
      const vx::Abstract_Object& range = vx::Class_Ranges[static_cast<int>(tag)];
      const float g = n.g + range.Low;
      const float h = goal_high - range.High;
      const float f = g + h;
      const std::uint64_t key = key_of(tag, n.depth + 1);
      if (const auto known = open_f.find(key); known != open_f.end() && f > known->second) continue;
      const auto [closed, added] = closed_f.try_emplace(key_of(n.tag, n.depth), n.g);
      if (!added) closed->second = std::min(closed->second, n.g);
      if (const auto known = closed_f.find(key); known != closed_f.end() && f > known->second) continue;
      const auto [place, fresh] = open_f.try_emplace(key, f);
      if (!fresh) place->second = std::min(place->second, f);
      open.push_back({h - g, order++, tag, n.depth + 1, g});
      std::push_heap(open.begin(), open.end(), later);
    }
  };
  while (open.size() < static_cast<std::size_t>(state.range(0)) && !open.empty()) step();
  for (auto _ : state) step();
  state.SetItemsProcessed(state.iterations());
  state.counters["open"] = static_cast<double>(open.size());
}
BENCHMARK(Plain_Hash_Astar_Step)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The work of taking a request while N nodes wait: the copies of the new
// start and goal, and dropping the old search. A request reaches the
// thread within one expansion, so acceptance is this plus one step.
void Start_With_Open_Nodes(benchmark::State& state) {
  const auto open_nodes = static_cast<std::size_t>(state.range(0));
  Search search(100'000'000);
  const Object_Access start = Start_Tree();
  const Object_Access goal = Named(T::NOTE, u"Nobody");
  for (auto _ : state) {
    state.PauseTiming();
    Grow(search, open_nodes);
    state.ResumeTiming();
    search.Start(start, goal);
  }
}
BENCHMARK(Start_With_Open_Nodes)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond);

// A Start_Search call on the running thread, with its default step period.
void Start_Search_Call(benchmark::State& state) {
  std::ostringstream out;
  vx::path_finding::Astar_Task task({}, out);
  const Object_Access start = Start_Tree();
  const Object_Access goal = Named(T::NOTE, u"Nobody");
  for (auto _ : state) task.Start_Search(start, goal);
  task.Halt();
}
BENCHMARK(Start_Search_Call)->Iterations(50)->Unit(benchmark::kMicrosecond);

// About 10 000 objects: 24 children of the root, 24 below each, 17 below those.
Object_Access Big_Tree() {
  const Object_Access root = Named(T::UNIVERSE, u"Universe");
  for (int i = 0; i < 24; ++i) {
    const Object_Access a = Link(root, Named(T::CONTACT, u"Contact"));
    for (int j = 0; j < 24; ++j) {
      const Object_Access b = Link(a, Named(T::CAR, u"Car"));
      for (int k = 0; k < 17; ++k) Link(b, Named(k % 2 == 0 ? T::EVENT : T::HOUSE, u"Leaf"));
    }
  }
  return root;
}

class Bench_Directory {
 public:
  Bench_Directory() : path_(std::filesystem::temp_directory_path() / ("vx_search_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    vx::files::Set_Start_Directory(path_);
  }
  ~Bench_Directory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The lines of Bytes, cut with memchr: the references of the loads.
std::size_t Memchr_Lines(std::string_view bytes) {
  std::size_t lines = 0;
  const char* const end = bytes.data() + bytes.size();
  for (const char* at = bytes.data(); at < end; ++lines) {
    const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    at = feed == nullptr ? end : static_cast<const char*>(feed) + 1;
  }
  return lines;
}

std::int64_t File_Size(const std::filesystem::path& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

void Save_Tree(benchmark::State& state) {
  const Bench_Directory directory;
  const Object_Access tree = Big_Tree();
  for (auto _ : state) engine::Save_Objects(tree, "objects.txt");
  state.SetBytesProcessed(state.iterations() * File_Size(directory.Path() / "objects.txt"));
}
BENCHMARK(Save_Tree)->Unit(benchmark::kMillisecond);

// The tree the last load replaced, released whole outside the timing: the
// release thread done, and the allocator's merging of the small blocks it
// freed, which glibc leaves to the next request for a larger block (the
// next load's read buffer), made here with one such block. The program's
// loads replace no tree: each terminal is empty at start.
void Finish_Release() {
  engine::Replaced_Trees().Drain();
  const auto block = std::make_unique<char[]>(4096);
  benchmark::DoNotOptimize(block.get());
}

// The load the program makes at start (engine::Load_Objects), from the
// file on disk (in the page cache, as a file saved before is): the file
// read, its tree built, and its .bak compared. Arg 0: the .bak holds the
// same text, as at every start that follows one without changes; it is
// compared piece by piece, never read whole. Arg 1: a .bak of fewer
// objects, as at the first start after a session that added some: passed
// over by its size, its records counted in pieces, then kept as .bak.1 and
// replaced (its write and fsync timed; it is put back outside the timing).
// Each round replaces the tree of the round before, released outside the
// timing (Finish_Release); its memory is then reused warm, where the start
// builds in fresh memory: that load is Load_Tree_Fresh_Process.
void Load_Tree(benchmark::State& state) {
  const Bench_Directory directory;
  engine::Save_Objects(Big_Tree(), "objects.txt");
  const std::filesystem::path spare = directory.Path() / "objects.txt.bak";
  const bool renewed = state.range(0) == 1;
  vx::classe::text_record::Record_Writer smaller;
  engine::Write_Tree(*Named(T::UNIVERSE, u"Small"), smaller, 0);
  engine::Terminal_Record terminal;
  engine::Load_Objects(terminal, "objects.txt");
  for (auto _ : state) {
    if (renewed) {
      state.PauseTiming();
      vx::files::Write_Atomic(spare, smaller.Bytes());
      state.ResumeTiming();
    }
    if (engine::Load_Objects(terminal, "objects.txt").Status != engine::Load_Status::LOADED)
      state.SkipWithError("load failed");
    state.PauseTiming();
    Finish_Release();
    state.ResumeTiming();
  }
  if (vx::files::Read_All(spare) != vx::files::Read_All(directory.Path() / "objects.txt"))
    state.SkipWithError("the .bak is not the file's copy");
  state.SetBytesProcessed(state.iterations() * File_Size(directory.Path() / "objects.txt"));
}
BENCHMARK(Load_Tree)->ArgName("bak_renewed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Release build, 2026-12-17 19:20-19:52, medians of 5, rates by the bench
// thread's CPU time (Load_Tree_Fresh_Process: by the load's own CPU time,
// median of 15 processes), a file of 1 031 KiB, 8 cores shared with other
// builds and training runs (load average 4.2-9); the quietest run first:
//   Load_Tree/bak_renewed:0        4.6 ms  220 MB/s;  5.1-7.6 ms 132-196 MB/s
//   Load_Tree/bak_renewed:1        8.7 ms  116 MB/s;  8.9-10.9 ms 92-113 MB/s
//   Load_Tree_Fresh_Process        9.3 ms  108 MB/s;  11-15 ms    69-88 MB/s
//   Memchr_Line_Split_From_Disk    0.60 ms 1.63 GB/s; 0.61-0.75 ms 1.31-1.61 GB/s
// Before, in runs taken in turn with these (load 4.2-5.5):
// Load_Tree/bak_renewed:0 with this bench 6.8-9.4 ms (107-149 MB/s), the
// fresh process 18-23 ms (45-56 MB/s). Per object
// the load now makes one heap block for the object and one per text field
// (its name included), and nothing else; those blocks and touching the
// tree's memory are most of what is left (the clock read each object was
// made with is now one read per load, below): the read and the .bak
// comparison are about 0.7 ms.
// 2026-12-17 20:28-20:31, after the load took one reading of the clock for
// all its objects (load average 1.5-2.4, three runs of medians of 5):
//   Load_Tree/bak_renewed:0        3.4-5.9 ms 171-293 MB/s
//   Load_Tree/bak_renewed:1        6.4-7.4 ms 136-159 MB/s
//   Load_Tree_Fresh_Process        8.5-8.7 ms 116-119 MB/s (best 8.2-8.5 ms)
//   Memchr_Line_Split_From_Disk    0.59-0.60 ms 1.63-1.66 GB/s
// The build before, in runs taken in turn with these: 3.8-5.3 ms
// (189-266 MB/s), 6.8-8.1 ms, 8.4-9.1 ms (111-121 MB/s): the machine's
// noise is larger than the change, which the profile shows instead: the
// clock's share of Read_Tree_In_Memory went from 5.4 % to under 0.3 %.
// 2026-12-17 22:57-23:00, after the load hands its old tree to the release
// thread only once its text is freed (load average 18 falling to 2.7),
// medians of 5 in three runs taken in turn with the build before:
//   Load_Tree/bak_renewed:0        2.38-2.87 ms 350-422 MB/s; before 2.94-4.58 ms 220-342 MB/s
//   Load_Tree/bak_renewed:1        2.78-3.15 ms 320-362 MB/s; before 3.41-4.09 ms 246-295 MB/s
//   Load_Tree_Fresh_Process        21.4-22.7 ms 47 MiB/s;     before 22.2-22.5 ms (same)
//   Memchr_Line_Split_From_Disk    0.48-0.54 ms 1.83-2.06 GB/s
// The text's free had merged the blocks the release thread was freeing
// meanwhile (glibc merges small free blocks at any free of 64 KiB or
// more): about 1 ms of the load. The fresh process does not meet it and is
// unchanged; the machine gave both builds 2.6 times the 8.5 ms of 20:28,
// a quarter of it in the kernel (first touches of its pages).

// CPU time of one objects_process run: the thread CPU time of its load, in
// seconds; nullopt when it failed.
std::optional<double> Load_In_Process(const std::filesystem::path& file, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string program = VX_OBJECTS_PROCESS;
  const std::string argument = file.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::stod(vx::files::Read_All(output)) * 1e-9;
}

// The load as the program's start makes it: objects_process loads the file
// in a process of its own, so the tree is built in fresh memory (every page
// touched for the first time) and replaces none; the .bak holds the same
// text. Median and best of 15 processes; rates by the load's CPU time.
void Load_Tree_Fresh_Process(benchmark::State& state) {
  const Bench_Directory directory;
  engine::Save_Objects(Big_Tree(), "objects.txt");
  const std::filesystem::path path = directory.Path() / "objects.txt";
  vx::files::Write_Atomic(directory.Path() / "objects.txt.bak", vx::files::Read_All(path));
  std::vector<double> seconds;
  for (auto _ : state) {
    for (int run = 0; run < 15; ++run) {
      const std::optional<double> time = Load_In_Process(path, directory.Path() / "time.txt");
      if (!time) {
        state.SkipWithError("objects_process failed");
        return;
      }
      seconds.push_back(*time);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  const double megabytes = static_cast<double>(File_Size(path)) / (1024.0 * 1024.0);
  const double median = seconds[seconds.size() / 2];
  state.counters["load_cpu_ms"] = median * 1e3;
  state.counters["best_cpu_ms"] = seconds.front() * 1e3;
  state.counters["MiB_per_s"] = megabytes / median;
}
BENCHMARK(Load_Tree_Fresh_Process)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference of Load_Tree in the same run: the same file read from disk
// by the program's reader and cut into lines with memchr.
void Memchr_Line_Split_From_Disk(benchmark::State& state) {
  const Bench_Directory directory;
  engine::Save_Objects(Big_Tree(), "objects.txt");
  const std::filesystem::path path = directory.Path() / "objects.txt";
  for (auto _ : state) {
    benchmark::DoNotOptimize(Memchr_Lines(vx::files::Read_All(path)));
  }
  state.SetBytesProcessed(state.iterations() * File_Size(path));
}
BENCHMARK(Memchr_Line_Split_From_Disk)->Unit(benchmark::kMillisecond);

// The objects-file code alone, without the disk.
void Write_Tree_In_Memory(benchmark::State& state) {
  const Object_Access tree = Big_Tree();
  std::size_t bytes = 0;
  for (auto _ : state) {
    vx::classe::text_record::Record_Writer file;
    engine::Write_Tree(*tree, file, 0);
    bytes = file.Bytes().size();
    benchmark::DoNotOptimize(file.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(Write_Tree_In_Memory)->Unit(benchmark::kMillisecond);

// The tree read is released at the end of each round, inside the timing
// when Arg is 1: what a load would cost if it released the tree it replaces
// itself. Load_Tree_In_Memory is the load as the user waits for it.
void Read_Tree_In_Memory(benchmark::State& state) {
  vx::classe::text_record::Record_Writer written;
  engine::Write_Tree(*Big_Tree(), written, 0);
  const std::string& bytes = written.Bytes();
  const bool release_timed = state.range(0) == 1;
  for (auto _ : state) {
    auto terminal = std::make_unique<engine::Terminal_Record>();
    vx::classe::text_record::Record_Reader file(bytes);
    terminal->Root = engine::Read_Object(file, nullptr);
    terminal->Current = terminal->Root;
    engine::Read_Tree(*terminal, file);
    benchmark::DoNotOptimize(terminal->Root.get());
    if (!release_timed) state.PauseTiming();
    terminal.reset();
    if (!release_timed) state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(Read_Tree_In_Memory)->ArgName("release")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A load as the user waits for it: the text read into a terminal that holds
// the tree of the round before, which the load hands to the release thread
// once the new one is in place. That thread is done before the next round,
// outside the timing, as it is long before anybody loads again.
void Load_Tree_In_Memory(benchmark::State& state) {
  vx::classe::text_record::Record_Writer written;
  engine::Write_Tree(*Big_Tree(), written, 0);
  const std::string& bytes = written.Bytes();
  engine::Terminal_Record terminal;
  engine::Load_Objects_Text(terminal, bytes);
  for (auto _ : state) {
    if (engine::Load_Objects_Text(terminal, bytes).Status != engine::Load_Status::LOADED)
      state.SkipWithError("load failed");
    state.PauseTiming();
    Finish_Release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(Load_Tree_In_Memory)->Unit(benchmark::kMillisecond);

// The references for the two above, over the same text in the same run:
// the lines of the saved tree appended to one string, and the text cut into
// lines with memchr. The objects file aims at 200 MB/s each way.
std::vector<std::string> Saved_Lines() {
  vx::classe::text_record::Record_Writer written;
  engine::Write_Tree(*Big_Tree(), written, 0);
  std::vector<std::string> lines;
  std::istringstream in(written.Bytes());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Plain_Line_Write(benchmark::State& state) {
  const std::vector<std::string> lines = Saved_Lines();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text += '\n';
    }
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(Plain_Line_Write)->Unit(benchmark::kMillisecond);

void Memchr_Line_Split(benchmark::State& state) {
  vx::classe::text_record::Record_Writer written;
  engine::Write_Tree(*Big_Tree(), written, 0);
  const std::string& bytes = written.Bytes();
  for (auto _ : state) benchmark::DoNotOptimize(Memchr_Lines(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(Memchr_Line_Split)->Unit(benchmark::kMillisecond);

// The same file through cp, for scale.
void Copy_With_Cp(benchmark::State& state) {
  const Bench_Directory directory;
  engine::Save_Objects(Big_Tree(), "objects.txt");
  const std::string from = (directory.Path() / "objects.txt").string();
  const std::string to = (directory.Path() / "copy.txt").string();
  for (auto _ : state) {
    char cp[] = "cp";
    std::vector<char*> argv{cp, const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv.data(), environ) != 0) state.SkipWithError("no cp");
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  state.SetBytesProcessed(state.iterations() * File_Size(directory.Path() / "objects.txt"));
}
BENCHMARK(Copy_With_Cp)->Unit(benchmark::kMillisecond);

}  // namespace
