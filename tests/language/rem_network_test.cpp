/*
 * Tests the network from the bottom up: the activation function, the update of one weight record,
 * the constants behind it, the layout of the weights file, and then whole networks. A Rem_Network
 * works in place on the Weight_Set it is given, so tests change a weight by hand and watch the
 * answer, or train and then inspect the set. The last tests run one training through different
 * forms of the network and compare errors, answers and files. Nodes and patterns count from 1, and
 * index 0 stands for a bias.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "language/rem_nn_wrapper.hpp"
#include "language/rem_reference.hpp"
#include "tests/support/temp_home.hpp"

namespace {

namespace rem = dovevero::rem_nn_wrapper;
using rem::Real;

// Copies the 10 bytes that an x86 long double really uses. The rest of the variable is padding
// with no fixed content, so comparing all of it could fail at random.
std::string Bytes_Of(Real value) {
  std::string bytes(10, '\0');
  std::memcpy(bytes.data(), &value, 10);
  return bytes;
}

TEST(RemActivation, ZeroGivesZeroAndHalfSlope) {
  const auto a = rem::Activate(0.0L);
  EXPECT_EQ(a.Output, 0.0L);
  EXPECT_EQ(a.Slope, 0.5L);
}

TEST(RemActivation, LargeNetInputSaturatesWithAPositiveSlope) {
  for (const Real net : {1000.0L, -1000.0L}) {
    const auto a = rem::Activate(net);
    // tanh(500) rounds to exactly 1, and a slope taken as 0.5 * (1 - Output * Output) would then
    // be 0. It has to stay above 0 all the same.
    EXPECT_EQ(a.Output, net > 0 ? 1.0L : -1.0L);
    EXPECT_GT(a.Slope, 0.0L);
    EXPECT_LT(a.Slope, 1e-200L);
  }
}

TEST(RemActivation, IsTanhOfHalfTheInput) {
  const auto a = rem::Activate(1.0L);
  EXPECT_NEAR(static_cast<double>(a.Output), std::tanh(0.5), 1e-15);
  EXPECT_NEAR(static_cast<double>(a.Slope), 0.5 * (1 - std::tanh(0.5) * std::tanh(0.5)), 1e-15);
}

// With X = 0 and E = 0 the new Mean_Error is (1 - 1/R) times the old one;
// starting from Target / (1 - 1/R) lands on Target.
TEST(RemUpdate, ActivityHasTwoThresholds) {
  const rem::Rem_Constants k(16.0L);
  struct Case {
    bool active;
    Real lands_on;
    bool after;
  };
  // The gap between the thresholds keeps a weight from flickering. An active weight stays on at
  // 0.0011 and goes off at 0.0009; an inactive one stays off at 0.0019 and comes on at 0.0021. At
  // 0.0015 each keeps its state.
  const Case cases[] = {
      {true, 0.0015L, true},  {false, 0.0015L, false}, {false, 0.0021L, true},
      {true, 0.0009L, false}, {true, 0.0011L, true},   {false, 0.0019L, false},
  };
  for (const Case& c : cases) {
    rem::Weight_Record w;
    w.Active = c.active;
    w.Mean_Error = c.lands_on / k.Keep_R;
    rem::Update_Weights(w, 0.0L, 0.3L, 0.0L, 0.5L, k);
    EXPECT_NEAR(static_cast<double>(w.Mean_Error), static_cast<double>(c.lands_on), 1e-12);
    EXPECT_EQ(w.Active, c.after) << "active " << c.active << " at " << static_cast<double>(c.lands_on);
  }
}

TEST(RemUpdate, AnInputThatStaysOffLeavesTheValueAndTracksTheSquaredError) {
  const rem::Rem_Constants k(16.0L);
  rem::Weight_Record w;
  w.Value = 0.0625L;
  // The squared error is 0.05 * 0.05 = 0.0025, and 3000 steps are enough for the running mean to
  // forget its start and settle there. With the input at 0 nothing is added to the gradient, so
  // the value must not move by a single bit.
  for (int n = 0; n < 3000; ++n) rem::Update_Weights(w, 0.0L, 0.7L, 0.05L, 0.4L, k);
  EXPECT_EQ(w.Mean_Gradient, 0.0L);
  EXPECT_EQ(w.Value, 0.0625L);
  EXPECT_NEAR(static_cast<double>(w.Mean_Error), 0.0025, 1e-9);
  EXPECT_TRUE(w.Active);
}

TEST(RemUpdate, ValuesStayWithinTheClampWhateverTheStep) {
  const rem::Rem_Constants k(16.0L);
  for (const Real sign : {1.0L, -1.0L}) {
    rem::Weight_Record w;
    w.Value = 99.0L * sign;
    w.Mean_Square_Sensitivity = 1e-300L;
    w.Mean_Gradient = 1.0L * sign;
    rem::Update_Weights(w, 1.0L, 1.0L, 1000.0L * sign, 0.0L, k);
    EXPECT_EQ(w.Value, 100.0L * sign);
    EXPECT_TRUE(std::isfinite(w.Mean_Error));
  }
}

TEST(RemUpdate, ExtremeOperandsStayFinite) {
  const rem::Rem_Constants k(12800.0L);
  for (const Real x : {-1.0L, 1.0L})
    for (const Real y : {-1.0L, 1.0L})
      for (const Real value : {-100.0L, 100.0L}) {
        rem::Weight_Record w;
        w.Value = value;
        // Values at the clamp meet full inputs and errors of 100 in eight sign combinations; a NaN
        // or infinity here would stay in the running means for good.
        rem::Update_Weights(w, x, y, 100.0L, 100.0L, k);
        EXPECT_TRUE(std::isfinite(w.Mean_Error) && std::isfinite(w.Value) && std::isfinite(w.Mean_Gradient));
      }
}

// Sensitivities fade by 1 - 1/P at every step the input is off: after tens
// of thousands of epochs they leave the range of double.
TEST(RemUpdate, AFadedSensitivityGivesNoStepWithoutAGradientAndTheFullStepWithOne) {
  const rem::Rem_Constants k(16.0L);
  struct Case {
    Real gradient;
    Real value_after;
  };
  // Gradient and sensitivity both at 0 must give no step, not a NaN. With a gradient, however
  // small, the step is 100: 0.5 + 100 is clamped to 100, and 0.5 - 100 gives -99.5.
  for (const Case c : {Case{0.0L, 0.5L}, Case{1e-30L, 100.0L}, Case{-1e-30L, -99.5L}}) {
    rem::Weight_Record w;
    w.Value = 0.5L;
    w.Mean_Square_Sensitivity = 0.0;
    // The input is off, so the update does no more than multiply the gradient by Keep_Q; dividing
    // first makes the gradient arrive at the stated size.
    w.Mean_Gradient = c.gradient / k.Keep_Q;
    rem::Update_Weights(w, 0.0L, 0.3L, 0.01L, 0.5L, k);
    EXPECT_EQ(w.Value, c.value_after) << static_cast<double>(c.gradient);
    EXPECT_TRUE(std::isfinite(w.Mean_Error));
  }
}

TEST(RemConstants, FollowTheLargestSize) {
  // P is 16 times the largest of the three sizes: 16 * 800 = 12800, and below 16 * 112 = 1792. Q
  // is a quarter of P and R four times P. A P of 0 is refused, as a factor like 1 - 1/P would
  // divide by it.
  const rem::Rem_Constants k(rem::Rem_P(800, 112, 800));
  EXPECT_EQ(k.P, 12800.0L);
  EXPECT_EQ(k.Q, 3200.0L);
  EXPECT_EQ(k.R, 51200.0L);
  EXPECT_EQ(rem::Rem_P(20, 112, 20), 1792.0L);
  EXPECT_THROW(rem::Rem_Constants(0.0L), vx::errors::Range_Error);
}

// Gives each record its own value, so that two swapped records cannot pass for one another. Most
// sevenths have no exact binary form, so the values use the full precision, and every third weight
// is inactive.
rem::Weight_Set Numbered_Weights(int inputs, int outputs) {
  rem::Weight_Set weights(inputs, outputs);
  for (std::size_t n = 0; n < weights.Count(); ++n) {
    weights.Value[n] = static_cast<Real>(n) / 7.0L - 3.0L;
    weights.Active[n] = n % 3 != 0;
    weights.Mean_Error[n] = static_cast<Real>(n) * 1e-5L;
    weights.Mean_Gradient[n] = -static_cast<Real>(n) * 1e-7L;
    weights.Mean_Square_Sensitivity[n] = 1e-4L + static_cast<Real>(n);
  }
  return weights;
}

TEST(RemWeightsFile, RecordLayoutAndTheBytesOfOne) {
  rem::Weight_Set weights(1, 1);
  rem::Weight_Record one;
  one.Value = 1.0L;
  weights.Set(weights.Hidden_Index(1, 1), one);  // the first record of the file
  const std::string bytes = weights.Encode();
  ASSERT_EQ(bytes.size(), weights.Count() * 80);
  EXPECT_EQ(bytes.substr(0, 10), std::string("\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 10));
  // A record is 80 bytes: the value at 0, the active flag at 16, and the averages at 32, 48 and
  // 64. The gaps must be written as zeros, or two files of equal weights could differ.
  EXPECT_EQ(bytes.substr(10, 6), std::string(6, '\0'));
  EXPECT_EQ(bytes[16], '\x01');
  EXPECT_EQ(bytes.substr(17, 15), std::string(15, '\0'));
  // The initial averages as the network computes them, in double.
  EXPECT_EQ(bytes.substr(32, 10), Bytes_Of(0.002));
  EXPECT_EQ(bytes.substr(48, 10), Bytes_Of(0.0L));
  EXPECT_EQ(bytes.substr(64, 10), Bytes_Of(0.0001));
  EXPECT_EQ(bytes.substr(74, 6), std::string(6, '\0'));
}

TEST(RemWeightsFile, RecordsFollowTheFileOrder) {
  constexpr int Inputs = 2;
  constexpr int Outputs = 3;
  const rem::Weight_Set weights = Numbered_Weights(Inputs, Outputs);
  // For 2 inputs and 3 outputs: 160 input weights, 80 groups of one hidden bias and three output
  // weights, and 3 output biases, 483 records in all.
  ASSERT_EQ(weights.Count(), 80u * Inputs + 80u * (1 + Outputs) + Outputs);
  const std::string bytes = weights.Encode();
  std::size_t record = 0;
  auto expect_next = [&](std::size_t index, const char* what) {
    EXPECT_EQ(bytes.substr(record * 80, 10), Bytes_Of(weights.Value[index])) << what << " record " << record;
    EXPECT_EQ(bytes[record * 80 + 16], weights.Active[index] ? 1 : 0);
    ++record;
  };
  for (int l = 1; l <= Inputs; ++l)
    for (int i = 1; i <= 80; ++i) expect_next(weights.Hidden_Index(i, l), "input weight");
  for (int i = 1; i <= 80; ++i) {
    expect_next(weights.Hidden_Index(i, 0), "hidden bias");
    for (int j = 1; j <= Outputs; ++j) expect_next(weights.Output_Index(j, i), "output weight");
  }
  for (int j = 1; j <= Outputs; ++j) expect_next(weights.Output_Index(j, 0), "output bias");
  EXPECT_EQ(record, weights.Count());
}

TEST(RemWeightsFile, SaveLoadSaveIsByteIdentical) {
  vx::test::Temp_Home home;
  const rem::Weight_Set weights = Numbered_Weights(20, 20);
  weights.Save("first.wgt");
  rem::Weight_Set loaded(20, 20);
  loaded.Load("first.wgt");
  EXPECT_EQ(loaded.Encode(), weights.Encode());
  loaded.Save("second.wgt");
  EXPECT_EQ(vx::test::Read_File("second.wgt"), vx::test::Read_File("first.wgt"));
}

TEST(RemWeightsFile, AFileOfAnotherSizeIsRefusedWhole) {
  vx::test::Temp_Home home;
  const rem::Weight_Set weights = Numbered_Weights(2, 2);
  const std::string bytes = weights.Encode();
  rem::Weight_Set target(2, 2);
  const std::string before = target.Encode();
  // A file for 2 inputs and 2 outputs has 402 records. Too little data, whether by a whole record,
  // by 3 bytes or entirely, is one kind of error, and a record too many is another.
  vx::test::Write_File("short.wgt", bytes.substr(0, bytes.size() - 80));
  vx::test::Write_File("ragged.wgt", bytes.substr(0, bytes.size() - 3));
  vx::test::Write_File("long.wgt", bytes + std::string(80, '\0'));
  vx::test::Write_File("empty.wgt", "");
  EXPECT_THROW(target.Load("short.wgt"), vx::errors::End_Error);
  EXPECT_THROW(target.Load("ragged.wgt"), vx::errors::End_Error);
  EXPECT_THROW(target.Load("empty.wgt"), vx::errors::End_Error);
  EXPECT_THROW(target.Load("long.wgt"), vx::errors::Data_Error);
  EXPECT_THROW(target.Load("missing.wgt"), vx::errors::Name_Error);
  EXPECT_EQ(target.Encode(), before);
}

// A two-input, two-output network whose weights are set by hand.
class Small_Network : public ::testing::Test {
 protected:
  Small_Network() : weights_(2, 2) {
    for (std::size_t n = 0; n < weights_.Count(); ++n) weights_.Value[n] = 0.01L * static_cast<Real>(n % 11) - 0.05L;
  }
  rem::Vector Answer(const rem::Vector& question) {
    rem::Rem_Network network(weights_, 1, nullptr);
    rem::Vector output(2);
    network.Compute_Output(question, output);
    return output;
  }
  rem::Weight_Set weights_;
};

TEST_F(Small_Network, AnInactiveWeightContributesNothing) {
  // Both inputs are on; with an input of 0 the weight would add nothing whether active or not, and
  // the test would prove little.
  const rem::Vector question{1.0L, 1.0L};
  const std::size_t w = weights_.Hidden_Index(5, 2);
  weights_.Value[w] = 0.0L;
  const rem::Vector with_zero = Answer(question);
  weights_.Value[w] = 100.0L;
  weights_.Active[w] = 0;
  EXPECT_EQ(Answer(question), with_zero);
  const std::size_t v = weights_.Output_Index(2, 7);
  weights_.Value[v] = 0.0L;
  const rem::Vector with_zero_too = Answer(question);
  weights_.Value[v] = -100.0L;
  weights_.Active[v] = 0;
  EXPECT_EQ(Answer(question), with_zero_too);
}

TEST_F(Small_Network, ShortVectorsAreRefused) {
  rem::Rem_Network network(weights_, 1, nullptr);
  rem::Vector output(2);
  rem::Vector short_output(1);
  EXPECT_THROW(network.Compute_Output(rem::Vector{1.0L}, output), vx::errors::Range_Error);
  EXPECT_THROW(network.Compute_Output(rem::Vector{1.0L, 0.0L}, short_output), vx::errors::Range_Error);
  EXPECT_THROW(network.Compute_Output(1, output), vx::errors::Range_Error);  // no samples
  // The one sample has a single output cell where the network has two, so pattern 1 fails on its
  // length and pattern 2 for not existing.
  const rem::Samples_Set samples{{{1.0L, 0.0L}, {1.0L}}};
  rem::Rem_Network training(weights_, 1, &samples);
  EXPECT_THROW(training.Compute_Output(1, output), vx::errors::Range_Error);
  EXPECT_THROW(training.Compute_Output(2, output), vx::errors::Range_Error);
}

TEST_F(Small_Network, AHiddenNodeWithoutActiveInputsLosesItsBias) {
  for (int l = 1; l <= 2; ++l) {
    const std::size_t w = weights_.Hidden_Index(3, l);
    weights_.Active[w] = 0;
    // With a mean error of 0 the weights stay below the threshold for coming back on, so the
    // update cannot revive them and the node is left without inputs.
    weights_.Mean_Error[w] = 0.0L;
  }
  const rem::Samples_Set samples{{{0.0L, 0.0L}, {1.0L, 0.0L}}};
  rem::Rem_Network network(weights_, 1, &samples);
  rem::Vector output(2);
  network.Compute_Output(1, output);
  network.Adjust_Weights();
  EXPECT_EQ(weights_.Active[weights_.Hidden_Index(3, 0)], 0);
  EXPECT_NE(weights_.Active[weights_.Hidden_Index(4, 0)], 0);
  // The node's output is now tanh(0) = 0, whatever its bias value.
  const rem::Vector before = Answer({0.0L, 0.0L});
  weights_.Value[weights_.Hidden_Index(3, 0)] = 50.0L;
  EXPECT_EQ(Answer({0.0L, 0.0L}), before);
}

TEST_F(Small_Network, TrainingStepsAreReproducibleAndMoveTargetsTowardTheDesiredOutput) {
  const rem::Samples_Set samples{{{1.0L, 0.0L}, {1.0L, 0.0L}}, {{0.0L, 1.0L}, {0.0L, 1.0L}}};
  // The weights come in by value, so each run starts from the same set and leaves weights_ alone.
  auto run = [&](rem::Weight_Set weights) {
    rem::Rem_Network network(weights, 2, &samples);
    network.Random().Reset(3, 5, 7, 11);
    network.Randomize_Weights();
    network.Initialize_Targets();
    const Real first_target = network.Target(1, 1);
    rem::Vector output(2);
    for (int n = 0; n < 5; ++n)
      for (int p = 1; p <= 2; ++p) {
        // The adjustment precedes the pattern, so the very first one runs before any output has
        // been computed, and the last pattern is not followed by one.
        network.Adjust_Weights();
        network.Compute_Output(p, output);
      }
    EXPECT_GT(network.Target(1, 1), first_target);
    for (std::size_t n = 0; n < weights.Count(); ++n) {
      EXPECT_LE(std::fabs(weights.Value[n]), 100.0L);
    }
    return weights.Encode();
  };
  EXPECT_EQ(run(weights_), run(weights_));
}

// Sparse bit patterns of Cells cells, as the sentence coding gives them.
rem::Vector Bits(unsigned seed, int cells) {
  rem::Vector bits(static_cast<std::size_t>(cells), 0.0L);
  for (int n = 0; n < cells; ++n)
    if (((seed * 2654435761u) >> (n % 29)) % 4 == 0) bits[static_cast<std::size_t>(n)] = 1.0L;
  return bits;
}

// A training of Epochs epochs from the seed (3, 5, 7, 11), as Train runs it:
// the RMS error of every epoch, the answers (outputs of at least 0.5) to
// every sample at the end, and the weights file.
struct Training_Record {
  std::vector<Real> Rms;
  std::vector<std::vector<bool>> Answers;
  std::string File;
};

// By_Patterns: each epoch in one call of Train_Patterns.
template <typename Network, typename Weights>
Training_Record Train_Form(const rem::Samples_Set& samples, int cells, int epochs, int workers,
                           bool by_patterns = false) {
  Weights weights(cells, cells);
  const int patterns = static_cast<int>(samples.size());
  Network network(weights, patterns, &samples, workers);
  network.Random().Reset(3, 5, 7, 11);
  network.Randomize_Weights();
  network.Initialize_Targets();
  Training_Record record;
  rem::Vector output(static_cast<std::size_t>(cells));
  for (int epoch = 1; epoch <= epochs; ++epoch) {
    Real error_sum = 0.0L;
    // Signed differences are summed before squaring, so +1 in one cell and -1 in another cancel.
    // With 16 cells and one off by 1 the mean is 0.0625, and the pattern adds 0.00390625.
    const auto add_error = [&](int p, std::span<const Real> output) {
      Real sum = 0.0L;
      for (int j = 0; j < cells; ++j) sum += samples[static_cast<std::size_t>(p - 1)].Output[j] - output[j];
      const Real mean = sum / cells;
      error_sum += mean * mean;
    };
    // The check at compile time lets the template take a network type without Train_Patterns. Set
    // by_patterns just for a type that has it, as the stepwise loop below is skipped whenever it
    // is set.
    if constexpr (requires { network.Train_Patterns(patterns, add_error); }) {
      if (by_patterns) network.Train_Patterns(patterns, add_error);
    }
    for (int p = 1; p <= patterns && !by_patterns; ++p) {
      network.Adjust_Weights();
      network.Compute_Output(p, output);
      add_error(p, output);
    }
    record.Rms.push_back(std::sqrt(error_sum / patterns));
  }
  for (const auto& sample : samples) {
    network.Compute_Output(sample.Input, output);
    std::vector<bool> answer;
    for (const Real cell : output) answer.push_back(cell >= 0.5L);
    record.Answers.push_back(answer);
  }
  record.File = weights.Encode();
  return record;
}

// The network in double against the network in the 80-bit type, from the
// same seed on the same samples: the same error at every epoch to 1e-9 of
// its size, the same answers, and a weights file the 80-bit reader takes.
TEST(RemEquivalence, TheDoubleNetworkFollowsTheExtendedOne) {
  constexpr int Cells = 16;
  constexpr int Epochs = 200;
  rem::Samples_Set samples;
  for (unsigned n = 0; n < 5; ++n) samples.push_back({Bits(2 * n + 1, Cells), Bits(2 * n + 2, Cells)});
  const Training_Record fast = Train_Form<rem::Rem_Network, rem::Weight_Set>(samples, Cells, Epochs, 0);
  const Training_Record extended =
      Train_Form<dovevero::rem_reference::Rem_Network, dovevero::rem_reference::Weight_Set>(samples, Cells, Epochs, 0);
  ASSERT_EQ(fast.Rms.size(), extended.Rms.size());
  // The tolerance is relative, so it tightens as the error shrinks, and the fatal check stops at
  // the first epoch that strays.
  for (std::size_t n = 0; n < fast.Rms.size(); ++n)
    ASSERT_NEAR(static_cast<double>(fast.Rms[n]), static_cast<double>(extended.Rms[n]),
                1e-9 * static_cast<double>(extended.Rms[n]))
        << "epoch " << n + 1;
  // The training moved: the comparison is not one of resting networks.
  EXPECT_LT(fast.Rms.back(), 0.5L * fast.Rms.front());
  EXPECT_EQ(fast.Answers, extended.Answers);

  vx::test::Temp_Home home;
  vx::test::Write_File("fast.wgt", fast.File);
  dovevero::rem_reference::Weight_Set read(Cells, Cells);
  read.Load("fast.wgt");
  rem::Weight_Set written(Cells, Cells);
  written.Decode(fast.File, "fast.wgt");
  for (std::size_t n = 0; n < read.Count(); ++n) {
    // Both readers take the same bytes. A double widens to the 80-bit type without loss, so the
    // values must be equal exactly and not just close.
    ASSERT_EQ(read.Value[n], static_cast<Real>(written.Value[n]));
    ASSERT_EQ(read.Mean_Square_Sensitivity[n], static_cast<Real>(written.Mean_Square_Sensitivity[n]));
  }
  EXPECT_EQ(read.Encode(), fast.File);
}

// Train_Patterns steps as Adjust_Weights then Compute_Output for each
// pattern in turn, bit for bit, with output nodes that the groups of their
// sums do not divide; a pattern out of range is refused before any step.
TEST(RemTraining, TrainPatternsStepsAsAdjustThenCompute) {
  constexpr int Cells = 19;
  rem::Samples_Set samples;
  for (unsigned n = 0; n < 4; ++n) samples.push_back({Bits(2 * n + 1, Cells), Bits(2 * n + 2, Cells)});
  const Training_Record stepwise = Train_Form<rem::Rem_Network, rem::Weight_Set>(samples, Cells, 30, 0);
  const Training_Record whole = Train_Form<rem::Rem_Network, rem::Weight_Set>(samples, Cells, 30, 0, true);
  EXPECT_EQ(whole.Rms, stepwise.Rms);
  EXPECT_EQ(whole.Answers, stepwise.Answers);
  EXPECT_EQ(whole.File, stepwise.File);
  EXPECT_LT(whole.Rms.back(), whole.Rms.front());

  rem::Weight_Set weights(Cells, Cells);
  // The network is built for five patterns but there are four samples, so the fifth is the one out
  // of range. Unchanged weights show that the first four were not trained before the refusal.
  rem::Rem_Network network(weights, 5, &samples);
  const std::string before = weights.Encode();
  EXPECT_THROW(network.Train_Patterns(5, [](int, std::span<const Real>) {}), vx::errors::Range_Error);
  EXPECT_EQ(weights.Encode(), before);
}

}  // namespace
