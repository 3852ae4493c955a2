/*
 * Exercises a neural network from its settings, through training and queries, to the weights file
 * it leaves behind. The training tests build settings with Small, train on patterns from Samples,
 * and then look at the returned error, the captured console text or the bytes on disk. Runs can be
 * compared exactly because the clock in the settings is frozen and seeds the generator.
 * Neural_Query adds hand-made weights whose answers can be worked out on paper. Other tests cover
 * the progress text, the seed, and the number of helper threads allowed by processors and control
 * group quotas.
 */
#include "language/neural.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "tests/support/temp_home.hpp"
#include "tests/support/time_zone.hpp"

namespace {

using vx::neural::Neural;
using vx::neural::Neural_Settings;
using vx::neural::Real;
using vx::neural::Samples_Set;
using vx::neural::Vector;
using Time = dovevero::date_handler::Time;

// Width of both the input and the output layer. The file sizes below follow from it: 80 * 20 + 80
// * 21 + 20 = 3300 weights of 80 bytes each, so 264000 bytes.
constexpr int Cells = 20;

// Sparse bit patterns, as the sentence coding gives them.
Vector Bits_Of(unsigned seed) {
  Vector cells(Cells, 0.0L);
  // The product wraps modulo 2^32, which is well defined for unsigned, and n % 29 keeps the shift
  // below the 32 bits of the type. A cell is set when the shifted value divides by 5, about one in
  // five.
  for (int n = 0; n < Cells; ++n)
    if (((seed * 2654435761u) >> (n % 29)) % 5 == 0) cells[static_cast<std::size_t>(n)] = 1.0L;
  return cells;
}

// Pattern n takes the seeds 2n + 1 and 2n + 2, so a smaller set is a prefix of a larger one:
// Samples(9) begins with the four patterns of Samples(4). The comparison of truncated sample sets
// rests on that.
Samples_Set Samples(int count) {
  Samples_Set samples;
  for (int n = 0; n < count; ++n) samples.push_back({Bits_Of(2u * n + 1), Bits_Of(2u * n + 2)});
  return samples;
}

Time At(int hour, int minute, int second, int millis) {
  // Only the time of day seeds the generator; the zone does not matter for
  // comparing two runs at the same instant.
  return std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000 + hour) +
         std::chrono::minutes(minute) + std::chrono::seconds(second) + std::chrono::milliseconds(millis);
}

// Two networks given the same time draw the same random weights, since the clock returns the
// captured instant at each call. Tests with fewer or more samples play against the four patterns
// set here.
Neural_Settings Small(std::string file, Time now = At(10, 20, 30, 400)) {
  Neural_Settings settings;
  settings.Num_Inputs = Cells;
  settings.Num_Outputs = Cells;
  settings.Num_Patterns = 4;
  settings.Weights_Filename = std::move(file);
  settings.Clock = [now] { return now; };
  settings.Workers = 0;
  return settings;
}

int Count_Of(const std::string& text, const std::string& word) {
  int count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// Swaps the console sink for the life of a test. Members are initialised in declaration order, so
// capture_ has to stand before previous_: the initialiser of previous_ installs capture_ and keeps
// the sink that was there, which the destructor puts back.
class Neural_Test : public ::testing::Test {
 protected:
  Neural_Test() : capture_(std::make_shared<vx::console::Capture_Sink>()), previous_(vx::console::Set_Sink(capture_)) {}
  ~Neural_Test() override { vx::console::Set_Sink(previous_); }
  // Loops that train several networks call this after each run and count on getting just the text
  // printed since the last call.
  std::string Printed() { return capture_->Take(); }

  vx::test::Temp_Home home_;
  std::shared_ptr<vx::console::Capture_Sink> capture_;
  std::shared_ptr<vx::console::Output_Sink> previous_;
};

TEST(NeuralProgress, LineHasTheFixedLayout) {
  EXPECT_EQ(vx::neural::Progress_Line(8.92857142857142857E-03L, 7), "\r   RMS_Error: 8.92857142857142857E-03Epoch: 7");
  EXPECT_EQ(vx::neural::Progress_Line(0.0L, 12345), "\r   RMS_Error: 0.00000000000000000E+00Epoch: 12345");
}

TEST(NeuralProgress, StatusLineAddsTheThresholdThePaceAndTheTimeLeft) {
  struct Case {
    int epoch;
    int max_epochs;
    double seconds;
    const char* tail;
  };
  // At 50 epochs in 2 s the pace is 25 per second, so the 9950 left take 398 s, or 6 min 38 s.
  // With 0 s elapsed there is no pace to give. Seconds are rounded to the nearest: 0.2 s shows as
  // 0 and 0.7 s as 1.
  const Case cases[] = {
      {7, 10000, 0.0, ""},
      {50, 10000, 2.0, ", 25.0 epochs/s, 6 min 38 s left to 10000 epochs"},
      {3, 10000, 2.0, ", 1.50 epochs/s, 1 h 51 min left to 10000 epochs"},
      {100, 120, 1.0, ", 100.0 epochs/s, 0 s left to 120 epochs"},
      {40, 47, 4.0, ", 10.0 epochs/s, 1 s left to 47 epochs"},
      {10000, 10000, 400.0, ", 25.0 epochs/s"},
  };
  // The escape sequence at the end erases the rest of the terminal line, so a shorter status
  // leaves no tail of a longer one behind.
  for (const Case& c : cases)
    EXPECT_EQ(vx::neural::Status_Line(8.92857142857142857E-03L, c.epoch, 0.006L, c.max_epochs,
                                      std::chrono::duration<double>(c.seconds)),
              vx::neural::Progress_Line(8.92857142857142857E-03L, c.epoch) + "   threshold 6.00E-03" + c.tail +
                  "\x1b[K");
}

TEST(NeuralSeed, ComesFromTheTimeOfDay) {
  const vx::test::Time_Zone utc("UTC0");
  const auto seed = vx::neural::Seed_From_Time(At(10, 20, 30, 456));
  EXPECT_EQ(seed.I, 10);
  EXPECT_EQ(seed.J, 20);
  EXPECT_EQ(seed.K, 30);
  EXPECT_EQ(seed.L, 46);
  // Hour 0, minute 0 and second 1 are all raised to 2. The fourth value follows the hundredths of
  // a second: 456 ms gives 46 and 999 ms gives 100.
  const auto low = vx::neural::Seed_From_Time(At(0, 0, 1, 999));
  EXPECT_EQ(low.I, 2);
  EXPECT_EQ(low.J, 2);
  EXPECT_EQ(low.K, 2);
  EXPECT_EQ(low.L, 100);
}

TEST_F(Neural_Test, AFixedSeedGivesTheSameWeightsTwice) {
  Neural first(Small("a.wgt1"));
  Neural second(Small("b.wgt1"));
  const Real error_a = first.Train(Samples(4), 3, false, 0.006L);
  const Real error_b = second.Train(Samples(4), 3, false, 0.006L);
  EXPECT_EQ(error_a, error_b);
  EXPECT_EQ(vx::test::Read_File("a.wgt1"), vx::test::Read_File("b.wgt1"));
  EXPECT_EQ(vx::test::Read_File("a.wgt1").size(), (80u * Cells + 80u * (1 + Cells) + Cells) * 80u);

  Neural other_time(Small("c.wgt1", At(10, 20, 31, 400)));
  EXPECT_NE(other_time.Train(Samples(4), 3, false, 0.006L), error_a);
  EXPECT_NE(vx::test::Read_File("c.wgt1"), vx::test::Read_File("a.wgt1"));
}

TEST_F(Neural_Test, OneEpochPrintsOneLineAndSaves) {
  Neural network(Small("one.wgt"));
  const Real error = network.Train(Samples(4), 1, false, 0.006L);
  const std::string printed = Printed();
  EXPECT_EQ(printed, vx::neural::Log_Line(error, 1));
  EXPECT_EQ(printed.substr(0, 14), "   RMS_Error: ");
  EXPECT_TRUE(std::filesystem::exists("one.wgt"));
}

// Output that is not a terminal keeps a line every hundred epochs and the
// last one, each a line of its own.
TEST_F(Neural_Test, AwayFromATerminalALineEveryHundredEpochs) {
  struct Case {
    int epochs;
    std::vector<int> shown;
  };
  const Case cases[] = {{99, {99}}, {100, {100}}, {250, {100, 200, 250}}};
  for (const Case& c : cases) {
    Neural network(Small("log.wgt"));
    // A threshold of 0 keeps convergence from ending the run before the full count of epochs.
    network.Train(Samples(2), c.epochs, false, 0.0L);
    const std::string printed = Printed();
    std::string expected_epochs;
    std::string shown_epochs;
    for (const int epoch : c.shown) expected_epochs += " " + std::to_string(epoch);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < printed.size();) {
      const std::size_t end = printed.find('\n', start);
      // The assertion has to leave the test here: npos + 1 is 0, so going on without a line end
      // would start the scan over and never finish.
      ASSERT_NE(end, std::string::npos) << c.epochs << ": a line without its end";
      const std::string line = printed.substr(start, end - start);
      EXPECT_EQ(line.find('\r'), std::string::npos) << line;
      EXPECT_EQ(line.rfind("   RMS_Error:", 0), 0u) << line;
      shown_epochs += " " + line.substr(line.rfind("Epoch:") + 7);
      ++lines;
      start = end + 1;
    }
    EXPECT_EQ(shown_epochs, expected_epochs) << c.epochs;
    EXPECT_EQ(lines, c.shown.size()) << c.epochs;
  }
}

TEST(NeuralHelpers, OnePerUsableProcessorBeyondTheCallers) {
  struct Case {
    int processors;
    int helpers;
  };
  // The caller works too, so one processor is set aside for it: 8 give 7 helpers. The count is 15
  // for both 16 and 64 processors.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {8, 7}, {16, 15}, {64, 15}};
  for (const Case& c : cases) EXPECT_EQ(vx::neural::Helper_Count(c.processors), c.helpers) << c.processors;
}

// The processors are those the process may run on, not the machine's: the
// calling thread's affinity is narrowed as taskset would narrow it.
TEST(NeuralHelpers, TheProcessorsAreThoseOfTheAffinityMask) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  const auto limit = vx::neural::Cgroup_Cpu_Limit();
  // The machine that runs the test may have a quota of its own, so the expectation allows for it.
  // A fraction is rounded up, to at least one: 2.5 counts as 3 and 0.3 as 1.
  const auto expected = [&](int count) {
    return limit ? std::min(count, std::max(1, static_cast<int>(std::ceil(*limit)))) : count;
  };
  EXPECT_EQ(vx::neural::Usable_Processors(), expected(static_cast<int>(cpus.size())));
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (count > cpus.size()) continue;
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (std::size_t n = 0; n < count; ++n) CPU_SET(cpus[n], &narrowed);
    ASSERT_EQ(::sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    // These checks do not leave the test when they fail, so the full mask is still put back below.
    // Otherwise later tests would run on the narrowed one.
    EXPECT_EQ(vx::neural::Usable_Processors(), expected(static_cast<int>(count))) << count;
    EXPECT_EQ(vx::neural::Default_Workers(), expected(static_cast<int>(count)) - 1) << count;
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
  }
}

// A CPU quota of the control group counts too, the tightest on the way up,
// in either version of the control groups.
TEST(NeuralHelpers, ACgroupQuotaLimitsTheProcessors) {
  vx::test::Temp_Home home;
  const std::filesystem::path root = home.Path();
  const auto write = [&](const std::filesystem::path& relative, const std::string& text) {
    std::filesystem::create_directories((root / relative).parent_path());
    vx::test::Write_File(root / relative, text);
  };
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<double> limit;
  };
  const std::string mount_2 = "30 20 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
  const std::string mount_1 =
      "40 20 0:30 / /sys/fs/cgroup/cpu rw,nosuid - cgroup cgroup rw,cpu,cpuacct\n"
      "41 20 0:31 / /sys/fs/cgroup/memory rw,nosuid - cgroup cgroup rw,memory\n";
  // The limit is a quota divided by its period, the smallest on the path counting: /a/b itself
  // says max, but its parent allows 150000 / 100000 = 1.5. In version 1 a quota of -1 stands for
  // none, so /x/y falls back on /x with 300000 / 100000 = 3. The memory line has another path and
  // must not be taken for the cpu one.
  const Case cases[] = {
      {"version 2, the group's own quota",
       {{"proc/self/cgroup", "0::/job\n"}, {"proc/self/mountinfo", mount_2},
        {"sys/fs/cgroup/job/cpu.max", "250000 100000\n"}},
       2.5},
      {"version 2, a tighter quota above",
       {{"proc/self/cgroup", "0::/a/b\n"}, {"proc/self/mountinfo", mount_2},
        {"sys/fs/cgroup/a/cpu.max", "150000 100000\n"}, {"sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}},
       1.5},
      {"version 2, no quota",
       {{"proc/self/cgroup", "0::/a\n"}, {"proc/self/mountinfo", mount_2},
        {"sys/fs/cgroup/a/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"version 1",
       {{"proc/self/cgroup", "5:memory:/x\n4:cpu,cpuacct:/x/y\n"}, {"proc/self/mountinfo", mount_1},
        {"sys/fs/cgroup/cpu/x/y/cpu.cfs_quota_us", "-1\n"}, {"sys/fs/cgroup/cpu/x/y/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/cpu/x/cpu.cfs_quota_us", "300000\n"}, {"sys/fs/cgroup/cpu/x/cpu.cfs_period_us", "100000\n"}},
       3.0},
      {"no control group files", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Files left from the case before would still set a limit, for instance in the last case,
    // which writes none and expects none.
    std::filesystem::remove_all(root / "proc");
    std::filesystem::remove_all(root / "sys");
    for (const auto& [relative, text] : c.files) write(relative, text);
    EXPECT_EQ(vx::neural::Cgroup_Cpu_Limit(root), c.limit) << c.name;
  }
}

TEST_F(Neural_Test, OnATerminalEachEpochRewritesOneStatusLine) {
  Neural_Settings settings = Small("status.wgt");
  settings.Status = true;
  Neural network(settings);
  network.Train(Samples(4), 3, false, 0.006L);
  const std::string printed = Printed();
  EXPECT_EQ(Count_Of(printed, "\r   RMS_Error:"), 3);
  EXPECT_EQ(Count_Of(printed, "   threshold 6.00E-03"), 3);
  EXPECT_EQ(Count_Of(printed, "\n"), 1);
  EXPECT_EQ(printed.substr(printed.size() - 4), "\x1b[K\n");
}

TEST_F(Neural_Test, EpochCountsBelowOneCountAsOne) {
  for (const int max_epochs : {0, -5}) {
    Neural network(Small("low.wgt"));
    network.Train(Samples(2), max_epochs, false, 0.0L);
    EXPECT_EQ(Count_Of(Printed(), "Epoch:"), 1);
  }
}

TEST_F(Neural_Test, ConvergenceNeverStopsBeforeTheFourthEpoch) {
  Neural network(Small("conv.wgt"));
  // The threshold is so wide that nothing but the minimum of four epochs holds the run back.
  network.Train(Samples(4), 100, false, 1.0L);
  const std::string printed = Printed();
  EXPECT_EQ(Count_Of(printed, "Epoch:"), 1);
  EXPECT_NE(printed.find("Epoch: 4\n"), std::string::npos);
}

TEST_F(Neural_Test, A_Stop_Ends_The_Training_At_The_Epoch_With_Its_Weights_Written) {
  Neural network(Small("stop.wgt"));
  // The flag is up before training begins, yet the file must be whole, 3300 records, and give a
  // new network the same weights.
  const std::atomic<bool> stop{true};
  network.Train(Samples(4), 100, false, 0.0L, &stop);
  EXPECT_EQ(Count_Of(Printed(), "Epoch:"), 1);
  EXPECT_EQ(vx::test::Read_File("stop.wgt").size(), (80u * Cells + 80u * (1 + Cells) + Cells) * 80u);
  EXPECT_EQ(Neural(Small("stop.wgt")).Weights(), network.Weights());
}

TEST_F(Neural_Test, FewerSamplesThanPatternsTrainsOnThoseRead) {
  Neural network(Small("few.wgt"));
  EXPECT_NO_THROW(network.Train(Samples(2), 2, false, 0.006L));
  Neural more(Small("more.wgt"));
  // Samples past the network's pattern count are left out.
  EXPECT_EQ(more.Train(Samples(9), 2, false, 0.006L), Neural(Small("four.wgt")).Train(Samples(4), 2, false, 0.006L));
}

TEST_F(Neural_Test, NoSampleIsAClearErrorAndTrainsNothing) {
  Neural network(Small("none.wgt"));
  EXPECT_THROW(network.Train({}, 10, false, 0.006L), vx::errors::Spec_Error);
  EXPECT_FALSE(std::filesystem::exists("none.wgt"));
  EXPECT_EQ(Printed(), "");
}

TEST_F(Neural_Test, ReuseWithoutAUsableFileFailsBeforeAnyEpoch) {
  Neural missing(Small("missing.wgt"));
  EXPECT_THROW(missing.Train(Samples(4), 3, true, 0.006L), vx::errors::Name_Error);
  // 800 bytes are ten whole records of the 3300 needed. The file must survive the failed attempt
  // with its content untouched.
  vx::test::Write_File("short.wgt", std::string(800, '\0'));
  Neural short_file(Small("short.wgt"));
  EXPECT_THROW(short_file.Train(Samples(4), 3, true, 0.006L), vx::errors::End_Error);
  EXPECT_EQ(Printed(), "");
  EXPECT_FALSE(std::filesystem::exists("missing.wgt"));
  EXPECT_EQ(vx::test::Read_File("short.wgt"), std::string(800, '\0'));
}

TEST_F(Neural_Test, ShortSamplesAreRefused) {
  Neural network(Small("bad.wgt"));
  Samples_Set samples = Samples(2);
  samples[1].Output.pop_back();
  EXPECT_THROW(network.Train(samples, 3, false, 0.006L), vx::errors::Range_Error);
  EXPECT_FALSE(std::filesystem::exists("bad.wgt"));
}

TEST_F(Neural_Test, AnUnwritableFileFailsAtTheFirstEpoch) {
  Neural_Settings settings = Small("no/such/dir/x.wgt");
  settings.Status = true;  // every epoch shown
  Neural network(settings);
  EXPECT_THROW(network.Train(Samples(4), 5, false, 0.006L), vx::errors::Io_Error);
  EXPECT_EQ(Count_Of(Printed(), "Epoch:"), 1);
}

// A save that fails during the training is said on a line of its own, with
// the file and the system's reason, never glued to the epoch's status line.
TEST_F(Neural_Test, AFailedSaveEndsTheStatusLineAndSaysWhy) {
  vx::test::Write_File("kept.wgt", "old weights");
  std::filesystem::permissions("kept.wgt", std::filesystem::perms(0444));
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"no/such/dir/x.wgt", "x.wgt: No such file or directory"},
                        Case{"kept.wgt", "kept.wgt: read-only"}}) {
    SCOPED_TRACE(c.file);
    for (const bool status : {false, true}) {
      Neural_Settings settings = Small(c.file);
      settings.Status = status;
      Neural network(settings);
      try {
        network.Train(Samples(4), 5, false, 0.006L);
        ADD_FAILURE() << "the save went through";
      } catch (const vx::errors::Io_Error& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      }
      const std::string printed = Printed();
      // Calling back on an empty string is undefined, so this check has to stop the test first.
      ASSERT_FALSE(printed.empty());
      EXPECT_EQ(printed.back(), '\n') << printed;
    }
  }
  EXPECT_EQ(vx::test::Read_File("kept.wgt"), "old weights");
}

// Retraining in place from memory ends exactly where retraining a network
// that reads the same file ends.
TEST_F(Neural_Test, ReuseInMemoryMatchesReuseFromTheFile) {
  Neural base(Small("base.wgt"));
  base.Train(Samples(4), 2, false, 0.006L);
  // The copy is taken between the two trainings, so base goes on from memory and fresh from the
  // same weights on disk.
  std::filesystem::copy_file("base.wgt", "copy.wgt");
  Neural fresh(Small("copy.wgt"));
  const Samples_Set retrain = Samples(2);
  const Real in_memory = base.Train(retrain, 3, true, 0.006L);
  const Real from_file = fresh.Train(retrain, 3, true, 0.006L);
  EXPECT_EQ(in_memory, from_file);
  EXPECT_EQ(vx::test::Read_File("base.wgt"), vx::test::Read_File("copy.wgt"));
  EXPECT_EQ(base.Weights().Encode(), vx::test::Read_File("base.wgt"));
}

TEST_F(Neural_Test, IntermediateSavesLeaveTheFinalWeightsInTheFile) {
  // The two ends of the range: an interval of zero has passed at every check, and the longest one
  // does not pass during a run. The final save must happen either way.
  for (const auto interval :
       {std::chrono::steady_clock::duration::zero(), std::chrono::steady_clock::duration::max()}) {
    Neural_Settings settings = Small("interval.wgt");
    settings.Save_Interval = interval;
    Neural network(settings);
    network.Train(Samples(3), 6, false, 0.0L);
    Neural reader(Small("interval.wgt"));
    EXPECT_EQ(reader.Weights().Encode(), network.Weights().Encode());
  }
}

// Adds weights with a known result: with the rest switched off, output j is tanh(bias / 2) for
// whatever question is asked.
class Neural_Query : public Neural_Test {
 protected:
  // Every weight off but the output biases: answers are fixed by them.
  void Store_Biases(Neural& network, const Vector& biases) {
    vx::neural::Weight_Set weights(Cells, Cells);
    std::fill(weights.Active.begin(), weights.Active.end(), 0);
    for (int j = 1; j <= Cells; ++j) {
      const std::size_t b = weights.Output_Index(j, 0);
      weights.Active[b] = 1;
      weights.Value[b] = biases[static_cast<std::size_t>(j - 1)];
    }
    // This also writes the weights file: a test below renames such a file without any training
    // having made it.
    network.Store_Weights(weights);
  }
};

TEST_F(Neural_Query, AnswersAreOnesWhereTheOutputReachesOneHalf) {
  Neural network(Small("q.wgt"));
  Vector biases(Cells, 0.0L);
  // The answer turns to 1 where tanh(bias / 2) reaches 0.5, that is at a bias of ln 3 = 1.098612.
  // So 1.1 lies just above and gives 1, and 1.0986 just below and gives 0.
  biases[0] = 100.0L;   // output near 1
  biases[1] = -100.0L;  // near -1
  biases[2] = 1.0L;     // tanh(0.5) = 0.46
  biases[3] = 1.1L;     // tanh(0.55) = 0.50052
  biases[4] = 1.0986L;  // tanh(0.5493) = 0.49998
  Store_Biases(network, biases);
  const Vector question = Bits_Of(7);
  // Three cells more than the network has outputs, filled with 0.5 so that it shows whether the
  // surplus is cleared to 0.
  Vector answer(Cells + 3, 0.5L);
  network.Request(&question, &answer);
  Vector expected(Cells + 3, 0.0L);
  expected[0] = 1.0L;
  expected[3] = 1.0L;
  EXPECT_EQ(answer, expected);
}

TEST_F(Neural_Query, TheSameQuestionTwiceGivesTheSameAnswerFromMemoryOrFile) {
  Neural network(Small("same.wgt"));
  network.Train(Samples(4), 2, false, 0.006L);
  Neural reader(Small("same.wgt"));
  for (unsigned seed = 1; seed < 6; ++seed) {
    const Vector question = Bits_Of(seed);
    Vector first(Cells), second(Cells), from_file(Cells);
    network.Request(&question, &first);
    network.Request(&question, &second);
    reader.Request(&question, &from_file);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, from_file);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](Real c) { return c == 0.0L || c == 1.0L; }));
  }
}

TEST_F(Neural_Query, AFileReplacedFromOutsideIsReadAgain) {
  Neural network(Small("swap.wgt"));
  Vector on(Cells, 100.0L);
  Vector off(Cells, -100.0L);
  Store_Biases(network, on);
  Neural other(Small("other.wgt"));
  Store_Biases(other, off);
  const Vector question = Bits_Of(3);
  Vector answer(Cells);
  network.Request(&question, &answer);
  EXPECT_EQ(answer, Vector(Cells, 1.0L));
  // The new file is as long as the old one, so size alone cannot reveal the change. The next
  // request must notice that the weights in memory are out of date.
  std::filesystem::rename("other.wgt", "swap.wgt");
  network.Request(&question, &answer);
  EXPECT_EQ(answer, Vector(Cells, 0.0L));
}

TEST_F(Neural_Query, BadCallsAreRefusedClearly) {
  Neural network(Small("absent.wgt"));
  const Vector question(Cells, 0.0L);
  Vector answer(Cells);
  EXPECT_THROW(network.Request(&question, &answer), vx::errors::Name_Error);
  // The file is still missing here, so these calls show that null pointers are refused before the
  // weights are looked for.
  EXPECT_THROW(network.Request(nullptr, &answer), vx::errors::Reference_Error);
  EXPECT_THROW(network.Request(&question, nullptr), vx::errors::Reference_Error);
  vx::test::Write_File("absent.wgt", std::string(80 * 10, '\0'));
  EXPECT_THROW(network.Request(&question, &answer), vx::errors::End_Error);
  // Puts a complete file in place of the ten-record one, so that the errors after this can come
  // from the vector lengths alone.
  Store_Biases(network, Vector(Cells, 0.0L));
  const Vector short_question(Cells - 1, 0.0L);
  Vector short_answer(Cells - 1);
  EXPECT_THROW(network.Request(&short_question, &answer), vx::errors::Range_Error);
  EXPECT_THROW(network.Request(&question, &short_answer), vx::errors::Range_Error);
}

TEST_F(Neural_Query, CopiedWeightsAnswerAlike) {
  Neural trained(Small("t.wgt1"));
  trained.Train(Samples(4), 2, false, 0.006L);
  Neural retrained(Small("t.wgt2"));
  retrained.Copy_Weights_From(trained);
  EXPECT_EQ(vx::test::Read_File("t.wgt2"), vx::test::Read_File("t.wgt1"));
}

}  // namespace
