#include "app/rebuild.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/shown_text.hpp"
#include "console/terminal_door.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "system/compil.hpp"
#include "system/operat.hpp"

extern char** environ;

namespace vx::app {

namespace {

// The stamping operations talk on standard output; our own lines go through
// the console sink, so each side is flushed before the other speaks.
void Flush_Standard_Output(std::ostream& out) {
  out.flush();
  console::terminal_door::Out().flush();
}

bool Make(std::ostream& out, const std::string& target, std::string_view capture_name, int columns) {
  Flush_Standard_Output(out);
  // The build's newest line, on one line of the screen that each new one
  // replaces: a build of minutes shows how far it is.
  operat::Progress progress;
  bool shown = false;
  progress.Show = [&](std::string_view line) {
    const std::u16string wide = text::From_Utf8(console::Shown_Outside(line));
    const std::u16string_view fit = console::Fit_Columns(wide, std::max(1, columns - 1), console::Colours_Type::SHOWN);
    out << '\r' << text::To_Utf8(fit) << "\x1b[K" << std::flush;
    shown = true;
  };
  const result::Spawn_Result_Record made =
      operat::Execute_Program("make", {target}, capture_name, files::Start_Directory(), progress);
  if (shown) out << "\r\x1b[K" << std::flush;
  if (made.Success && made.Return_Code == 0) return true;
  out << "make " << target << " ended with status " << made.Return_Code << '\n';
  if (made.Lines)
    for (const std::u16string& line : *made.Lines) out << console::Shown_Outside(line) << '\n';
  out.flush();
  return false;
}

// Restores SIGINT's handling when the wait is over, however it ends.
class Ignore_Interrupt {
 public:
  Ignore_Interrupt() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &previous_);
  }
  Ignore_Interrupt(const Ignore_Interrupt&) = delete;
  Ignore_Interrupt& operator=(const Ignore_Interrupt&) = delete;
  ~Ignore_Interrupt() { ::sigaction(SIGINT, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

}  // namespace

std::filesystem::path Restart_Program() { return files::Start_Directory() / "bin" / "vexmor"; }

bool Is_Same_Program(const std::filesystem::path& tree_program, const std::filesystem::path& running) {
  struct stat tree {};
  struct stat self {};
  if (::stat(tree_program.c_str(), &tree) != 0 || ::stat(running.c_str(), &self) != 0) return false;
  return tree.st_dev == self.st_dev && tree.st_ino == self.st_ino;
}

bool Rebuild_Sources(std::ostream& out, int columns) {
  Flush_Standard_Output(out);
  bool stamped = true;
  // A stamp that cannot be written (a full disk, a read-only file) is told
  // like a failed build step, the file and the reason on a line of their
  // own; the steps go on.
  const auto stamp = [&](const auto& step) {
    try {
      step();
    } catch (const std::exception& error) {
      Flush_Standard_Output(out);
      out << "The version stamp could not be written:" << '\n' << console::Shown_Outside(error.what()) << '\n';
      stamped = false;
    }
  };
  stamp([] {
    shared::New_Description().Write(compil::Stamp_Specs());
    shared::New_Action().Write(compil::Stamp_Bodies());
    if (shared::New_Description().Read()) compil::Upgrade_Minor();
    if (shared::New_Action().Read()) compil::Upgrade_Revision();
    const bool description = shared::New_Description().Read();
    const bool action = shared::New_Action().Read();
    if (description && action)
      compil::Upgrade_Major();
    else
      compil::Upgrade_Release();
  });
  const bool all = Make(out, "all", "Err.txt", columns);
  const bool update = Make(out, "update", "Out_File.txt", columns);
  std::int32_t status = 0;
  Version_Record version;
  stamp([&] {
    version = shared::Version().Read();
    status = compil::Next_Version(version);
    shared::Version().Write(version);
  });
  Flush_Standard_Output(out);
  // -1 (no new version wanted) and -2 (advanced) are the normal outcomes.
  if (status == -6) out << "The revision is at its limit; the version stays " << version.Image() << '\n';
  out.flush();
  return all && update && stamped;
}

int Run_Restart(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program.string());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const Ignore_Interrupt ignore;
  // The child starts with default signal handling and nothing blocked, not
  // with what our threads and the ignored SIGINT would leave it.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0)
    throw errors::Io_Error(errors::System_Message("cannot start " + program.string(), error), error);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      throw errors::Io_Error(errors::System_Message("cannot wait for " + program.string(), errno), errno);
  }
  return status;
}

}  // namespace vx::app
