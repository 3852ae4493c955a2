#include "language/rem_nn_wrapper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "core/errors.hpp"
#include "core/files.hpp"

namespace dovevero::rem_nn_wrapper {

namespace {

constexpr std::size_t Record_Size = 80;
constexpr std::size_t Extended_Size = 10;
constexpr std::size_t Value_Offset = 0;
constexpr std::size_t Active_Offset = 16;
constexpr std::size_t Mean_Error_Offset = 32;
constexpr std::size_t Mean_Gradient_Offset = 48;
constexpr std::size_t Mean_Square_Sensitivity_Offset = 64;

constexpr Number Limit = 100.0;

// Output nodes whose back shares are added together first; the hidden layer
// then adds these sums. A fixed grouping keeps the sums the same whatever
// the count of threads, and a thread hands on one row of sums per group
// rather than one per output node, which would cross between the
// processors' caches at every step.
constexpr int Share_Group = 8;

// Both comparisons are always made, which lets the compiler turn a loop of
// clamps into vector instructions.
Number Clamp(Number value, Number limit) {
  const Number low = value < -limit ? -limit : value;
  return low > limit ? limit : low;
}

// e^-zc where z lies past the clamp and zc stops at it.
const Number Exp_Below_Limit = std::exp(-Limit);
const Number Exp_Above_Limit = std::exp(Limit);

// The REM step on Count adjacent weights of one node: X the values they
// multiply, Ez their e^z (exactly 1.0 where X is 0.0, as z is then 0.0).
// Every quotient and both curvature forms are computed and the right ones
// chosen, so the loop has no branch and runs on whole vector registers; a
// quotient by zero (infinite or not a number) is never the one chosen.
// The arrays never overlap: saying so, and reading the constants once, lets
// the loop keep everything in registers.
void Step_Weights(Number* __restrict value, std::uint8_t* __restrict active, Number* __restrict mean_error,
                  Number* __restrict mean_gradient, Number* __restrict mean_square, const Number* __restrict x,
                  const Number* __restrict ez, std::size_t count, Number y, Number e, Number s,
                  const Rem_Constants& constants) {
  const Rem_Constants k = constants;
  const Number e_squared = e * e;
  for (std::size_t n = 0; n < count; ++n) {
    const Number xn = x[n];
    const Number v = value[n];
    const Number sx = s * xn;
    const Number sx2 = sx * sx;
    const Number square = k.Keep_P * mean_square[n] + k.Gain_P * sx2;
    const Number gradient = k.Keep_Q * mean_gradient[n] + k.Gradient_Gain * xn * e;
    mean_square[n] = square;
    mean_gradient[n] = gradient;
    // A weight whose input was never on has no gradient; its step is 0
    // even once its sensitivity has faded out of the range of double.
    const Number quotient = gradient / square;
    const Number step = gradient == 0.0 ? 0.0 : Clamp(quotient, Limit);
    const Number xy2 = 2.0 * xn * y;
    const Number z = xy2 * v;
    const Number zc = Clamp(z, Limit);
    const Number xy2_squared = xy2 * xy2;
    const Number up = ez[n];
    const Number inverse = 1.0 / up;
    const Number inside = z < -Limit ? Exp_Above_Limit : inverse;
    const Number down = z > Limit ? Exp_Below_Limit : inside;
    const bool small = xy2_squared < 0.000001;
    const Number near = up * sx2 * (v * v) / 2.0;
    const Number far = up * sx2 * (1.0 - down * (1.0 + zc)) / xy2_squared;
    const Number curvature = small ? near : far;
    const Number error = k.Keep_R * mean_error[n] + k.Gain_R * (curvature + e_squared);
    mean_error[n] = error;
    value[n] = Clamp(v + step, Limit);
  }
  // Byte flags beside double values are more than the vector instructions
  // of every x86-64 handle together: the flags get a loop of their own.
  for (std::size_t n = 0; n < count; ++n) active[n] = mean_error[n] > (active[n] != 0 ? 0.001 : 0.002) ? 1 : 0;
}

// Ez of Step_Weights for the weights of one node: e^z where X is not zero.
// Ez holds 1.0 everywhere else, before and after. One array per thread,
// kept between steps: a step's ranges are too short to pay for a new one.
class Exponentials {
 public:
  explicit Exponentials(std::size_t count) : ez_(Held()) {
    if (ez_.size() < count) ez_.resize(count, 1.0);
  }
  const Number* Fill(const Node_Inputs& inputs, const Number* value, Number y) {
    for (const int n : inputs.Live) ez_[n] = std::exp(2.0 * inputs.X[n] * y * value[n]);
    return ez_.data();
  }
  void Clear(const Node_Inputs& inputs) {
    for (const int n : inputs.Live) ez_[n] = 1.0;
  }

 private:
  static std::vector<Number>& Held() {
    thread_local std::vector<Number> held;
    return held;
  }
  std::vector<Number>& ez_;
};

// Node K of a layer: its bias, then its active weights times the live
// values below, through the activation. Zero values add nothing.
void Forward_Node(const Weight_Set& weights, std::size_t base, const Node_Inputs& below, Number& output,
                  Number& slope) {
  const Number* value = weights.Value.data() + base;
  const std::uint8_t* active = weights.Active.data() + base;
  Number net = active[0] != 0 ? value[0] : 0.0;
  for (std::size_t n = 1; n < below.Live.size(); ++n) {
    const int l = below.Live[n];
    if (active[l] != 0) net = net + below.X[static_cast<std::size_t>(l)] * value[l];
  }
  const Activation a = Activate(net);
  output = a.Output;
  slope = a.Slope;
}

void Forward_Hidden(const Weight_Set& weights, const Node_Inputs& inputs, int first, int last, Number* output,
                    Number* slope) {
  for (int i = first; i <= last; ++i)
    Forward_Node(weights, weights.Hidden_Index(i, 0), inputs, output[i - 1], slope[i - 1]);
}

void Forward_Outputs(const Weight_Set& weights, const Node_Inputs& hidden, int first, int last, Number* output,
                     Number* slope) {
  for (int j = first; j <= last; ++j)
    Forward_Node(weights, weights.Output_Index(j, 0), hidden, output[j - 1], slope[j - 1]);
}

void Put_Extended(char* record, std::size_t offset, Real value) { std::memcpy(record + offset, &value, Extended_Size); }

Real Get_Extended(const char* record, std::size_t offset) {
  Real value = 0.0L;
  std::memcpy(&value, record + offset, Extended_Size);
  return value;
}

// A weights file is read whole or not at all.
void Check_File_Size(std::size_t size, std::size_t count, std::string_view file_name) {
  const std::size_t need = count * Record_Size;
  if (size == need) return;
  const std::string message = std::string(file_name) + ": wrong size " + std::to_string(size) + " bytes, " +
                              std::to_string(need) + " expected";
  if (size < need) throw vx::errors::End_Error(message);
  throw vx::errors::Data_Error(message);
}

void Require_Length(std::size_t have, std::size_t need, const char* what) {
  if (have < need) throw vx::errors::Range_Error(what);
}

}  // namespace

template <typename N>
Basic_Weight_Set<N>::Basic_Weight_Set(int num_inputs, int num_outputs)
    : num_inputs_(num_inputs), num_outputs_(num_outputs) {
  vx::errors::Require_In_Range(num_inputs > 0 && num_outputs > 0, "network sizes must be positive");
  hidden_count_ = static_cast<std::size_t>(Num_Hidden) * static_cast<std::size_t>(num_inputs + 1);
  const std::size_t count = hidden_count_ + static_cast<std::size_t>(num_outputs) * (Num_Hidden + 1);
  const Basic_Weight_Record<N> initial;
  Value.assign(count, initial.Value);
  Active.assign(count, 1);
  Mean_Error.assign(count, initial.Mean_Error);
  Mean_Gradient.assign(count, initial.Mean_Gradient);
  Mean_Square_Sensitivity.assign(count, initial.Mean_Square_Sensitivity);
}

template <typename N>
Basic_Weight_Record<N> Basic_Weight_Set<N>::Get(std::size_t index) const {
  return {Value.at(index), Active.at(index) != 0, Mean_Error.at(index), Mean_Gradient.at(index),
          Mean_Square_Sensitivity.at(index)};
}

template <typename N>
void Basic_Weight_Set<N>::Set(std::size_t index, const Basic_Weight_Record<N>& weight) {
  Value.at(index) = weight.Value;
  Active.at(index) = weight.Active ? 1 : 0;
  Mean_Error.at(index) = weight.Mean_Error;
  Mean_Gradient.at(index) = weight.Mean_Gradient;
  Mean_Square_Sensitivity.at(index) = weight.Mean_Square_Sensitivity;
}

template <typename N>
std::string Basic_Weight_Set<N>::Encode() const {
  std::string bytes(Count() * Record_Size, '\0');
  char* record = bytes.data();
  For_Each_In_File_Order([&](std::size_t index) {
    Put_Extended(record, Value_Offset, Value[index]);
    record[Active_Offset] = static_cast<char>(Active[index] != 0 ? 1 : 0);
    Put_Extended(record, Mean_Error_Offset, Mean_Error[index]);
    Put_Extended(record, Mean_Gradient_Offset, Mean_Gradient[index]);
    Put_Extended(record, Mean_Square_Sensitivity_Offset, Mean_Square_Sensitivity[index]);
    record += Record_Size;
  });
  return bytes;
}

template <typename N>
void Basic_Weight_Set<N>::Decode(std::string_view bytes, std::string_view file_name) {
  Check_File_Size(bytes.size(), Count(), file_name);
  const char* record = bytes.data();
  For_Each_In_File_Order([&](std::size_t index) {
    Value[index] = static_cast<N>(Get_Extended(record, Value_Offset));
    Active[index] = record[Active_Offset] != 0 ? 1 : 0;
    Mean_Error[index] = static_cast<N>(Get_Extended(record, Mean_Error_Offset));
    Mean_Gradient[index] = static_cast<N>(Get_Extended(record, Mean_Gradient_Offset));
    Mean_Square_Sensitivity[index] = static_cast<N>(Get_Extended(record, Mean_Square_Sensitivity_Offset));
    record += Record_Size;
  });
}

template <typename N>
void Basic_Weight_Set<N>::Load(const std::filesystem::path& path) {
  // Every complaint starts with the file's name and says why in the system's words.
  const std::string shown = path.filename().string();
  const auto failed = [&](int error) {
    const std::string message = vx::errors::System_Message(shown, error);
    if (error == ENOENT) throw vx::errors::Name_Error(message);
    throw vx::errors::Use_Error(message);
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failed(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) failed(errno);
  if (S_ISDIR(status.st_mode)) failed(EISDIR);
  const auto size = static_cast<std::size_t>(status.st_size);
  // A file of the wrong size is refused before it is read.
  Check_File_Size(size, Count(), shown);
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  Decode(bytes, shown);
}

template <typename N>
void Basic_Weight_Set<N>::Save(const std::filesystem::path& path) const {
  vx::files::Write_Atomic(path, Encode());
}

template <typename N>
Basic_Rem_Constants<N>::Basic_Rem_Constants(N p) : P(p), Q(p / 4), R(4 * p) {
  const auto positive = [](N v) { return v > 0 && std::isfinite(v); };
  vx::errors::Require_In_Range(positive(P) && positive(Q) && positive(R), "REM parameters must be positive");
  Keep_P = 1 - 1 / P;
  Gain_P = 1 / P;
  Keep_Q = 1 - 1 / Q;
  Gain_Q = 1 / Q;
  Keep_R = 1 - 1 / R;
  Gain_R = 1 / R;
  Gradient_Gain = Gain_Q * (static_cast<N>(0.1L) / P);
}

template class Basic_Weight_Set<Number>;
template class Basic_Weight_Set<Real>;
template struct Basic_Rem_Constants<Number>;
template struct Basic_Rem_Constants<Real>;

Number Rem_P(int num_inputs, int num_patterns, int num_outputs) {
  return 16.0 * static_cast<Number>(std::max({num_inputs, num_patterns, num_outputs}));
}

Activation Activate(Number net) {
  const Number h = Clamp(net * 0.5, 300.0);
  const Number up = std::exp(h);
  const Number down = std::exp(-h);
  const Number sum = up + down;
  return {(up - down) / sum, 2.0 / (sum * sum)};
}

void Update_Weights(Weight_Record& weight, Number x, Number y, Number e, Number s, const Rem_Constants& constants) {
  std::uint8_t active = weight.Active ? 1 : 0;
  const Number z = 2.0 * x * y * weight.Value;
  const Number ez = x == 0.0 ? 1.0 : std::exp(z);
  Step_Weights(&weight.Value, &active, &weight.Mean_Error, &weight.Mean_Gradient, &weight.Mean_Square_Sensitivity, &x,
               &ez, 1, y, e, s, constants);
  weight.Active = active != 0;
}

namespace {

std::uint64_t Pack(std::uint64_t generation, bool backward) { return generation << 1 | (backward ? 1U : 0U); }

// A thread's nodes still untaken in a job, in one word: the job's
// generation (its low 32 bits), then the first node and the end, from 0.
struct Untaken_Nodes {
  std::uint64_t Generation;
  int First;
  int End;
};
std::uint64_t Pack_Range(std::uint64_t generation, int first, int end) {
  return (generation & 0xFFFF'FFFFU) << 32 | static_cast<std::uint64_t>(first) << 16 | static_cast<std::uint64_t>(end);
}
Untaken_Nodes Unpack_Range(std::uint64_t word) {
  return {word >> 32, static_cast<int>(word >> 16 & 0xFFFF), static_cast<int>(word & 0xFFFF)};
}

std::int64_t Nanoseconds_Since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
}
constexpr int Most_Nodes = 0xFFFF;

// The longest watch before a sleep, whatever the steps take: past it a
// wake-up costs less than the watch.
constexpr std::int64_t Longest_Watch_Nanoseconds = 50'000;
// Pauses between two looks at the clock while watching.
constexpr int Pauses_Per_Look = 16;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

class Node_Workers::Worker {
 public:
  enum class Entry : std::uint8_t {};
  Worker(Node_Workers& crew, int thread) : crew_(crew), thread_(thread) {
    task_.Start([this] { Body(); });
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

 private:
  void Body() {
    // Take_Nodes may read the state the crew's end set, after which no
    // change comes to wait for: the stop is looked at after it too.
    for (std::uint64_t seen = 0; !crew_.stopping_.load(std::memory_order_acquire);) {
      crew_.Wait_Change(crew_.state_, seen);
      if (crew_.stopping_.load(std::memory_order_acquire)) return;
      seen = crew_.Take_Nodes(thread_);
    }
  }

  Node_Workers& crew_;
  int thread_;
  vx::task::Task<Entry> task_;
};

Node_Workers::Node_Workers(int count)
    : threads_(std::max(count, 0) + 1), ranges_(std::make_unique<Node_Range[]>(static_cast<std::size_t>(threads_))) {
  for (int t = 0; t < threads_; ++t) ranges_[static_cast<std::size_t>(t)].Untaken.store(0, std::memory_order_relaxed);
  for (int n = 1; n <= count; ++n) workers_.push_back(std::make_unique<Worker>(*this, n));
}

Node_Workers::~Node_Workers() {
  stopping_.store(true, std::memory_order_release);
  state_.store(Pack(generation_ + 1, false), std::memory_order_release);
  state_.notify_all();
  workers_.clear();
}

template <typename T>
void Node_Workers::Wait_Change(const std::atomic<T>& value, T seen) const {
  const std::int64_t watch =
      std::min(step_nanoseconds_.load(std::memory_order_relaxed), Longest_Watch_Nanoseconds);
  if (watch > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(watch);
    for (;;) {
      for (int n = 0; n < Pauses_Per_Look; ++n) {
        if (value.load(std::memory_order_acquire) != seen) return;
        Pause();
      }
      if (std::chrono::steady_clock::now() >= until) break;
    }
  }
  value.wait(seen, std::memory_order_acquire);
}

std::uint64_t Node_Workers::Take_Nodes(int thread) {
  const std::uint64_t state = state_.load(std::memory_order_acquire);
  const std::uint64_t generation = (state >> 1) & 0xFFFF'FFFFU;
  const bool backward = (state & 1) != 0;
  // One node off Owner's untaken range, from its front or its back; -1
  // once it is empty or belongs to another job.
  const auto take = [&](int owner, bool front) {
    std::atomic<std::uint64_t>& untaken = ranges_[static_cast<std::size_t>(owner)].Untaken;
    std::uint64_t seen = untaken.load(std::memory_order_relaxed);
    for (;;) {
      const auto [job, first, end] = Unpack_Range(seen);
      if (job != generation || first >= end) return -1;
      const int node = front ? first : end - 1;
      const std::uint64_t rest =
          front ? Pack_Range(generation, first + 1, end) : Pack_Range(generation, first, end - 1);
      if (untaken.compare_exchange_weak(seen, rest, std::memory_order_acq_rel, std::memory_order_relaxed)) return node;
    }
  };
  // A node taken is ours: the caller waits for it before it changes the job.
  int ran = 0;
  const auto run = [&](int node) {
    try {
      (*job_)(node + 1, node + 1);
    } catch (const std::exception&) {
      std::scoped_lock lock(error_mutex_);
      if (!error_) error_ = std::current_exception();
    }
    ++ran;
  };
  // Its own nodes in the step's order, then one at a time from the far end
  // of whoever has the most left, where the owner comes last.
  for (int node = take(thread, !backward); node >= 0; node = take(thread, !backward)) run(node);
  for (;;) {
    int most = 0;
    int owner = -1;
    for (int other = 1; other < threads_; ++other) {
      const int t = (thread + other) % threads_;
      const std::uint64_t seen = ranges_[static_cast<std::size_t>(t)].Untaken.load(std::memory_order_relaxed);
      const auto [job, first, end] = Unpack_Range(seen);
      if (job == generation && end - first > most) {
        most = end - first;
        owner = t;
      }
    }
    if (owner < 0) break;
    const int node = take(owner, backward);
    if (node >= 0) run(node);
  }
  if (ran > 0) {
    const int nodes = nodes_;
    if (done_.fetch_add(ran, std::memory_order_acq_rel) + ran == nodes) done_.notify_all();
  }
  return state;
}

void Node_Workers::For_Nodes(int nodes, const Job& job, const std::function<void()>& first, bool backward,
                             Step_Times* times) {
  vx::errors::Require_In_Range(nodes <= Most_Nodes, "too many nodes for the helper threads");
  std::exception_ptr first_error;
  const auto run_first = [&] {
    if (!first) return;
    const auto started = std::chrono::steady_clock::now();
    try {
      first();
    } catch (const std::exception&) {
      first_error = std::current_exception();
    }
    if (times != nullptr) times->First_Nanoseconds += (Nanoseconds_Since(started) - times->First_Nanoseconds) / 8;
  };
  if (Count() == 0 || nodes <= 1) {
    run_first();
    job(1, nodes);
    if (first_error) std::rethrow_exception(first_error);
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  job_ = &job;
  nodes_ = nodes;
  // The caller comes to its share once its own work is done: its share is
  // what is left of the step after that work, beside a helper's Full share.
  constexpr std::int64_t Full = 16;
  std::int64_t caller = Full;
  if (first && times != nullptr && times->Step_Nanoseconds > 0)
    caller = std::clamp<std::int64_t>(
        Full * (times->Step_Nanoseconds - times->First_Nanoseconds) / times->Step_Nanoseconds, 0, Full);
  // Where Thread's share starts, from 0; the last one ends at Nodes.
  const auto share_start = [&](int thread) {
    if (thread == 0) return 0;
    return static_cast<int>(nodes * (caller + Full * (thread - 1)) / (caller + Full * Count()));
  };
  error_ = nullptr;
  done_.store(0, std::memory_order_relaxed);
  ++generation_;
  for (int t = 0; t < threads_; ++t)
    ranges_[static_cast<std::size_t>(t)].Untaken.store(Pack_Range(generation_, share_start(t), share_start(t + 1)),
                                                       std::memory_order_relaxed);
  state_.store(Pack(generation_, backward), std::memory_order_release);
  state_.notify_all();
  run_first();
  Take_Nodes(0);
  for (int done = done_.load(std::memory_order_acquire); done != nodes; done = done_.load(std::memory_order_acquire))
    Wait_Change(done_, done);
  job_ = nullptr;
  const std::int64_t took = Nanoseconds_Since(started);
  const std::int64_t mean = step_nanoseconds_.load(std::memory_order_relaxed);
  step_nanoseconds_.store(mean + (took - mean) / 8, std::memory_order_relaxed);
  if (times != nullptr)
    times->Step_Nanoseconds =
        times->Step_Nanoseconds == 0 ? took : times->Step_Nanoseconds + (took - times->Step_Nanoseconds) / 8;
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  if (first_error) std::rethrow_exception(first_error);
}

void Forward(const Weight_Set& weights, std::span<const Real> input, std::span<Number> hidden_output,
             std::span<Number> hidden_slope, std::span<Number> output, std::span<Number> output_slope,
             Node_Workers* workers) {
  Node_Inputs inputs;
  inputs.Take(input.first(static_cast<std::size_t>(weights.Num_Inputs())));
  const Node_Workers::Job hidden_job = [&](int first, int last) {
    Forward_Hidden(weights, inputs, first, last, hidden_output.data(), hidden_slope.data());
  };
  Node_Inputs hidden;
  const Node_Workers::Job output_job = [&](int first, int last) {
    Forward_Outputs(weights, hidden, first, last, output.data(), output_slope.data());
  };
  if (workers == nullptr) {
    hidden_job(1, Num_Hidden);
    hidden.Take(std::span<const Number>(hidden_output.first(Num_Hidden)));
    output_job(1, weights.Num_Outputs());
  } else {
    workers->For_Nodes(Num_Hidden, hidden_job);
    hidden.Take(std::span<const Number>(hidden_output.first(Num_Hidden)));
    workers->For_Nodes(weights.Num_Outputs(), output_job);
  }
}

Rem_Network::Rem_Network(Weight_Set& weights, int num_patterns, const Samples_Set* samples, int workers)
    : weights_(weights),
      num_patterns_(num_patterns),
      samples_(samples),
      constants_(Rem_P(weights.Num_Inputs(), num_patterns, weights.Num_Outputs())),
      workers_(workers) {
  vx::errors::Require_In_Range(num_patterns >= 1, "a network needs at least one pattern");
  const auto ni = static_cast<std::size_t>(Num_Inputs());
  const auto no = static_cast<std::size_t>(Num_Outputs());
  inputs_.Take(std::span<const Number>(std::vector<Number>(ni, 0.0)));
  desired_.assign(no, 0.0);
  hidden_output_.assign(Num_Hidden, 0.0);
  hidden_slope_.assign(Num_Hidden, 0.0);
  hidden_.Take(std::span<const Number>(hidden_output_));
  output_.assign(no, 0.0);
  output_slope_.assign(no, 0.0);
  targets_.assign(static_cast<std::size_t>(num_patterns) * no, 0.0);
  const auto groups = static_cast<std::size_t>(Output_Groups());
  error_share_.assign(groups * Num_Hidden, 0.0);
  slope_share_.assign(groups * Num_Hidden, 0.0);
  draws_.assign(2 * no, 0.0);
}

void Rem_Network::Randomize_Weights() {
  weights_.For_Each_In_File_Order([&](std::size_t index) {
    Weight_Record weight;
    weight.Value = static_cast<Number>(0.2L * random_.Random() - 0.1L);
    weights_.Set(index, weight);
  });
}

void Rem_Network::Initialize_Targets() {
  const auto no = static_cast<std::size_t>(Num_Outputs());
  Vector output(no);
  for (int p = 1; p <= num_patterns_; ++p) {
    Compute_Output(p, output);
    std::copy(output_.begin(), output_.end(), targets_.begin() + static_cast<std::ptrdiff_t>((p - 1) * no));
  }
}

void Rem_Network::Check_Output(std::size_t size) const {
  Require_Length(size, output_.size(), "output vector shorter than the network's outputs");
}

const Sample_Record& Rem_Network::Sample(int pattern) const {
  if (samples_ == nullptr || pattern < 1 || pattern > num_patterns_ ||
      static_cast<std::size_t>(pattern) > samples_->size())
    throw vx::errors::Range_Error("pattern number out of range");
  const Sample_Record& sample = (*samples_)[static_cast<std::size_t>(pattern - 1)];
  Require_Length(sample.Input.size(), static_cast<std::size_t>(Num_Inputs()),
                 "sample input shorter than the network's inputs");
  Require_Length(sample.Output.size(), desired_.size(), "sample output shorter than the network's outputs");
  return sample;
}

void Rem_Network::Take_Desired(const Sample_Record& sample, int pattern) {
  std::transform(sample.Output.begin(), sample.Output.begin() + static_cast<std::ptrdiff_t>(desired_.size()),
                 desired_.begin(), [](Real d) { return static_cast<Number>(d); });
  current_pattern_ = pattern;
}

void Rem_Network::Compute_Output(int pattern, std::span<Real> output) {
  const Sample_Record& sample = Sample(pattern);
  Check_Output(output.size());
  Take_Desired(sample, pattern);
  Forward_Pass(sample.Input);
  std::copy(output_.begin(), output_.end(), output.begin());
}

void Rem_Network::Compute_Output(std::span<const Real> question, std::span<Real> output) {
  Require_Length(question.size(), static_cast<std::size_t>(Num_Inputs()), "question shorter than the network's inputs");
  Check_Output(output.size());
  std::fill(desired_.begin(), desired_.end(), 0.0);
  current_pattern_ = 1;
  Forward_Pass(question);
  std::copy(output_.begin(), output_.end(), output.begin());
}

void Rem_Network::Forward_Pass(std::span<const Real> input) {
  inputs_.Take(input.first(static_cast<std::size_t>(Num_Inputs())));
  For_Hidden_Nodes([this](int first, int last) {
    Forward_Hidden(weights_, inputs_, first, last, hidden_output_.data(), hidden_slope_.data());
  });
  Forward_Output_Layer();
}

void Rem_Network::Forward_Output_Layer() {
  hidden_.Take(std::span<const Number>(hidden_output_));
  For_Output_Groups([this](int first, int last) {
    Forward_Outputs(weights_, hidden_, first, last, output_.data(), output_slope_.data());
  });
}

int Rem_Network::Output_Groups() const { return (Num_Outputs() + Share_Group - 1) / Share_Group; }

void Rem_Network::For_Output_Groups(const Node_Workers::Job& job, const std::function<void()>& first) {
  output_backward_ = !output_backward_;
  workers_.For_Nodes(
      Output_Groups(),
      [&](int first_group, int last_group) {
        job((first_group - 1) * Share_Group + 1, std::min(last_group * Share_Group, Num_Outputs()));
      },
      first, output_backward_, first ? &output_times_ : nullptr);
}

void Rem_Network::For_Hidden_Nodes(const Node_Workers::Job& job, const std::function<void()>& first) {
  hidden_backward_ = !hidden_backward_;
  workers_.For_Nodes(Num_Hidden, job, first, hidden_backward_, first ? &hidden_times_ : nullptr);
}

void Rem_Network::Draw() {
  // Every draw of the step is taken first, in the order the nodes use them.
  for (Number& u : draws_) u = random_.Random();
}

void Rem_Network::Adjust_Weights() {
  Draw();
  // The output layer learns first; the hidden layer then learns from the
  // shares of the output weights as they were before this step.
  For_Output_Groups([this](int first, int last) { Learn_Output_Nodes(first, last); });
  For_Hidden_Nodes([this](int first, int last) { Learn_Hidden_Nodes(first, last); });
}

void Rem_Network::Train_Patterns(int count, const Pattern_Output& each) {
  for (int p = 1; p <= count; ++p) Sample(p);
  const auto sample = [this](int p) -> const Sample_Record& { return (*samples_)[static_cast<std::size_t>(p - 1)]; };
  const auto take_input = [&](int p) {
    next_inputs_.Take(std::span<const Real>(sample(p).Input).first(static_cast<std::size_t>(Num_Inputs())));
  };
  Vector output(output_.size());
  Draw();
  For_Output_Groups([this](int first, int last) { Learn_Output_Nodes(first, last); });
  take_input(1);
  // What the caller alone can do is done while the helpers start on a
  // step, and never touches what that step reads or writes.
  for (int p = 1; p <= count; ++p) {
    // A hidden node's new weights are all its forward pass needs.
    For_Hidden_Nodes(
        [this](int first, int last) {
          Learn_Hidden_Nodes(first, last);
          Forward_Hidden(weights_, next_inputs_, first, last, hidden_output_.data(), hidden_slope_.data());
        },
        [&] {
          if (p > 1) {
            std::copy(output_.begin(), output_.end(), output.begin());
            each(p - 1, output);
          }
          if (p < count) Draw();
          Take_Desired(sample(p), p);
        });
    std::swap(inputs_, next_inputs_);
    if (p == count) {
      Forward_Output_Layer();
      break;
    }
    hidden_.Take(std::span<const Number>(hidden_output_));
    // An output node's learning needs its own output and no other.
    For_Output_Groups(
        [this](int first, int last) {
          Forward_Outputs(weights_, hidden_, first, last, output_.data(), output_slope_.data());
          Learn_Output_Nodes(first, last);
        },
        [&] { take_input(p + 1); });
  }
  std::copy(output_.begin(), output_.end(), output.begin());
  each(count, output);
}

void Rem_Network::Learn_Output_Nodes(int first, int last) {
  const Rem_Constants& k = constants_;
  Number* value = weights_.Value.data();
  std::uint8_t* active = weights_.Active.data();
  Number* targets =
      targets_.data() + static_cast<std::size_t>(current_pattern_ - 1) * static_cast<std::size_t>(Num_Outputs());
  Exponentials ez(Num_Hidden + 1);
  alignas(64) Number error_share[Num_Hidden];
  alignas(64) Number slope_share[Num_Hidden];
  for (int j = first; j <= last; ++j) {
    Number& target = targets[j - 1];
    target = k.Keep_Q * target + k.Gain_Q * desired_[j - 1];
    const Number o = output_[j - 1];
    const Number s = Clamp(output_slope_[j - 1], Limit);
    const Number e = (target - o + 0.002 * draws_[2 * (j - 1)] - 0.001) * s;
    const Number s_noisy = s + 0.002 * draws_[2 * (j - 1) + 1] - 0.001;
    const std::size_t base = weights_.Output_Index(j, 0);
    const Number* node_value = value + base + 1;
    const std::uint8_t* node_active = active + base + 1;
    // A group's shares are summed here and go to their rows once whole:
    // the threads of the hidden nodes last read those rows, and summing in
    // place waited for each line of them to come back.
    const std::size_t group = static_cast<std::size_t>((j - 1) / Share_Group);
    Number* error_row = error_share_.data() + group * Num_Hidden;
    Number* slope_row = slope_share_.data() + group * Num_Hidden;
    if ((j - 1) % Share_Group == 0) {
      std::fill_n(error_share, Num_Hidden, 0.0);
      std::fill_n(slope_share, Num_Hidden, 0.0);
    }
    for (int i = 0; i < Num_Hidden; ++i) {
      const bool on = node_active[i] != 0;
      error_share[i] = error_share[i] + (on ? e * node_value[i] : 0.0);
      slope_share[i] = slope_share[i] + (on ? s_noisy * node_value[i] : 0.0);
    }
    if (j % Share_Group == 0 || j == last) {
      std::copy_n(error_share, Num_Hidden, error_row);
      std::copy_n(slope_share, Num_Hidden, slope_row);
    }
    Step_Weights(value + base, active + base, weights_.Mean_Error.data() + base, weights_.Mean_Gradient.data() + base,
                 weights_.Mean_Square_Sensitivity.data() + base, hidden_.X.data(),
                 ez.Fill(hidden_, value + base, o), Num_Hidden + 1, o, e, s_noisy, k);
    ez.Clear(hidden_);
  }
}

void Rem_Network::Learn_Hidden_Nodes(int first, int last) {
  const int ni = Num_Inputs();
  const Rem_Constants& k = constants_;
  Number* value = weights_.Value.data();
  std::uint8_t* active = weights_.Active.data();
  // The sums over the groups of output nodes, for this range of hidden
  // nodes at once: each group's sums are adjacent, and every sum still adds
  // them in the order of the groups.
  const auto count = static_cast<std::size_t>(last - first + 1);
  std::vector<Number> error_sum(count, 0.0), slope_sum(count, 0.0);
  for (int g = 0; g < Output_Groups(); ++g) {
    const std::size_t row = static_cast<std::size_t>(g) * Num_Hidden + static_cast<std::size_t>(first - 1);
    const Number* error_share = error_share_.data() + row;
    const Number* slope_share = slope_share_.data() + row;
    for (std::size_t n = 0; n < count; ++n) {
      error_sum[n] = error_sum[n] + error_share[n];
      slope_sum[n] = slope_sum[n] + slope_share[n];
    }
  }
  Exponentials ez(static_cast<std::size_t>(ni) + 1);
  for (int i = first; i <= last; ++i) {
    const auto n = static_cast<std::size_t>(i - first);
    const Number h = hidden_output_[i - 1];
    const Number slope = hidden_slope_[i - 1];
    const Number e = slope * error_sum[n];
    const Number s = Clamp(slope * slope_sum[n], Limit);
    const std::size_t base = weights_.Hidden_Index(i, 0);
    Step_Weights(value + base, active + base, weights_.Mean_Error.data() + base, weights_.Mean_Gradient.data() + base,
                 weights_.Mean_Square_Sensitivity.data() + base, inputs_.X.data(), ez.Fill(inputs_, value + base, h),
                 static_cast<std::size_t>(ni) + 1, h, e, s, k);
    ez.Clear(inputs_);
    const std::uint8_t* inputs_active = active + base + 1;
    std::uint8_t any_active = 0;
    for (int l = 0; l < ni; ++l) any_active |= inputs_active[l];
    if (any_active == 0) active[base] = 0;
  }
}

}  // namespace dovevero::rem_nn_wrapper
