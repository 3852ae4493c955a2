/*
 * Computes and trains a network with one hidden layer, where each weight carries running means of
 * its error, gradient and squared sensitivity, and an active flag that decides whether it counts
 * in the forward pass. Compute_Output copies an input into the member buffers and runs the forward
 * pass. Adjust_Weights then learns from the outputs, slopes and desired values that pass left
 * behind, so it belongs after a Compute_Output by pattern number. The output nodes hand their
 * errors to the hidden nodes through error_share_ and slope_share_, so each layer can be split
 * among the workers by node.
 */
#include "language/rem_reference.hpp"

#include <algorithm>
#include <cmath>

#include "core/errors.hpp"

namespace dovevero::rem_reference {

namespace {

constexpr Real Limit = 100.0L;

// A NaN fails both comparisons and comes back unchanged.
Real Clamp(Real value, Real limit) { return value < -limit ? -limit : (value > limit ? limit : value); }

// e^0 is exactly 1: most weights of the hidden layer multiply an input bit
// that is off, and skipping the call there changes no bit of the result.
Real Exp(Real x) { return x == 0.0L ? 1.0L : std::exp(x); }

// The REM step on one weight's fields; the single definition behind both the
// record form and the loops over the arrays.
inline void Step(Real& value, std::uint8_t& active, Real& mean_error, Real& mean_gradient, Real& mean_square, Real x,
                 Real y, Real e, Real s, const Rem_Constants& k) {
  const Real sx = s * x;
  const Real sx2 = sx * sx;
  // Both means take in the present sample before they are divided, so this sample already counts
  // in the step.
  mean_square = k.Keep_P * mean_square + k.Gain_P * sx2;
  mean_gradient = k.Keep_Q * mean_gradient + k.Gradient_Gain * x * e;
  // A gradient mean of 0.5 over a square mean of 0.001 would give 500; the clamp makes it 100.
  const Real step = Clamp(mean_gradient / mean_square, Limit);
  const Real xy2 = 2.0L * x * y;
  const Real z = xy2 * value;
  const Real zc = Clamp(z, Limit);
  const Real xy2_squared = xy2 * xy2;
  Real curvature;
  // The general form divides by xy2 squared, which is 0 for an input that is off. For small z, 1 -
  // e^-z (1 + z) is about z^2 / 2, and z is xy2 times value, so the quotient tends to value^2 / 2,
  // the form used here. The switch comes where xy2 falls below 0.001 in size.
  if (xy2_squared < 0.000001L)
    curvature = Exp(z) * sx2 * (value * value) / 2.0L;
  else
    curvature = Exp(z) * sx2 * (1.0L - Exp(-zc) * (1.0L + zc)) / xy2_squared;
  mean_error = k.Keep_R * mean_error + k.Gain_R * (curvature + e * e);
  // Two thresholds keep a weight from flickering: a mean error of 0.0015 leaves an active weight
  // active and an inactive one inactive.
  active = active != 0 ? mean_error > 0.001L : mean_error > 0.002L;
  // The value moves last, since the curvature above needs the value the sample was computed with.
  // An inactive weight goes on learning too, so it has a current value if it comes back.
  value = Clamp(value + step, Limit);
}

// Only a shortfall throws; a longer vector is accepted and its tail ignored.
void Require_Length(std::size_t have, std::size_t need, const char* what) {
  if (have < need) throw vx::errors::Range_Error(what);
}

}  // namespace

// The output is tanh(net / 2) and the slope its derivative: a net of 0 gives up = down = 1, so
// output 0 and slope 2 / 4 = 0.5. Clamping h to 300 keeps the exponentials and the square of their
// sum finite.
Activation Activate(Real net) {
  const Real h = Clamp(net * 0.5L, 300.0L);
  const Real up = std::exp(h);
  const Real down = std::exp(-h);
  const Real sum = up + down;
  return {(up - down) / sum, 2.0L / (sum * sum)};
}

void Update_Weights(Weight_Record& weight, Real x, Real y, Real e, Real s, const Rem_Constants& constants) {
  std::uint8_t active = weight.Active ? 1 : 0;
  Step(weight.Value, active, weight.Mean_Error, weight.Mean_Gradient, weight.Mean_Square_Sensitivity, x, y, e, s,
       constants);
  weight.Active = active != 0;
}

namespace {

void Forward(const Weight_Set& weights, std::span<const Real> input, std::span<Real> hidden_output,
             std::span<Real> hidden_slope, std::span<Real> output, std::span<Real> output_slope,
             Node_Workers* workers) {
  const int ni = weights.Num_Inputs();
  const Real* value = weights.Value.data();
  const std::uint8_t* active = weights.Active.data();
  // Node K of a layer: its bias, then its active weights times the Count
  // values of the layer below, through the activation.
  const auto node = [&](std::size_t base, std::span<const Real> below, int count, std::span<Real> out,
                        std::span<Real> slope, int k) {
    // Index base is the bias and base + l the weight from node l below, which is why the values
    // below are read at l - 1.
    Real net = active[base] != 0 ? value[base] : 0.0L;
    for (int l = 1; l <= count; ++l)
      if (active[base + l] != 0) net = net + below[l - 1] * value[base + l];
    const Activation a = Activate(net);
    out[k - 1] = a.Output;
    slope[k - 1] = a.Slope;
  };
  const Node_Workers::Job hidden = [&](int first, int last) {
    for (int i = first; i <= last; ++i)
      node(weights.Hidden_Index(i, 0), input, ni, hidden_output, hidden_slope, i);
  };
  const Node_Workers::Job outputs = [&](int first, int last) {
    for (int j = first; j <= last; ++j)
      node(weights.Output_Index(j, 0), hidden_output, Num_Hidden, output, output_slope, j);
  };
  // Without workers the same two jobs run whole on the calling thread. In both branches the hidden
  // layer goes first, because the output nodes read hidden_output.
  if (workers == nullptr) {
    hidden(1, Num_Hidden);
    outputs(1, weights.Num_Outputs());
  } else {
    workers->For_Nodes(Num_Hidden, hidden);
    workers->For_Nodes(weights.Num_Outputs(), outputs);
  }
}

}  // namespace

// The network keeps a reference to the weights and a pointer to the samples, so both must outlive
// it. The constants are scaled by 16 times the largest dimension: 10 inputs, 50 patterns and 2
// outputs give 800.
Rem_Network::Rem_Network(Weight_Set& weights, int num_patterns, const Samples_Set* samples, int workers)
    : weights_(weights),
      num_patterns_(num_patterns),
      samples_(samples),
      constants_(16.0L * static_cast<Real>(std::max({weights.Num_Inputs(), num_patterns, weights.Num_Outputs()}))),
      workers_(workers) {
  vx::errors::Require_In_Range(num_patterns >= 1, "a network needs at least one pattern");
  const auto ni = static_cast<std::size_t>(Num_Inputs());
  const auto no = static_cast<std::size_t>(Num_Outputs());
  input_.assign(ni, 0.0L);
  desired_.assign(no, 0.0L);
  hidden_output_.assign(Num_Hidden, 0.0L);
  hidden_slope_.assign(Num_Hidden, 0.0L);
  output_.assign(no, 0.0L);
  output_slope_.assign(no, 0.0L);
  // One row of outputs for each pattern; a row keeps its smoothed targets from one learning step
  // to the next.
  targets_.assign(static_cast<std::size_t>(num_patterns) * no, 0.0L);
  // One row for each output node, one column for each hidden node. Output nodes write only their
  // own rows, so they can run side by side.
  error_share_.assign(no * Num_Hidden, 0.0L);
  slope_share_.assign(no * Num_Hidden, 0.0L);
  draws_.assign(2 * no, 0.0L);
}

// Draws follow the file order, so the order of this walk decides which weight gets which draw. Set
// stores a fresh record, which also puts the running means and the active flag back to the
// record's defaults.
void Rem_Network::Randomize_Weights() {
  weights_.For_Each_In_File_Order([&](std::size_t index) {
    Weight_Record weight;
    weight.Value = 0.2L * random_.Random() - 0.1L;
    weights_.Set(index, weight);
  });
}

// Seeds every pattern's target with the network's present answer, so learning starts from small
// errors and the targets then drift toward the desired values. It needs samples for all the
// patterns and leaves the last one current.
void Rem_Network::Initialize_Targets() {
  const auto no = static_cast<std::size_t>(Num_Outputs());
  for (int p = 1; p <= num_patterns_; ++p)
    Compute_Output(p, std::span<Real>(targets_).subspan(static_cast<std::size_t>(p - 1) * no, no));
}

// Patterns count from 1. All checks come before the first copy, so a call that throws leaves the
// buffers and the current pattern as they were.
void Rem_Network::Compute_Output(int pattern, std::span<Real> output) {
  if (samples_ == nullptr || pattern < 1 || pattern > num_patterns_ ||
      static_cast<std::size_t>(pattern) > samples_->size())
    throw vx::errors::Range_Error("pattern number out of range");
  const Sample_Record& sample = (*samples_)[static_cast<std::size_t>(pattern - 1)];
  Require_Length(sample.Input.size(), input_.size(), "sample input shorter than the network's inputs");
  Require_Length(sample.Output.size(), desired_.size(), "sample output shorter than the network's outputs");
  Require_Length(output.size(), output_.size(), "output vector shorter than the network's outputs");
  std::copy_n(sample.Input.begin(), input_.size(), input_.begin());
  std::copy_n(sample.Output.begin(), desired_.size(), desired_.begin());
  current_pattern_ = pattern;
  Forward_Pass();
  std::copy(output_.begin(), output_.end(), output.begin());
}

void Rem_Network::Compute_Output(std::span<const Real> question, std::span<Real> output) {
  Require_Length(question.size(), input_.size(), "question shorter than the network's inputs");
  Require_Length(output.size(), output_.size(), "output vector shorter than the network's outputs");
  std::copy_n(question.begin(), input_.size(), input_.begin());
  // A question has no desired answer, so these are neutral fillers; a learning step needs a call
  // by pattern number first.
  std::fill(desired_.begin(), desired_.end(), 0.0L);
  current_pattern_ = 1;
  Forward_Pass();
  std::copy(output_.begin(), output_.end(), output.begin());
}

void Rem_Network::Forward_Pass() {
  Forward(weights_, input_, hidden_output_, hidden_slope_, output_, output_slope_, &workers_);
}

// Taking the draws up front on the calling thread keeps the result independent of how the nodes
// are shared among the workers.
void Rem_Network::Adjust_Weights() {
  // Every draw of the step is taken first, in the order the nodes use them.
  for (Real& u : draws_) u = random_.Random();
  // The output layer learns first; the hidden layer then learns from the
  // shares of the output weights as they were before this step.
  workers_.For_Nodes(Num_Outputs(), [this](int first, int last) { Learn_Output_Nodes(first, last); });
  workers_.For_Nodes(Num_Hidden, [this](int first, int last) { Learn_Hidden_Nodes(first, last); });
}

void Rem_Network::Learn_Output_Nodes(int first, int last) {
  const Rem_Constants& k = constants_;
  Real* value = weights_.Value.data();
  std::uint8_t* active = weights_.Active.data();
  Real* mean_error = weights_.Mean_Error.data();
  Real* mean_gradient = weights_.Mean_Gradient.data();
  Real* mean_square = weights_.Mean_Square_Sensitivity.data();
  Real* targets =
      targets_.data() + static_cast<std::size_t>(current_pattern_ - 1) * static_cast<std::size_t>(Num_Outputs());
  for (int j = first; j <= last; ++j) {
    Real& target = targets[j - 1];
    // The node learns toward a decaying mean of the desired values, not toward this sample's value
    // alone.
    target = k.Keep_Q * target + k.Gain_Q * desired_[j - 1];
    const Real o = output_[j - 1];
    const Real s = Clamp(output_slope_[j - 1], Limit);
    // Each node owns two draws, one for the error and one for the slope. A draw of 0.75 shifts the
    // error by 0.0015 - 0.001 = 0.0005 before the slope scales it.
    const Real e = (target - o + 0.002L * draws_[2 * (j - 1)] - 0.001L) * s;
    const Real s_noisy = s + 0.002L * draws_[2 * (j - 1) + 1] - 0.001L;
    const std::size_t base = weights_.Output_Index(j, 0);
    Real* error_share = error_share_.data() + static_cast<std::size_t>(j - 1) * Num_Hidden;
    Real* slope_share = slope_share_.data() + static_cast<std::size_t>(j - 1) * Num_Hidden;
    // This loop must finish before the next one, since Step changes both the value and the active
    // flag that the shares are built from.
    for (int i = 1; i <= Num_Hidden; ++i) {
      const bool on = active[base + i] != 0;
      error_share[i - 1] = on ? e * value[base + i] : 0.0L;
      slope_share[i - 1] = on ? s_noisy * value[base + i] : 0.0L;
    }
    for (int i = 1; i <= Num_Hidden; ++i) {
      const std::size_t w = base + i;
      Step(value[w], active[w], mean_error[w], mean_gradient[w], mean_square[w], hidden_output_[i - 1], o, e, s_noisy,
           k);
    }
    // The bias is learned as a weight whose input is constantly 1.
    Step(value[base], active[base], mean_error[base], mean_gradient[base], mean_square[base], 1.0L, o, e, s_noisy, k);
  }
}

void Rem_Network::Learn_Hidden_Nodes(int first, int last) {
  const int ni = Num_Inputs();
  const int no = Num_Outputs();
  const Rem_Constants& k = constants_;
  Real* value = weights_.Value.data();
  std::uint8_t* active = weights_.Active.data();
  Real* mean_error = weights_.Mean_Error.data();
  Real* mean_gradient = weights_.Mean_Gradient.data();
  Real* mean_square = weights_.Mean_Square_Sensitivity.data();
  for (int i = first; i <= last; ++i) {
    Real error_sum = 0.0L;
    Real slope_sum = 0.0L;
    for (int j = 0; j < no; ++j) {
      // Walks down one column of the share tables: hidden node 3 reads index 2 in the first row
      // and Num_Hidden + 2 in the second.
      const std::size_t share = static_cast<std::size_t>(j) * Num_Hidden + static_cast<std::size_t>(i - 1);
      error_sum = error_sum + error_share_[share];
      slope_sum = slope_sum + slope_share_[share];
    }
    const Real h = hidden_output_[i - 1];
    const Real slope = hidden_slope_[i - 1];
    const Real e = slope * error_sum;
    const Real s = Clamp(slope * slope_sum, Limit);
    const std::size_t base = weights_.Hidden_Index(i, 0);
    bool any_active = false;
    for (int l = 1; l <= ni; ++l) {
      const std::size_t w = base + l;
      Step(value[w], active[w], mean_error[w], mean_gradient[w], mean_square[w], input_[l - 1], h, e, s, k);
      any_active = any_active || active[w] != 0;
    }
    Step(value[base], active[base], mean_error[base], mean_gradient[base], mean_square[base], 1.0L, h, e, s, k);
    // A node with no active input weight could only pass on a constant, so its bias is switched
    // off as well; its net is then 0 and so is its output.
    if (!any_active) active[base] = 0;
  }
}

}  // namespace dovevero::rem_reference
