// Runs organizer command lines through the engine and prints what each did.
//   engine_driver [--geometry LINESxCOLUMNS] [--screen] [FILE]
// Lines come from FILE, or from standard input without one. With --screen
// the whole organizer screen is printed after each line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/engine/driver_session.hpp"

int main(int argc, char** argv) {
  int lines = 67;
  int columns = 240;
  bool show_screen = false;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--geometry" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &lines, &columns) != 2) {
        std::cerr << "engine_driver: the geometry is written LINESxCOLUMNS, such as 67x240\n";
        return 2;
      }
    } else if (argument == "--screen") {
      show_screen = true;
    } else if (!argument.empty() && argument[0] == '-') {
      std::cerr << "usage: engine_driver [--geometry LINESxCOLUMNS] [--screen] [FILE]\n";
      return 2;
    } else {
      file = argument;
    }
  }
  try {
    if (file.empty()) {
      vx::engine::test::Run_Session(std::cin, std::cout, lines, columns, show_screen);
    } else {
      std::ifstream in(file);
      if (!in) {
        std::cerr << "engine_driver: cannot read " << file << '\n';
        return 1;
      }
      vx::engine::test::Run_Session(in, std::cout, lines, columns, show_screen);
    }
  } catch (const std::exception& error) {
    std::cerr << "engine_driver: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
