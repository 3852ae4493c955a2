// Key to terminal through the whole program: bin/vexmor under a
// pseudo-terminal, logged in, each key written to the terminal and timed
// until the screen shows what it did; its own keyboard reader, console and
// mode threads on the way, as a person's keys take them. Beside it, in the
// same run and on the same kind of terminal, a raw-mode echo program
// (`stty raw -echo; exec cat`) gives the floor: the terminal's own cost.
// key_latency_bench calls the modes' Key directly and leaves the reader out.
// VX_BENCH_PROGRAM names another build of the program to compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <openssl/sha.h>
#include <termios.h>

#include "tests/support/pty_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vx::test::Pty_Program;
using vx::test::Screen;

constexpr int Lines = 67;
constexpr int Columns = 240;
constexpr char Typed = 'Q';
constexpr char Erase = 127;

std::string Sha1_Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  ::SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    hex += Hex[byte >> 4];
    hex += Hex[byte & 15];
  }
  return hex;
}

std::size_t Typed_On(const Screen& screen) {
  std::size_t count = 0;
  for (int line = 1; line <= screen.Lines(); ++line) {
    const std::string row = screen.Row(line);
    count += static_cast<std::size_t>(std::count(row.begin(), row.end(), Typed));
  }
  return count;
}

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// The program logged in as tester in a fixture home of its own, in the
// mode of the starting menu's Choice, waiting for keys.
std::unique_ptr<Pty_Program> Start_Program(char choice, const std::string& shown) {
  const char* other = std::getenv("VX_BENCH_PROGRAM");
  const std::string path = other != nullptr ? other : VEXMOR_PROGRAM;
  auto program = std::make_unique<Pty_Program>(
      std::vector<std::string>{"/bin/sh", "-c",
                               "while [ ! -e ready ]; do sleep 0.01; done; exec env LOGNAME=tester '" + path + "' -q"},
      Lines, Columns);
  std::filesystem::copy(VEXMOR_DATA, program->Home() / "data", std::filesystem::copy_options::recursive);
  vx::test::Write_File(program->Home() / "users.txt",
                       "tester\n" + Sha1_Hex("secret") +
                           "\nTest User\n1 rue des Lilas\n75001\nParis\nt@example.org\nhttp://example.org\n");
  vx::test::Write_File(program->Home() / "ready", "");
  if (!program->Wait_For_Text("Password :", std::chrono::seconds(60))) return nullptr;
  program->Send("secret\r");
  if (!program->Wait_For_Text("Choose the starting mode")) return nullptr;
  program->Send(std::string(1, choice) + "\r");
  if (!program->Wait_For_Text(shown)) return nullptr;
  // Whatever the mode draws after its first screen has settled.
  program->Wait_For([](const Screen&) { return false; }, std::chrono::milliseconds(500));
  return program;
}

// A typed character, then DEL: each timed until the screen shows it.
void Time_Key(Pty_Program& program, std::vector<double>& times) {
  const std::size_t before = Typed_On(program.Shown());
  auto start = Clock::now();
  program.Send(std::string(1, Typed));
  if (!program.Wait_For([&](const Screen& s) { return Typed_On(s) > before; })) return;
  times.push_back(Ms(Clock::now() - start));
  start = Clock::now();
  program.Send(std::string(1, Erase));
  if (!program.Wait_For([&](const Screen& s) { return Typed_On(s) <= before; })) return;
  times.push_back(Ms(Clock::now() - start));
}

// The echo program: every byte back as it comes.
void Time_Echo(Pty_Program& echo, std::vector<double>& times) {
  const std::size_t before = echo.Output().size();
  const auto start = Clock::now();
  echo.Send(std::string(1, Typed));
  if (!echo.Wait_For([&](const Screen&) { return echo.Output().find(Typed, before) != std::string::npos; })) return;
  times.push_back(Ms(Clock::now() - start));
}

double Percentile(std::vector<double> times, double share) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, static_cast<std::size_t>(share * static_cast<double>(times.size())))];
}

// Keys of the program and of the echo in turns, so that both meet the
// machine as it is at the same moments.
void Key_To_Terminal(benchmark::State& state, char choice, const std::string& shown) {
  const std::unique_ptr<Pty_Program> program = Start_Program(choice, shown);
  if (!program) {
    state.SkipWithError("the program did not come to its mode");
    return;
  }
  Pty_Program echo({"/bin/sh", "-c", "stty raw -echo; exec cat"}, Lines, Columns);
  echo.Wait_For([&](const Screen&) { return (echo.Settings().c_lflag & ECHO) == 0; });
  std::vector<double> keys;
  std::vector<double> echoes;
  for (auto _ : state) {
    Time_Key(*program, keys);
    Time_Echo(echo, echoes);
    Time_Echo(echo, echoes);
  }
  state.counters["p50_ms"] = Percentile(keys, 0.5);
  state.counters["p90_ms"] = Percentile(keys, 0.9);
  state.counters["p99_ms"] = Percentile(keys, 0.99);
  state.counters["echo_p50_ms"] = Percentile(echoes, 0.5);
  state.counters["echo_p90_ms"] = Percentile(echoes, 0.9);
  state.counters["echo_p99_ms"] = Percentile(echoes, 0.99);
  program->Signal(SIGTERM);
  program->Wait_Exit(std::chrono::seconds(30));
}

void BM_Reader_Dialog(benchmark::State& state) { Key_To_Terminal(state, '1', "two esc to quit"); }
void BM_Reader_Organizer(benchmark::State& state) { Key_To_Terminal(state, '3', "Content of Universe"); }
void BM_Reader_Multi(benchmark::State& state) { Key_To_Terminal(state, '4', "cmd:"); }

BENCHMARK(BM_Reader_Dialog)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reader_Organizer)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reader_Multi)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
