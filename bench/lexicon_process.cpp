// The lexicon load as a whole process, for the language benchmark: loads
// the file named by the first argument into the program's own table, its
// output dropped, and ends as the program does, releasing every word.
#include <cstdio>
#include <exception>

#include "console/output_sink.hpp"
#include "language/french.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: lexicon_process LEXICON_FILE\n", stderr);
    return 2;
  }
  try {
    vx::console::Null_Sink sink;
    vx::french::Load_Lexicon(argv[1], vx::french::FR_Glossary(), &sink);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lexicon_process: %s\n", error.what());
    return 1;
  }
  return 0;
}
