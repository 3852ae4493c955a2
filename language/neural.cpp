/*
 * Trains a network on samples, answers questions with it and keeps its weights both in memory and
 * in a file. Train, Request, Weights and Store_Weights hold one mutex, so a long training keeps
 * the others waiting until it ends. Ensure_Loaded compares the file's stamp with the one
 * remembered from the last load or save and reads the file again when they differ or no weights
 * are held. Work that fails after changing the weights drops the memory copy. Free functions
 * supply the seeds, the helper count and the progress text.
 */
#include "language/neural.hpp"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace vx::neural {

namespace {

namespace rem = dovevero::rem_nn_wrapper;

// Fore 2, Aft 17, Exp 3: " 8.92857142857142857E-03".
std::string Error_Image(Real value) {
  std::array<char, 64> buffer{};
  // The sign is taken off here and put back by hand below, so that a positive value gets a blank
  // in its place: 0.25 gives " 2.50000000000000000E-01". Negative zero gets the blank too.
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific, 17);
  std::string image(1, std::signbit(value) && value != 0.0L ? '-' : ' ');
  image.append(buffer.data(), ec == std::errc() ? end : buffer.data());
  std::replace(image.begin(), image.end(), 'e', 'E');
  return image;
}

void Show(std::string_view bytes) {
  vx::console::Frame frame;
  frame.Bytes(bytes);
  frame.Send();
}

// Drops the weights in memory unless the work that changes them finishes.
class Weights_Guard {
 public:
  // Both arguments are held by reference: the flag is read when the guard ends, so it must be
  // declared before the guard and outlive it.
  Weights_Guard(std::unique_ptr<Weight_Set>& weights, bool& done) : weights_(weights), done_(done) {}
  Weights_Guard(const Weights_Guard&) = delete;
  Weights_Guard& operator=(const Weights_Guard&) = delete;
  ~Weights_Guard() {
    if (!done_) weights_.reset();
  }

 private:
  std::unique_ptr<Weight_Set>& weights_;
  bool& done_;
};

}  // namespace

// The division takes the fraction in nanoseconds. At 00:01:07.996 the hour and minute are raised
// to 2 and 2, the seconds stay 7, and 1'001'000'000 / 10'000'000 gives 100 hundredths, with no
// carry into the seconds.
Seed_Record Seed_From_Time(dovevero::date_handler::Time now) {
  const auto split = dovevero::date_handler::Split(now);
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(split.Seconds);
  const auto fraction = split.Seconds - whole;
  // Hundredths of the second, halves rounded up.
  const auto hundredths = (fraction.count() + 5'000'000) / 10'000'000;
  return {std::max(split.Hour, 2), std::max(split.Minute, 2), std::max(static_cast<int>(whole.count()), 2),
          static_cast<int>(hundredths)};
}

namespace {

// Reads up to the first zero byte or the end. A file that cannot be opened gives an empty string,
// which the callers take as "nothing set".
std::string Read_Small_File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

// The fields of a line separated by Separator.
std::vector<std::string_view> Fields(std::string_view line, char separator) {
  // The fields are views into the line, whose text must outlive them. Neighbouring separators give
  // an empty field, and an empty line gives one empty field, so the result is never empty.
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::optional<double> Number_Of(std::string_view text) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "max", an empty text or a leftover newline gives none, which
  // is why the callers trim line ends first.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A control group hierarchy: where it is mounted and the path of this
// process in it.
struct Hierarchy {
  std::filesystem::path directory;  // the process's group
  std::filesystem::path top;        // the mount point: the walk up stops there
};

// The CPUs one group's own quota allows, if it has one.
std::optional<double> Group_Limit(const std::filesystem::path& group, bool version_2) {
  std::optional<double> quota, period;
  if (version_2) {
    // "max 100000" or "50000 100000".
    std::string line = Read_Small_File(group / "cpu.max");
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    const auto fields = Fields(line, ' ');
    // A missing or empty cpu.max yields a single empty field and ends here as "no quota".
    if (fields.size() != 2) return std::nullopt;
    quota = Number_Of(fields[0]);
    period = Number_Of(fields[1]);
  } else {
    std::string quota_text = Read_Small_File(group / "cpu.cfs_quota_us");
    std::string period_text = Read_Small_File(group / "cpu.cfs_period_us");
    while (!quota_text.empty() && quota_text.back() == '\n') quota_text.pop_back();
    while (!period_text.empty() && period_text.back() == '\n') period_text.pop_back();
    quota = Number_Of(quota_text);
    period = Number_Of(period_text);
  }
  // Version 1 writes -1 for "no quota", and a zero period must not reach the division. A quota of
  // 50000 in a period of 100000 gives 0.5 CPUs.
  if (!quota || !period || *quota <= 0.0 || *period <= 0.0) return std::nullopt;
  return *quota / *period;
}

}  // namespace

std::optional<double> Cgroup_Cpu_Limit(const std::filesystem::path& root) {
  // This process's group in each hierarchy: "0::/path" (version 2) or
  // "4:cpu,cpuacct:/path" (version 1).
  std::optional<std::string> group_2, group_1;
  const std::string groups = Read_Small_File(root / "proc/self/cgroup");
  for (const std::string_view line : Fields(groups, '\n')) {
    const auto fields = Fields(line, ':');
    if (fields.size() < 3) continue;
    // Cut from the line rather than taken from fields[2], so a path containing colons stays whole.
    // For "4:cpu,cpuacct:/a" the path starts at 1 + 11 + 2 = 14.
    const std::string path(line.substr(fields[0].size() + fields[1].size() + 2));
    if (fields[0] == "0" && fields[1].empty()) group_2 = path;
    for (const std::string_view controller : Fields(fields[1], ','))
      if (controller == "cpu") group_1 = path;
  }
  // Where each hierarchy is mounted: "36 25 0:31 /root /mount rw - cgroup2 ..."
  // (a group path is taken below the mount's own root).
  std::vector<std::pair<Hierarchy, bool>> hierarchies;
  const std::string mounts = Read_Small_File(root / "proc/self/mountinfo");
  for (const std::string_view line : Fields(mounts, '\n')) {
    const auto fields = Fields(line, ' ');
    // The number of optional fields before the dash varies, so the type and the options are
    // counted from the dash; the size test below keeps dash[3] within the line.
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    const bool version_2 = type == "cgroup2";
    const auto& group = version_2 ? group_2 : group_1;
    const auto options = Fields(dash[3], ',');
    // Version 1 can have a mount per controller; the one whose options name cpu holds the quota
    // files.
    const bool cpu = std::find(options.begin(), options.end(), "cpu") != options.end();
    if (!group || (!version_2 && (type != "cgroup" || !cpu))) continue;
    const std::string mount_root(fields[3]);
    std::string relative = *group;
    // With the mount root "/box", the group "/box/a" lies at "/a" below the mount point.
    if (mount_root != "/" && relative.starts_with(mount_root)) relative = relative.substr(mount_root.size());
    // relative_path drops the leading slash; joining an absolute path would discard the root in
    // front of it.
    const std::filesystem::path top = root / std::filesystem::path(fields[4]).relative_path();
    hierarchies.push_back({{top / std::filesystem::path(relative).relative_path(), top}, version_2});
  }
  std::optional<double> limit;
  for (const auto& [hierarchy, version_2] : hierarchies) {
    // A quota set on a group above holds for the groups below it.
    for (std::filesystem::path group = hierarchy.directory;; group = group.parent_path()) {
      // The tightest quota wins across groups and hierarchies: 4 CPUs above and 1.5 below give
      // 1.5.
      if (const auto group_limit = Group_Limit(group, version_2); group_limit && (!limit || *group_limit < *limit))
        limit = group_limit;
      // The mount point itself is read before the walk stops. The other two tests end the walk at
      // the file system's root or at an empty path, should the mount point never be met.
      if (group == hierarchy.top || !group.has_relative_path() || group == group.parent_path()) break;
    }
  }
  return limit;
}

int Usable_Processors() {
  // The mask grows until it holds every processor the system may have.
  int processors = 0;
  for (std::size_t count = 1024; count <= 1 << 20 && processors == 0; count *= 2) {
    cpu_set_t* set = CPU_ALLOC(count);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(count);
    if (::sched_getaffinity(0, size, set) == 0) processors = CPU_COUNT_S(size, set);
    // errno is looked at before CPU_FREE, which might change it. EINVAL means the mask was too
    // small for the kernel, so a doubled one is tried; any other failure leaves the loop for the
    // fallback.
    const bool too_small = processors == 0 && errno == EINVAL;
    CPU_FREE(set);
    if (!too_small) break;
  }
  // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
  if (processors <= 0) processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  if (const auto limit = Cgroup_Cpu_Limit(); limit)
    processors = std::min(processors, std::max(1, static_cast<int>(std::ceil(*limit))));
  return processors;
}

// One processor gives no helpers, 8 give 7, and 64 give 15.
int Helper_Count(int processors) { return std::clamp(processors - 1, 0, 15); }

int Default_Workers() { return Helper_Count(Usable_Processors()); }

std::string Progress_Line(Real rms_error, int epoch) {
  return "\r   RMS_Error:" + Error_Image(rms_error) + "Epoch:" + vx::text::Integer_Image(epoch);
}

std::string Log_Line(Real rms_error, int epoch) { return Progress_Line(rms_error, epoch).substr(1) + "\n"; }

namespace {

// "42 s", "6 min 05 s", "2 h 07 min".
std::string Time_Image(double seconds) {
  // Rounded before the unit is chosen, so 59.6 seconds become "1 min 00 s" and not "60 s". In the
  // hour form the leftover seconds are cut off: 7679 seconds give "2 h 07 min".
  const auto whole = static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0)));
  std::string image;
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) {
    image = std::to_string(whole / 60) + " min ";
    vx::text::Append_Zero_Padded(image, static_cast<std::uint64_t>(whole % 60), 2);
    return image + " s";
  }
  image = std::to_string(whole / 3600) + " h ";
  vx::text::Append_Zero_Padded(image, static_cast<std::uint64_t>(whole / 60 % 60), 2);
  return image + " min";
}

}  // namespace

std::string Status_Line(Real rms_error, int epoch, Real converged, int max_epochs,
                        std::chrono::duration<double> elapsed) {
  std::string line = Progress_Line(rms_error, epoch) + "   threshold" +
                     vx::text::Scientific_Image(static_cast<double>(converged), 2);
  if (elapsed.count() > 0.0) {
    // 50 epochs in 20 seconds make a pace of 2.50; with 1100 epochs at most, the other 1050 take
    // 420 seconds, shown as "7 min 00 s".
    const double pace = epoch / elapsed.count();
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), pace,
                                         std::chars_format::fixed, pace < 10.0 ? 2 : 1);
    line += ", " + std::string(buffer.data(), ec == std::errc() ? end : buffer.data()) + " epochs/s";
    if (max_epochs > epoch)
      line += ", " + Time_Image((max_epochs - epoch) / pace) + " left to " + std::to_string(max_epochs) + " epochs";
  }
  // The next line may be shorter than the one it overwrites, so the old tail has to be erased.
  return line + "\x1b[K";
}

Neural::Neural(Neural_Settings settings) : settings_(std::move(settings)) {
  // The checks read the member, as the parameter has already been moved from.
  vx::errors::Require_In_Range(settings_.Num_Inputs > 0 && settings_.Num_Outputs > 0 && settings_.Num_Patterns > 0,
                               "network sizes must be positive");
  vx::errors::Require_In_Range(settings_.Workers >= 0, "the count of helper threads cannot be negative");
}

Neural::~Neural() = default;

std::filesystem::path Neural::Weights_Path() const { return vx::files::In_Start_Directory(settings_.Weights_Filename); }

// A file moved into place differs by its inode, one rewritten in place by its times or size. Any
// failure of stat counts as no file.
std::optional<Neural::File_Stamp> Neural::Current_Stamp() const {
  struct stat status {};
  if (::stat(Weights_Path().c_str(), &status) != 0) return std::nullopt;
  return File_Stamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                    static_cast<std::uint64_t>(status.st_size),
                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                    static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

void Neural::Ensure_Loaded() {
  const auto stamp = Current_Stamp();
  if (weights_ && stamp && stamp == stamp_) return;
  // The old weights go first and the new set is filled aside, so a Load that throws leaves none in
  // memory and the next use tries the file again.
  weights_.reset();
  auto weights = std::make_unique<Weight_Set>(settings_.Num_Inputs, settings_.Num_Outputs);
  weights->Load(Weights_Path());
  weights_ = std::move(weights);
  // Stamped before the read: a file replaced during it is read again next time.
  stamp_ = stamp;
}

void Neural::Save_Locked() {
  weights_->Save(Weights_Path());
  // Stamped after the write, so Ensure_Loaded recognises the file as this network's own and does
  // not read it back.
  stamp_ = Current_Stamp();
}

Real Neural::Train(const Samples_Set& samples, int max_epochs, bool reuse, Real converged,
                   const std::atomic<bool>* stop) {
  std::scoped_lock lock(mutex_);
  const int patterns = static_cast<int>(std::min<std::size_t>(samples.size(), settings_.Num_Patterns));
  // Thrown before the weights are touched, so those in memory stay usable.
  if (patterns == 0) throw vx::errors::Spec_Error("no training samples: the network was not trained");
  // The count is compared for equality below; a lower bound keeps it finite.
  max_epochs = std::max(max_epochs, 1);

  if (reuse) {
    Ensure_Loaded();
  } else {
    weights_ = std::make_unique<Weight_Set>(settings_.Num_Inputs, settings_.Num_Outputs);
  }
  bool done = false;
  Weights_Guard guard(weights_, done);

  // The network works directly on *weights_. Being declared after the guard, it is destroyed
  // first, before the guard may drop the weights under it.
  rem::Rem_Network network(*weights_, patterns, &samples, settings_.Workers);
  const Seed_Record seed = Seed_From_Time(settings_.Clock());
  // The order matters: Randomize_Weights draws from the generator just seeded, and
  // Initialize_Targets runs each pattern through the finished weights to get its starting targets.
  // It also leaves the last pattern current, which is what Train_Patterns learns from first.
  network.Random().Reset(seed.I, seed.J, seed.K, seed.L);
  if (!reuse) network.Randomize_Weights();
  network.Initialize_Targets();

  const auto outputs = static_cast<std::size_t>(settings_.Num_Outputs);
  int epoch = 0;
  const auto started = std::chrono::steady_clock::now();
  auto last_save = started;
  for (;;) {
    Real error_sum = 0.0L;
    // The callback runs on the calling thread, one pattern after another, so error_sum needs no
    // lock. Train_Patterns checks the length of each sample beforehand, which keeps desired[j] in
    // range.
    network.Train_Patterns(patterns, [&](int p, std::span<const Real> output) {
      const Vector& desired = samples[static_cast<std::size_t>(p - 1)].Output;
      Real sum = 0.0L;
      for (std::size_t j = 0; j < outputs; ++j) sum = sum + (desired[j] - output[j]);
      // The signed differences are averaged before squaring: 0.3 and 0.1 give a mean of 0.2 and
      // add 0.04.
      const Real mean = sum / static_cast<Real>(settings_.Num_Outputs);
      error_sum = error_sum + mean * mean;
    });
    const Real rms_error = std::sqrt(error_sum / static_cast<Real>(patterns));
    ++epoch;
    const auto now = std::chrono::steady_clock::now();
    const bool stopped = stop != nullptr && stop->load();
    // The threshold counts from the fourth epoch on. An error that is not a number never meets it,
    // so such a training runs to max_epochs or a stop.
    const bool last = (epoch > 3 && rms_error <= converged) || epoch == max_epochs || stopped;
    // A terminal shows every epoch on one line; a file or a pipe keeps a
    // line now and then rather than one endless line.
    if (settings_.Status)
      Show(Status_Line(rms_error, epoch, converged, max_epochs, now - started) + (last ? "\n" : ""));
    else if (epoch % Log_Epochs == 0 || last)
      Show(Log_Line(rms_error, epoch));
    if (last) {
      Save_Locked();
      // Set only once the save has succeeded; if it throws, the guard still drops the weights.
      done = true;
      return rms_error;
    }
    // Writing after the first epoch brings out an unusable path early, not at the end of a long
    // training. No step is running between two epochs, so the weights saved are consistent.
    if (epoch == 1 || now - last_save >= settings_.Save_Interval) {
      try {
        Save_Locked();
      } catch (const std::exception&) {
        // The status line stays open for the next epoch: the error that
        // follows takes a line of its own.
        Show("\n");
        throw;
      }
      last_save = now;
    }
  }
}

void Neural::Request(const Vector* question, Vector* answer) {
  if (question == nullptr || answer == nullptr) throw vx::errors::Reference_Error("query without a question or answer");
  std::scoped_lock lock(mutex_);
  Ensure_Loaded();
  const auto inputs = static_cast<std::size_t>(settings_.Num_Inputs);
  const auto outputs = static_cast<std::size_t>(settings_.Num_Outputs);
  if (question->size() < inputs) throw vx::errors::Range_Error("question shorter than the network's inputs");
  if (answer->size() < outputs) throw vx::errors::Range_Error("answer shorter than the network's outputs");
  std::vector<rem::Number> hidden_output(rem::Num_Hidden), hidden_slope(rem::Num_Hidden), output(outputs),
      output_slope(outputs);
  rem::Forward(*weights_, std::span<const Real>(*question).first(inputs), hidden_output, hidden_slope, output,
               output_slope);
  // The answer is written after the forward pass has finished, so a failure before this leaves it
  // unchanged.
  std::fill(answer->begin(), answer->end(), 0.0L);
  // The raw outputs lie between -1 and 1: 0.5 becomes 1.0, while 0.49 and negative values become
  // 0.0.
  for (std::size_t j = 0; j < outputs; ++j) (*answer)[j] = output[j] >= 0.5 ? 1.0L : 0.0L;
}

Weight_Set Neural::Weights() {
  std::scoped_lock lock(mutex_);
  Ensure_Loaded();
  // Returns a copy made under the lock, which the caller may use while this network trains on.
  return *weights_;
}

void Neural::Store_Weights(const Weight_Set& weights) {
  vx::errors::Require_In_Range(
      weights.Num_Inputs() == settings_.Num_Inputs && weights.Num_Outputs() == settings_.Num_Outputs,
      "weights of another network size");
  std::scoped_lock lock(mutex_);
  // The guard comes after this line: if the copy cannot be made, the old weights stay, and they
  // still match the file.
  weights_ = std::make_unique<Weight_Set>(weights);
  bool done = false;
  Weights_Guard guard(weights_, done);
  Save_Locked();
  done = true;
}

void Neural::Copy_Weights_From(Neural& source) {
  if (&source == this) return;
  // Weights releases the source's mutex before Store_Weights takes this one's. The two are never
  // held together, so networks copying from each other cannot deadlock.
  Store_Weights(source.Weights());
}

Request_NN::Request_NN(Neural& network) : network_(network) {
  // The body accepts a single Request and returns, which ends the task.
  task_.Start([this] { task_.Accept({Entry::Request}); });
}

vx::task::Call_Status Request_NN::Request(const Vector* question, Vector* answer) {
  // The query takes the network's mutex, so a question asked during a training is answered after
  // it.
  return task_.Call(Entry::Request, [&] { network_.Request(question, answer); });
}

}  // namespace vx::neural
