#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "console/output_sink.hpp"

namespace vx::bench {

// Counts the bytes and writes the terminal would get, for the life of the
// object, instead of showing them.
class Counted_Output {
 public:
  Counted_Output() : sink_(std::make_shared<console::Null_Sink>()), previous_(console::Set_Sink(sink_)) {}
  Counted_Output(const Counted_Output&) = delete;
  Counted_Output& operator=(const Counted_Output&) = delete;
  ~Counted_Output() { console::Set_Sink(previous_); }

  const console::Null_Sink& Sink() const { return *sink_; }
  // Bytes and writes per iteration of the whole run.
  void Report(benchmark::State& state) const {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(sink_->Bytes()) / iterations;
    state.counters["writes"] = static_cast<double>(sink_->Writes()) / iterations;
    state.SetBytesProcessed(static_cast<std::int64_t>(sink_->Bytes()));
  }

 private:
  std::shared_ptr<console::Null_Sink> sink_;
  std::shared_ptr<console::Output_Sink> previous_;
};

}  // namespace vx::bench
