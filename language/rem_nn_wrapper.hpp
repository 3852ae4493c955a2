#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/universal_random.hpp"
#include "core/task.hpp"

// A feed-forward network of one hidden layer that learns by recursive error
// minimisation: every weight keeps running averages of its own gradient,
// sensitivity and error, computes its own step, and switches itself off when
// it stops being useful. The weights file holds 80-bit extended values; the
// arithmetic is in double, in loops over whole arrays that the compiler
// turns into vector instructions, and in a fixed order, so a fixed seed gives
// the same weights bit for bit whatever the count of helper threads.
namespace dovevero::rem_nn_wrapper {

// The type of the weights file and of the vectors exchanged with the network
// (samples, questions, answers).
using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::max_exponent == 16384,
              "the weights file holds 80-bit extended values");
// The type of the network's arithmetic.
using Number = double;

inline constexpr int Num_Hidden = 80;

// One weight with its learning state, as the weights file stores it.
template <typename N>
struct Basic_Weight_Record {
  N Value = 0.0L;
  bool Active = true;
  N Mean_Error = static_cast<N>(0.002L);
  N Mean_Gradient = 0.0L;
  N Mean_Square_Sensitivity = static_cast<N>(0.0001L);
  bool operator==(const Basic_Weight_Record&) const = default;
};

using Vector = std::vector<Real>;

// One training pattern: the input cells, then the desired output cells.
struct Sample_Record {
  Vector Input;
  Vector Output;
};
using Samples_Set = std::vector<Sample_Record>;

// Every weight of a network, one array per field. Node by node: hidden node
// i (1 .. 80) holds weights 0 (bias) .. Num_Inputs, output node j (1 ..
// Num_Outputs) holds weights 0 (bias) .. 80, each node's weights adjacent.
// N is the type of the values in memory; the file holds them as Real.
template <typename N>
class Basic_Weight_Set {
 public:
  // Range_Error unless both sizes are positive.
  Basic_Weight_Set(int num_inputs, int num_outputs);

  int Num_Inputs() const { return num_inputs_; }
  int Num_Outputs() const { return num_outputs_; }
  std::size_t Count() const { return Value.size(); }

  std::size_t Hidden_Index(int node, int weight) const {
    return static_cast<std::size_t>(node - 1) * static_cast<std::size_t>(num_inputs_ + 1) +
           static_cast<std::size_t>(weight);
  }
  std::size_t Output_Index(int node, int weight) const {
    return hidden_count_ + static_cast<std::size_t>(node - 1) * (Num_Hidden + 1) + static_cast<std::size_t>(weight);
  }

  Basic_Weight_Record<N> Get(std::size_t index) const;
  void Set(std::size_t index, const Basic_Weight_Record<N>& weight);

  // The indices of every weight in the order of the weights file: input
  // by input the weights into the 80 hidden nodes; hidden node by hidden
  // node its bias, then its weights into the output nodes; the output biases.
  template <typename Action>
  void For_Each_In_File_Order(Action&& action) const {
    for (int l = 1; l <= num_inputs_; ++l)
      for (int i = 1; i <= Num_Hidden; ++i) action(Hidden_Index(i, l));
    for (int i = 1; i <= Num_Hidden; ++i) {
      action(Hidden_Index(i, 0));
      for (int j = 1; j <= num_outputs_; ++j) action(Output_Index(j, i));
    }
    for (int j = 1; j <= num_outputs_; ++j) action(Output_Index(j, 0));
  }

  // Bytes of the weights file: 80 bytes per weight in file order, the
  // extended values at offsets 0, 32, 48, 64 and the active flag at 16,
  // little-endian, gaps zero.
  std::string Encode() const;
  // The reverse of Encode. End_Error when Bytes are shorter than the
  // weights need, Data_Error when longer; the weights are then unchanged.
  void Decode(std::string_view bytes, std::string_view file_name);

  // Reads the whole file (Name_Error when missing), then Decode.
  void Load(const std::filesystem::path& path);
  // Replaces the file atomically with Encode.
  void Save(const std::filesystem::path& path) const;

  bool operator==(const Basic_Weight_Set&) const = default;

  // The fields of the weight record, one array each, by index.
  std::vector<N> Value;
  std::vector<std::uint8_t> Active;
  std::vector<N> Mean_Error;
  std::vector<N> Mean_Gradient;
  std::vector<N> Mean_Square_Sensitivity;

 private:
  int num_inputs_;
  int num_outputs_;
  std::size_t hidden_count_;
};

// The REM parameters and the decay factors derived from them once.
template <typename N>
struct Basic_Rem_Constants {
  // Range_Error unless P, Q and R come out positive and finite.
  explicit Basic_Rem_Constants(N p);
  N P, Q, R;
  N Keep_P, Gain_P;  // 1 - 1/P, 1/P
  N Keep_Q, Gain_Q;  // 1 - 1/Q, 1/Q
  N Keep_R, Gain_R;  // 1 - 1/R, 1/R
  N Gradient_Gain;   // (1/Q) * (0.1/P)
};

using Weight_Record = Basic_Weight_Record<Number>;
using Weight_Set = Basic_Weight_Set<Number>;
using Rem_Constants = Basic_Rem_Constants<Number>;

// P = 16 x the largest of the three sizes.
Number Rem_P(int num_inputs, int num_patterns, int num_outputs);

struct Activation {
  Number Output;
  Number Slope;
};
// tanh(Net/2) and its derivative, with Net/2 clamped to -300 .. 300.
Activation Activate(Number net);

// The REM step of one weight: X the value it multiplies, Y the output of the
// node it feeds, E and S that node's error and slope terms.
void Update_Weights(Weight_Record& weight, Number x, Number y, Number e, Number s, const Rem_Constants& constants);

// Helper threads that share the per-node work of one layer with the calling
// thread. Every node's arithmetic is the same whichever thread runs it, and
// no two threads write the same cells, so the results do not depend on the
// count. A layer step is one job on a range of nodes, a share of it for
// each thread: each thread first takes the nodes of its own share one by
// one, the same nodes at every step, whose weights then stay in its cache;
// then it takes one node at a time from the far end of whichever share has
// the most left, where its owner comes last. A thread the system runs slow
// thus holds the others up by one node at most.
// A helper the system has not scheduled in time holds nobody up. A thread
// with nothing to do watches for the next step about as long as a step
// lately took, then sleeps until it is woken: steps that follow each other
// find the helpers awake, a pause between them costs no processor time.
class Node_Workers {
 public:
  using Job = std::function<void(int first, int last)>;
  // Count helpers (0: the caller does everything).
  explicit Node_Workers(int count);
  Node_Workers(const Node_Workers&) = delete;
  Node_Workers& operator=(const Node_Workers&) = delete;
  ~Node_Workers();

  int Count() const { return threads_ - 1; }
  // How long a kind of step and the caller's own work in it lately took,
  // in nanoseconds (running means).
  struct Step_Times {
    std::int64_t First_Nanoseconds = 0;
    std::int64_t Step_Nanoseconds = 0;
  };
  // Job on nodes 1 .. Nodes (at most 65 535, else Range_Error), in ranges;
  // returns when all are done, with the first error a range raised. First,
  // when given, is the caller's own work, done once the helpers have started
  // and before the caller takes its ranges; it must not touch what Job
  // reads or writes. Backward:
  // each thread takes its own ranges from the last; a caller that turns it
  // at every step of a layer has each thread meet first the weights it left
  // last, which its cache still holds. Times, when given, are this kind of
  // step's, which For_Nodes keeps: the caller's own ranges are made as much
  // shorter than a helper's as First takes of the step, so that no thread
  // waits for it. Steps of another kind, whose length differs, must have
  // their own.
  void For_Nodes(int nodes, const Job& job, const std::function<void()>& first = {}, bool backward = false,
                 Step_Times* times = nullptr);

 private:
  class Worker;
  // The helpers and the caller.
  const int threads_;
  // Thread Thread (0 the caller, 1 .. Count the helpers) runs the nodes of
  // the current job that nobody has taken; returns the state it saw.
  std::uint64_t Take_Nodes(int thread);
  // Returns once Value is no longer Seen: at once while it changes within
  // the watch, else after a sleep until a notify.
  template <typename T>
  void Wait_Change(const std::atomic<T>& value, T seen) const;

  // Written by the caller while no node is taken, read by the thread that
  // takes one.
  const Job* job_ = nullptr;
  int nodes_ = 0;
  std::uint64_t generation_ = 0;
  // The job's generation and its direction, in one word.
  std::atomic<std::uint64_t> state_{0};
  // By thread, its nodes of the current job that nobody has taken yet;
  // a line each, as every thread takes from them.
  struct alignas(64) Node_Range {
    std::atomic<std::uint64_t> Untaken;
  };
  std::unique_ptr<Node_Range[]> ranges_;
  // Nodes finished.
  std::atomic<int> done_{0};
  std::mutex error_mutex_;
  std::exception_ptr error_;
  std::atomic<bool> stopping_{false};
  // How long the last steps took, in nanoseconds (a running mean): the
  // watch before a sleep.
  std::atomic<std::int64_t> step_nanoseconds_{0};
  std::vector<std::unique_ptr<Worker>> workers_;
};

// The values the weights of one node multiply (X: 1.0 for the bias, then
// the layer below), with the positions where X is not zero, in order: only
// there does a weight add to a sum or need its exponentials.
struct Node_Inputs {
  std::vector<Number> X;
  std::vector<int> Live;
  template <typename T>
  void Take(std::span<const T> below) {
    X.resize(below.size() + 1);
    Live.clear();
    X[0] = 1.0;
    Live.push_back(0);
    for (std::size_t n = 0; n < below.size(); ++n) {
      X[n + 1] = static_cast<Number>(below[n]);
      if (X[n + 1] != 0.0) Live.push_back(static_cast<int>(n + 1));
    }
  }
};

// The forward pass over a weight set: Hidden_Output/Hidden_Slope hold 80
// cells, Output/Output_Slope Num_Outputs. Input must hold Num_Inputs cells.
void Forward(const Weight_Set& weights, std::span<const Real> input, std::span<Number> hidden_output,
             std::span<Number> hidden_slope, std::span<Number> output, std::span<Number> output_slope,
             Node_Workers* workers = nullptr);

// One network in training or in use: it works on a weight set it does not
// own (the caller keeps the weights between runs) and on a samples set it
// only reads.
class Rem_Network {
 public:
  // Its values are multiples of 2^-24, which double holds exactly: the
  // sequence of the 80-bit type, at the speed of double.
  using Generator = universal_random::Universal_Random<Number>;

  // Range_Error when Num_Patterns < 1. Workers helper threads share each
  // layer's nodes.
  Rem_Network(Weight_Set& weights, int num_patterns, const Samples_Set* samples, int workers = 0);
  Rem_Network(const Rem_Network&) = delete;
  Rem_Network& operator=(const Rem_Network&) = delete;

  int Num_Inputs() const { return weights_.Num_Inputs(); }
  int Num_Outputs() const { return weights_.Num_Outputs(); }
  int Num_Patterns() const { return num_patterns_; }
  const Rem_Constants& Constants() const { return constants_; }
  Generator& Random() { return random_; }

  // Every weight in file order gets Value 0.2 x U - 0.1 and its other fields
  // their initial values.
  void Randomize_Weights();
  // Targets of every pattern := the network's own output for it.
  void Initialize_Targets();

  // Training form: pattern P (1 .. Num_Patterns) of the samples set.
  // Range_Error when P or the sample's parts are out of range.
  void Compute_Output(int pattern, std::span<Real> output);
  // Query form.
  void Compute_Output(std::span<const Real> question, std::span<Real> output);

  // One REM learning step over every weight, from the last forward pass.
  void Adjust_Weights();
  // For patterns 1 .. Count in turn, Adjust_Weights then Compute_Output of
  // the pattern, with the same results; Each gets every pattern's output.
  // The threads meet twice per pattern rather than four times: the hidden
  // nodes learn and take the next input at once, and the output nodes
  // compute a pattern's output and learn from it at once. Range_Error as
  // Compute_Output gives it, before any step.
  using Pattern_Output = std::function<void(int pattern, std::span<const Real> output)>;
  void Train_Patterns(int count, const Pattern_Output& each);

  Real Target(int pattern, int output) const {
    return targets_[static_cast<std::size_t>(pattern - 1) * static_cast<std::size_t>(Num_Outputs()) +
                    static_cast<std::size_t>(output - 1)];
  }
  int Current_Pattern() const { return current_pattern_; }

 private:
  // Range_Error unless Output can hold the network's outputs.
  void Check_Output(std::size_t size) const;
  // Pattern's sample; Range_Error when it or its parts are out of range.
  const Sample_Record& Sample(int pattern) const;
  // The desired output of a forward pass and its pattern.
  void Take_Desired(const Sample_Record& sample, int pattern);
  void Forward_Pass(std::span<const Real> input);
  void Forward_Output_Layer();
  // The output layer's work goes by whole groups of nodes, each group's
  // shares summed by one thread in order.
  int Output_Groups() const;
  void For_Output_Groups(const Node_Workers::Job& job, const std::function<void()>& first = {});
  void For_Hidden_Nodes(const Node_Workers::Job& job, const std::function<void()>& first = {});
  void Draw();
  // First .. Last are whole groups (the last group may be short).
  void Learn_Output_Nodes(int first, int last);
  void Learn_Hidden_Nodes(int first, int last);

  Weight_Set& weights_;
  int num_patterns_;
  const Samples_Set* samples_;
  Rem_Constants constants_;
  Generator random_;
  // X of the input layer's weights (1.0 for the bias, then the input), and
  // of the hidden layer's (1.0, then the hidden outputs), at the last
  // forward pass.
  Node_Inputs inputs_;
  Node_Inputs hidden_;
  // The input of the pattern that follows, while the hidden nodes learn.
  Node_Inputs next_inputs_;
  std::vector<Number> desired_;
  int current_pattern_ = 1;
  std::vector<Number> hidden_output_, hidden_slope_;
  std::vector<Number> output_, output_slope_;
  std::vector<Number> targets_;
  // Back shares summed by group of output nodes, then by hidden node, and
  // the draws of one step taken in order before any node learns.
  std::vector<Number> error_share_, slope_share_;
  std::vector<Number> draws_;
  // The order of the threads' ranges in the last step of each layer.
  bool hidden_backward_ = false;
  bool output_backward_ = false;
  // How long each layer's steps with the caller's own work, and that work,
  // lately took.
  Node_Workers::Step_Times hidden_times_;
  Node_Workers::Step_Times output_times_;
  Node_Workers workers_;
};

}  // namespace dovevero::rem_nn_wrapper
