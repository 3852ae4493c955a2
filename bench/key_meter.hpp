#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "console/screen_diff.hpp"

namespace vx::bench {

// The figures of one typed key as a person at the terminal meets them: the
// wall time until the key's thread is done with it, that thread's CPU time,
// the bytes and writes that reach the terminal, and the bytes the cells
// that changed would take (the screen diff's shortest form of the same
// bytes). Every output goes to a capture for the life of the meter.
class Key_Meter {
 public:
  // Thread_Name: the key's thread as /proc shows it ("devel_proc"); empty
  // for the calling thread.
  Key_Meter(int lines, int columns, std::string thread_name = {})
      : thread_name_(std::move(thread_name)),
        sink_(std::make_shared<console::Capture_Sink>()),
        previous_(console::Set_Sink(sink_)),
        shown_(lines, columns) {}
  Key_Meter(const Key_Meter&) = delete;
  Key_Meter& operator=(const Key_Meter&) = delete;
  ~Key_Meter() { console::Set_Sink(previous_); }

  // What was drawn before the keys: learnt, not counted.
  void Settle() { shown_.Reduce(sink_->Take()); }

  // Press runs one key (a call that returns once the key's thread is done).
  template <typename F>
  void Key(F&& press) {
    Settle();
    const std::size_t writes = sink_->Writes();
    const std::int64_t cpu = Thread_Cpu();
    const auto start = std::chrono::steady_clock::now();
    press();
    const auto wall = std::chrono::steady_clock::now() - start;
    cpu_ns_ += static_cast<double>(Thread_Cpu() - cpu);
    const std::string bytes = sink_->Take();
    walls_.push_back(std::chrono::duration<double, std::milli>(wall).count());
    bytes_ += static_cast<double>(bytes.size());
    writes_ += static_cast<double>(sink_->Writes() - writes);
    changed_ += static_cast<double>(shown_.Reduce(bytes).size());
  }

  // Per-key means and the wall time's 50th and 99th percentiles, in ms.
  void Report(benchmark::State& state) {
    if (walls_.empty()) return;
    const double keys = static_cast<double>(walls_.size());
    std::vector<double> sorted = walls_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
      return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["cpu_ms"] = cpu_ns_ / keys / 1e6;
    state.counters["bytes"] = bytes_ / keys;
    state.counters["writes"] = writes_ / keys;
    state.counters["changed_bytes"] = changed_ / keys;
  }

 private:
  std::int64_t Thread_Cpu() {
    if (thread_name_.empty()) {
      timespec now{};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    if (!stat_file_) stat_file_ = Find_Thread();
    if (!stat_file_) return 0;
    std::ifstream stat(*stat_file_);
    std::int64_t on_cpu = 0;
    stat >> on_cpu;
    return on_cpu;
  }
  // The schedstat file of the thread of that name: its first field is the
  // nanoseconds it ran.
  std::optional<std::filesystem::path> Find_Thread() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name == thread_name_) return entry.path() / "schedstat";
    }
    return std::nullopt;
  }

  std::string thread_name_;
  std::optional<std::filesystem::path> stat_file_;
  std::shared_ptr<console::Capture_Sink> sink_;
  std::shared_ptr<console::Output_Sink> previous_;
  console::Screen_Diff shown_;
  std::vector<double> walls_;
  double cpu_ns_ = 0, bytes_ = 0, writes_ = 0, changed_ = 0;
};

}  // namespace vx::bench
