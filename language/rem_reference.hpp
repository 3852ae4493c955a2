#pragma once

#include <span>
#include <vector>

#include "language/rem_nn_wrapper.hpp"

// The network of rem_nn_wrapper computed the first way, in the 80-bit
// extended type with one call of the exponential per use and every weight
// visited: kept as the yardstick that the fast network is held to in tests
// and measured against in the benchmarks. The program does not use it.
namespace dovevero::rem_reference {

using Real = rem_nn_wrapper::Real;
using Vector = rem_nn_wrapper::Vector;
using Sample_Record = rem_nn_wrapper::Sample_Record;
using Samples_Set = rem_nn_wrapper::Samples_Set;
using Weight_Record = rem_nn_wrapper::Basic_Weight_Record<Real>;
using Weight_Set = rem_nn_wrapper::Basic_Weight_Set<Real>;
using Rem_Constants = rem_nn_wrapper::Basic_Rem_Constants<Real>;
using rem_nn_wrapper::Node_Workers;
using rem_nn_wrapper::Num_Hidden;

struct Activation {
  Real Output;
  Real Slope;
};
Activation Activate(Real net);

void Update_Weights(Weight_Record& weight, Real x, Real y, Real e, Real s, const Rem_Constants& constants);

// The interface of rem_nn_wrapper::Rem_Network, in Real.
class Rem_Network {
 public:
  using Generator = rem_nn_wrapper::Rem_Network::Generator;

  Rem_Network(Weight_Set& weights, int num_patterns, const Samples_Set* samples, int workers = 0);
  Rem_Network(const Rem_Network&) = delete;
  Rem_Network& operator=(const Rem_Network&) = delete;

  int Num_Inputs() const { return weights_.Num_Inputs(); }
  int Num_Outputs() const { return weights_.Num_Outputs(); }
  Generator& Random() { return random_; }

  void Randomize_Weights();
  void Initialize_Targets();
  void Compute_Output(int pattern, std::span<Real> output);
  void Compute_Output(std::span<const Real> question, std::span<Real> output);
  void Adjust_Weights();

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
  Vector error_share_, slope_share_;
  Vector draws_;
  Node_Workers workers_;
};

}  // namespace dovevero::rem_reference
