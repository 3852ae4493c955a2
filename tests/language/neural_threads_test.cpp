/*
 * Checks that threads do not change results. Training must give the same weights file with or
 * without helper threads, Node_Workers must hand each node of a job to exactly one thread and
 * bring errors back to the caller, and Request_NN must answer one query and then end. The settings
 * freeze the clock, so that runs share a seed and their weights can be compared exactly. The
 * fixture sends console output to a null sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "language/neural.hpp"
#include "language/rem_nn_wrapper.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::neural::Neural;
using vx::neural::Neural_Settings;
using vx::neural::Vector;
using vx::task::Call_Status;

constexpr int Cells = 20;

Neural_Settings Small(const char* file) {
  Neural_Settings settings;
  settings.Num_Inputs = Cells;
  settings.Num_Outputs = Cells;
  settings.Num_Patterns = 2;
  settings.Weights_Filename = file;
  settings.Clock = [] { return std::chrono::system_clock::time_point{} + std::chrono::hours(12345); };
  settings.Workers = 2;
  return settings;
}

vx::neural::Samples_Set Samples() {
  Vector a(Cells, 0.0L), b(Cells, 0.0L);
  a[0] = a[7] = b[3] = b[11] = 1.0L;
  return {{a, b}, {b, a}};
}

class Request_Threads : public ::testing::Test {
 protected:
  Request_Threads() : previous_(vx::console::Set_Sink(std::make_shared<vx::console::Null_Sink>())) {}
  ~Request_Threads() override { vx::console::Set_Sink(previous_); }
  vx::test::Temp_Home home_;
  std::shared_ptr<vx::console::Output_Sink> previous_;
};

TEST_F(Request_Threads, HelperThreadsChangeNoBitOfTheTraining) {
  std::string first_bytes;
  for (const int workers : {0, 1, 3, 7}) {
    Neural_Settings settings = Small("w.wgt2");
    settings.Num_Outputs = 23;  // ranges that do not divide evenly
    settings.Workers = workers;
    Neural network(settings);
    vx::neural::Samples_Set samples = Samples();
    for (auto& sample : samples) sample.Output.resize(23, 1.0L);
    network.Train(samples, 3, false, 0.006L);
    const std::string bytes = vx::test::Read_File("w.wgt2");
    // The run without helpers comes first and becomes the reference. All runs write the same file
    // but train from scratch, so nothing carries over from one to the next.
    if (first_bytes.empty()) first_bytes = bytes;
    EXPECT_EQ(bytes, first_bytes) << workers << " workers";
  }
}

// Every node is done exactly once per job, whatever the count of helpers
// and nodes, the direction, and the caller's share (whole, half, or none
// when its own work lately took longer than a step); an error of one range
// reaches the caller after all ranges ended, and the helpers take the next
// job as before.
TEST(Node_Workers, EveryNodeOnceAndErrorsReachTheCaller) {
  for (const int helpers : {0, 1, 3, 7}) {
    dovevero::rem_nn_wrapper::Node_Workers workers(helpers);
    for (const int nodes : {1, 2, 5, 80, 801}) {
      // Plain integers are enough, although several threads write here, because the ranges of a
      // job must be disjoint and no two threads touch one element.
      std::vector<int> done(static_cast<std::size_t>(nodes), 0);
      int firsts = 0;
      // Four rounds vary the direction, which alternates, and the timings: none in round 0, then a
      // second time of 0, then 500,000 against 1,000,000, and last a first time far above the
      // second.
      for (int round = 0; round < 4; ++round) {
        dovevero::rem_nn_wrapper::Node_Workers::Step_Times times{round == 3 ? 1'000'000'000'000 : 500'000,
                                                                 round >= 2 ? 1'000'000 : 0};
        workers.For_Nodes(
            nodes,
            [&](int first, int last) {
              for (int n = first; n <= last; ++n) ++done[static_cast<std::size_t>(n - 1)];
            },
            [&] { ++firsts; }, round % 2 == 1, round >= 1 ? &times : nullptr);
      }
      EXPECT_EQ(done, std::vector<int>(static_cast<std::size_t>(nodes), 4)) << helpers << " helpers";
      EXPECT_EQ(firsts, 4);
    }
    EXPECT_THROW(workers.For_Nodes(65'536, [](int, int) {}), vx::errors::Range_Error);
    std::vector<int> done(80, 0);
    EXPECT_THROW(workers.For_Nodes(80,
                                   [&](int first, int last) {
                                     for (int n = first; n <= last; ++n) ++done[static_cast<std::size_t>(n - 1)];
                                     // The range marks its nodes before it throws, so a count of 1
                                     // for all 80 proves that the error cut no other range short.
                                     // The condition looks for the range that holds node 70,
                                     // because the split depends on the number of helpers.
                                     if (first <= 70 && 70 <= last) throw vx::errors::Range_Error("node 70");
                                   }),
                 vx::errors::Range_Error);
    EXPECT_EQ(done, std::vector<int>(80, 1));
    int count = 0;
    // One node makes one range, so a single thread touches count and it needs no lock. The job
    // also shows that the workers still serve after an error.
    workers.For_Nodes(1, [&](int first, int last) { count += last - first + 1; });
    EXPECT_EQ(count, 1);
    // The caller's own work runs once beside the ranges; its error, too,
    // comes after every range ended.
    std::fill(done.begin(), done.end(), 0);
    int firsts = 0;
    EXPECT_THROW(workers.For_Nodes(
                     80,
                     [&](int first, int last) {
                       for (int n = first; n <= last; ++n) ++done[static_cast<std::size_t>(n - 1)];
                     },
                     [&] {
                       ++firsts;
                       throw vx::errors::Range_Error("caller");
                     }),
                 vx::errors::Range_Error);
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(done, std::vector<int>(80, 1));
  }
}

TEST_F(Request_Threads, OneQueryIsAnsweredOnceThenTheThreadEnds) {
  Neural network(Small("r.wgt2"));
  network.Train(Samples(), 2, false, 0.006L);
  const Vector question = Samples()[0].Input;
  Vector direct(Cells), threaded(Cells);
  network.Request(&question, &direct);
  vx::neural::Request_NN request(network);
  EXPECT_EQ(request.Request(&question, &threaded), Call_Status::SERVED);
  EXPECT_EQ(threaded, direct);
  // The single query is spent, so a second call reports the end instead of an answer.
  EXPECT_EQ(request.Request(&question, &threaded), Call_Status::TERMINATED);
}

TEST_F(Request_Threads, AnErrorOfTheQueryReachesTheCaller) {
  Neural network(Small("absent.wgt2"));
  const Vector question(Cells, 0.0L);
  Vector answer(Cells);
  vx::neural::Request_NN request(network);
  EXPECT_THROW(request.Request(&question, &answer), vx::errors::Name_Error);
  EXPECT_EQ(request.Request(&question, &answer), Call_Status::TERMINATED);
}

TEST_F(Request_Threads, AQueryDuringATrainingSeesWholeWeights) {
  Neural network(Small("busy.wgt2"));
  // Reuse in the trainer and the first query both need weights to exist, so one epoch is trained
  // before the thread starts.
  network.Train(Samples(), 1, false, 0.006L);
  const Vector question = Samples()[1].Input;
  std::thread trainer([&] { network.Train(Samples(), 20, true, 0.0L); });
  Vector answer(Cells);
  for (int n = 0; n < 5; ++n) {
    vx::neural::Request_NN request(network);
    EXPECT_EQ(request.Request(&question, &answer), Call_Status::SERVED);
  }
  // Memory and file are compared after the trainer has ended; before that a later epoch could move
  // one of them on.
  trainer.join();
  Vector after(Cells), from_file(Cells);
  network.Request(&question, &after);
  Neural reader(Small("busy.wgt2"));
  reader.Request(&question, &from_file);
  EXPECT_EQ(after, from_file);
}

}  // namespace
