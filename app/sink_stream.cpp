/*
 * Gathers written characters in one string and hands them to the console as a single frame at each
 * flush and on destruction.
 */
#include "app/sink_stream.hpp"

#include "console/output_sink.hpp"

namespace vx::app {

Sink_Buffer::~Sink_Buffer() {
  try {
    sync();
  } catch (...) {
    // The terminal is gone; nothing left to tell it.
  }
}

Sink_Buffer::int_type Sink_Buffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

std::streamsize Sink_Buffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  return n;
}

int Sink_Buffer::sync() {
  if (pending_.empty()) return 0;
  console::Frame frame;
  frame.Bytes(pending_);
  // Emptied before Send, so that bytes whose send throws are not tried again by the destructor.
  pending_.clear();
  frame.Send();
  return 0;
}

}  // namespace vx::app
