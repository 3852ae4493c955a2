#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "console/date_handler.hpp"
#include "core/task.hpp"
#include "language/rem_nn_wrapper.hpp"

// One learning network of the dialog with its weights file: trained on a
// samples set, asked for answers. The weights live in memory between uses;
// the file is their lasting copy and is replaced whole after training, so a
// reader never sees half of it.
namespace vx::neural {

using Real = dovevero::rem_nn_wrapper::Real;
using Vector = dovevero::rem_nn_wrapper::Vector;
using Sample_Record = dovevero::rem_nn_wrapper::Sample_Record;
using Samples_Set = dovevero::rem_nn_wrapper::Samples_Set;
using Weight_Set = dovevero::rem_nn_wrapper::Weight_Set;

// Seeds of the network's random generator.
struct Seed_Record {
  int I = 12;
  int J = 34;
  int K = 56;
  int L = 78;
  bool operator==(const Seed_Record&) const = default;
};
// From the time of day: hour, minute and whole seconds (each at least 2) and
// the hundredths of the second, rounded (0 .. 100).
Seed_Record Seed_From_Time(dovevero::date_handler::Time now);

// The processors this process may run on: those of its affinity mask,
// fewer where a CPU quota of its control group allows less (rounded up).
int Usable_Processors();
// The CPUs a quota of the control group of this process allows (the
// tightest along its path, version 1 or 2), read from the proc and cgroup
// files under Root; none when no quota is set.
std::optional<double> Cgroup_Cpu_Limit(const std::filesystem::path& root = "/");
// Helpers for Processors usable ones: one per processor beyond the caller's,
// at most 15.
int Helper_Count(int processors);
// Helper_Count(Usable_Processors()).
int Default_Workers();

struct Neural_Settings {
  int Num_Inputs = 800;
  int Num_Outputs = 800;
  // The most patterns a training takes from its samples set.
  int Num_Patterns = 112;
  // Relative names resolve against the start-up directory.
  std::filesystem::path Weights_Filename;
  // Read once per training to seed the generator.
  std::function<dovevero::date_handler::Time()> Clock = [] { return std::chrono::system_clock::now(); };
  // A long training rewrites its weights file at most this often; the first
  // and the last epoch always write it.
  std::chrono::steady_clock::duration Save_Interval = std::chrono::seconds(5);
  // Helper threads of a training; the results are the same with any count.
  int Workers = Default_Workers();
  // Each epoch's progress as Status_Line, for a person watching a long
  // training on a terminal; otherwise a Log_Line every Log_Epochs epochs.
  bool Status = false;
};

class Neural {
 public:
  // Range_Error when a size is not positive.
  explicit Neural(Neural_Settings settings);
  Neural(const Neural&) = delete;
  Neural& operator=(const Neural&) = delete;
  ~Neural();

  const Neural_Settings& Settings() const { return settings_; }
  std::filesystem::path Weights_Path() const;

  // Trains on the first Num_Patterns samples (all of them when fewer), from
  // random weights or, with Reuse, from the stored ones; shows the epochs'
  // errors as Status says; writes the weights file; returns the error of
  // the last epoch. Max_Epochs below 1 counts as 1. Spec_Error for an empty
  // samples set; Range_Error for a sample shorter than the network; the
  // weights file's errors as Load_Weights and Save_Weights give them. After a
  // failure the weights in memory are dropped, so the next use reads the file.
  // A Stop flag set meanwhile ends the training at the end of its epoch, the
  // weights file written as after a last epoch.
  Real Train(const Samples_Set& samples, int max_epochs, bool reuse, Real converged,
             const std::atomic<bool>* stop = nullptr);

  // The network's answer to Question, as 1.0 and 0.0 cells (1.0 where the
  // output is at least 0.5); cells of Answer past Num_Outputs become 0.0.
  // Reference_Error for an absent vector, Range_Error for one shorter than
  // the network; the weights file's errors when the weights must be read.
  void Request(const Vector* question, Vector* answer);

  // The weights as the file holds them: read when not in memory or when the
  // file was replaced since. Name_Error for a missing file, End_Error for a
  // short one, Data_Error for a long one.
  Weight_Set Weights();
  // Replaces the weights in memory and in the file (atomically).
  void Store_Weights(const Weight_Set& weights);
  // Makes this network's weights and file those of Source.
  void Copy_Weights_From(Neural& source);

 private:
  // Under mutex_.
  void Ensure_Loaded();
  void Save_Locked();
  // What tells one version of the weights file from another.
  struct File_Stamp {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t Modified = 0, Changed = 0;
    bool operator==(const File_Stamp&) const = default;
  };
  // Empty when the file is missing.
  std::optional<File_Stamp> Current_Stamp() const;

  Neural_Settings settings_;
  std::mutex mutex_;
  std::unique_ptr<Weight_Set> weights_;
  // The identity of the file the weights in memory match.
  std::optional<File_Stamp> stamp_;
};

// One query on a thread of its own: created for one question, it takes one
// call of Request and ends. Errors of the query reach the caller.
class Request_NN {
 public:
  enum class Entry : std::uint8_t { Request };
  explicit Request_NN(Neural& network);
  Request_NN(const Request_NN&) = delete;
  Request_NN& operator=(const Request_NN&) = delete;

  // SERVED once; TERMINATED for any later call.
  vx::task::Call_Status Request(const Vector* question, Vector* answer);

 private:
  Neural& network_;
  vx::task::Task<Entry> task_;
};

// "\r   RMS_Error:" and the error, then "Epoch:" and the epoch count.
std::string Progress_Line(Real rms_error, int epoch);

// Output that is not a terminal gets a line every this many epochs, and the
// last epoch's: Progress_Line without its carriage return, ended.
inline constexpr int Log_Epochs = 100;
std::string Log_Line(Real rms_error, int epoch);

// Progress_Line, then what a person waiting for the training wants to know:
// the threshold, the pace so far, the time left until Max_Epochs at that
// pace; the rest of the terminal line is erased. Pace and time are left out
// until some time has passed.
std::string Status_Line(Real rms_error, int epoch, Real converged, int max_epochs,
                        std::chrono::duration<double> elapsed);

}  // namespace vx::neural
