#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Stamping the sources, running make and starting the program again.
namespace vx::app {

// bin/vexmor of the start-up directory, by its absolute path: a cd typed in
// a mode must not change which program comes back.
std::filesystem::path Restart_Program();

// The program that is running, whatever has become of the file it was
// started from since.
inline const std::filesystem::path Running_Program = "/proc/self/exe";

// Whether Tree_Program (bin/vexmor of a tree) is the file Running was
// started from, by device and inode.
bool Is_Same_Program(const std::filesystem::path& tree_program, const std::filesystem::path& running);

// Stamps the version constants of the sources changed since the upgrade,
// runs "make all" and "make update" in the start-up directory and advances
// the stored version. While a make runs, its newest line is shown, cut to
// Columns. A failing make is told with its status and lines, a stamp that
// cannot be written with its file and reason; the steps go on. False when a
// make or a stamp failed.
bool Rebuild_Sources(std::ostream& out, int columns = 80);

// Starts Program with Arguments exactly as given, on this terminal, and
// waits for it to end; Ctrl+C meanwhile is the child's alone. Returns its
// wait status. Io_Error when it cannot be started.
int Run_Restart(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace vx::app
