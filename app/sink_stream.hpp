#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// The main program's lines go through the console's output sink, like the
// menus and windows, so that everything reaches the terminal in order and
// tests read it all from one place.
namespace vx::app {

class Sink_Buffer : public std::streambuf {
 public:
  Sink_Buffer() = default;
  ~Sink_Buffer() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::string pending_;
};

// Bytes written are Latin-1 or UTF-8 as the caller chose; they go out
// unchanged at every flush.
class Sink_Stream : public std::ostream {
 public:
  Sink_Stream() : std::ostream(&buffer_) {}

 private:
  Sink_Buffer buffer_;
};

}  // namespace vx::app
