#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/universal_random.hpp"
#include "core/task.hpp"

// A feed-forward network of one hidden layer that learns by recursive error
// minimisation: every weight keeps running averages of its own gradient,
// sensitivity and error, computes its own step, and switches itself off when
// it stops being useful. All arithmetic is in the 80-bit extended type, in a
// fixed order, so a fixed seed gives the same weights bit for bit.
namespace dovevero::rem_nn_wrapper {

using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64 && std::numeric_limits<Real>::max_exponent == 16384,
              "the networks need the 80-bit extended floating type");

inline constexpr int Num_Hidden = 80;

// One weight with its learning state, as the weights file stores it.
struct Weight_Record {
  Real Value = 0.0L;
  bool Active = true;
  Real Mean_Error = 0.002L;
  Real Mean_Gradient = 0.0L;
  Real Mean_Square_Sensitivity = 0.0001L;
  bool operator==(const Weight_Record&) const = default;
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
class Weight_Set {
 public:
  // Range_Error unless both sizes are positive.
  Weight_Set(int num_inputs, int num_outputs);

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

  Weight_Record Get(std::size_t index) const;
  void Set(std::size_t index, const Weight_Record& weight);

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

  bool operator==(const Weight_Set&) const = default;

  // The fields of Weight_Record, one array each, by index.
  std::vector<Real> Value;
  std::vector<std::uint8_t> Active;
  std::vector<Real> Mean_Error;
  std::vector<Real> Mean_Gradient;
  std::vector<Real> Mean_Square_Sensitivity;

 private:
  int num_inputs_;
  int num_outputs_;
  std::size_t hidden_count_;
};

// The REM parameters and the decay factors derived from them once.
struct Rem_Constants {
  // Range_Error unless P, Q and R come out positive and finite.
  explicit Rem_Constants(Real p);
  Real P, Q, R;
  Real Keep_P, Gain_P;  // 1 - 1/P, 1/P
  Real Keep_Q, Gain_Q;  // 1 - 1/Q, 1/Q
  Real Keep_R, Gain_R;  // 1 - 1/R, 1/R
  Real Gradient_Gain;   // (1/Q) * (0.1/P)
};
// P = 16 x the largest of the three sizes.
Real Rem_P(int num_inputs, int num_patterns, int num_outputs);

struct Activation {
  Real Output;
  Real Slope;
};
// tanh(Net/2) and its derivative, with Net/2 clamped to -300 .. 300.
Activation Activate(Real net);

// The REM step of one weight: X the value it multiplies, Y the output of the
// node it feeds, E and S that node's error and slope terms.
void Update_Weights(Weight_Record& weight, Real x, Real y, Real e, Real s, const Rem_Constants& constants);

// Helpers that share the per-node work of one layer with the calling thread.
// Every node's arithmetic is the same whichever thread runs it, and no two
// threads write the same cells, so the results do not depend on the count.
class Node_Workers {
 public:
  using Job = std::function<void(int first, int last)>;
  // Count helpers (0: the caller does everything).
  explicit Node_Workers(int count);
  Node_Workers(const Node_Workers&) = delete;
  Node_Workers& operator=(const Node_Workers&) = delete;
  ~Node_Workers();

  int Count() const { return static_cast<int>(workers_.size()); }
  // Job on nodes 1 .. Nodes, cut into ranges; returns when all are done.
  void For_Nodes(int nodes, const Job& job);

 private:
  class Worker;
  std::vector<std::unique_ptr<Worker>> workers_;
};

// The forward pass over a weight set: Hidden_Output/Hidden_Slope hold 80
// cells, Output/Output_Slope Num_Outputs. Input must hold Num_Inputs cells.
void Forward(const Weight_Set& weights, std::span<const Real> input, std::span<Real> hidden_output,
             std::span<Real> hidden_slope, std::span<Real> output, std::span<Real> output_slope,
             Node_Workers* workers = nullptr);

// One network in training or in use: it works on a weight set it does not
// own (the caller keeps the weights between runs) and on a samples set it
// only reads.
class Rem_Network {
 public:
  using Generator = universal_random::Universal_Random<Real>;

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

  Real Target(int pattern, int output) const {
    return targets_[static_cast<std::size_t>(pattern - 1) * static_cast<std::size_t>(Num_Outputs()) +
                    static_cast<std::size_t>(output - 1)];
  }
  int Current_Pattern() const { return current_pattern_; }

 private:
  void Forward_Pass();
  void Learn_Output_Nodes(int first, int last);
  void Learn_Hidden_Nodes(int first, int last);

  Weight_Set& weights_;
  int num_patterns_;
  const Samples_Set* samples_;
  Rem_Constants constants_;
  Generator random_;
  Vector input_;
  Vector desired_;
  int current_pattern_ = 1;
  Vector hidden_output_, hidden_slope_;
  Vector output_, output_slope_;
  Vector targets_;
  // Back shares by output node then hidden node (j-major), and the draws of
  // one step taken in order before any node learns.
  Vector error_share_, slope_share_;
  Vector draws_;
  Node_Workers workers_;
};

}  // namespace dovevero::rem_nn_wrapper
