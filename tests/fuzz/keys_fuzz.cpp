/*
 * Sends the same bytes through the key decoder as two kinds of text, then through a pipe to the
 * reader of descriptors. Every loop is bounded by the input size, so a source that stops advancing
 * cannot hang the run.
 */
#include <unistd.h>

#include <memory>

#include "console/ansi_console.hpp"
#include "console/input_source.hpp"
#include "tests/fuzz/fuzz_support.hpp"

// The key decoder: keys read without waiting from any sequence of
// characters, and the UTF-8 decoding of a descriptor's bytes, cut-off
// characters included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The whole input is written to the pipe before anything reads it, so it must fit the pipe's
  // buffer or the write would block.
  if (size > 4096) return 0;
  const std::string_view bytes = vx::fuzz::Bytes(data, size);
  {
    vx::console::Text_Source source(vx::fuzz::Code_Units(bytes));
    ansi_console::Keystroke keystroke;
    for (std::size_t i = 0; i <= size && source.Remaining() > 0; ++i)
      vx::fuzz::Refusal_Allowed([&] { ansi_console::Get_Key(source, keystroke); });
  }
  {
    vx::console::Text_Source source(vx::fuzz::Widened(bytes));
    ansi_console::Keystroke keystroke;
    for (std::size_t i = 0; i <= size && source.Remaining() > 0; ++i)
      vx::fuzz::Refusal_Allowed([&] { ansi_console::Get_Key(source, keystroke); });
  }
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return 0;
  if (::write(pipe_ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    ::close(pipe_ends[1]);
    // Marks the write end as closed, so the cleanup below does not close it twice. It has to be
    // closed before reading, or the reader would never meet the end of the input.
    pipe_ends[1] = -1;
    vx::console::Fd_Source source(pipe_ends[0], std::chrono::milliseconds(0));
    for (std::size_t i = 0; i <= 2 * size + 2; ++i) {
      bool ended = false;
      try {
        source.Read(false);
      } catch (const std::runtime_error&) {
        // An error ends the reading, whether it comes from the end of the input or from a refused
        // character.
        ended = true;
      }
      if (ended) break;
    }
  }
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  ::close(pipe_ends[0]);
  return 0;
}
