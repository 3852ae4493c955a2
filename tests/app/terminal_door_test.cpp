// The program writes to standard output and standard error through one
// door, console/terminal_door, where what it did not make gets its
// stand-ins: no other source of the program writes there itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every source of the program vexmor (the companions are programs of their own).
std::vector<std::filesystem::path> Program_Sources() {
  std::vector<std::filesystem::path> sources;
  const std::filesystem::path root(VEXMOR_SOURCES);
  for (const char* folder : {"app", "modes", "center", "engine", "language", "classes", "system", "console", "core"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const auto extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".hpp")) sources.push_back(entry.path());
    }
  return sources;
}

// A write, not a mention: a stream written to, a descriptor 1 or 2 written
// to, the C library's writers of standard output and error.
const std::regex& Write_Pattern() {
  static const std::regex pattern(
      R"((std::(cout|cerr|clog)\s*(<<|\.write|\.put))|(\bwrite\s*\(\s*(1|2|STDOUT_FILENO|STDERR_FILENO)\s*,))"
      R"(|(\b(f?printf|fputs|fwrite|fputc|putc)\s*\([^;]*\b(stdout|stderr)\b)|(\b(printf|puts|putchar)\s*\())");
  return pattern;
}

TEST(Terminal_Door, NoSourceWritesToTheTerminalBesideIt) {
  const std::regex& write = Write_Pattern();
  const std::filesystem::path door = std::filesystem::path(VEXMOR_SOURCES) / "console" / "terminal_door.cpp";
  const std::vector<std::filesystem::path> sources = Program_Sources();
  ASSERT_GT(sources.size(), 100u);
  std::vector<std::string> found;
  for (const auto& path : sources) {
    if (path == door) continue;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (std::regex_search(line, write)) found.push_back(path.string() + ":" + std::to_string(number) + ": " + line);
  }
  std::ostringstream list;
  for (const std::string& line : found) list << line << '\n';
  EXPECT_TRUE(found.empty()) << list.str();
}

TEST(Terminal_Door, TheGrepSeesAWrite) {
  const std::regex& write = Write_Pattern();
  for (const char* line : {"  std::cout << x;", "std::cerr<<\"a\"", "::write(2, p, n);", "write(STDOUT_FILENO, p, n)",
                           "std::fprintf(stderr, \"%s\", s);", "puts(s);", "std::cout.write(p, n);"})
    EXPECT_TRUE(std::regex_search(std::string(line), write)) << line;
  for (const char* line : {"std::cout.flush();", "std::ostream& out = std::cout);", "std::snprintf(b, n, \"%d\", 1);",
                           "::write(fd_, p, n);", "Out() << text;"})
    EXPECT_FALSE(std::regex_search(std::string(line), write)) << line;
}

}  // namespace
