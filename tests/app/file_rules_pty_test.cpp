// How the whole program treats the files it keeps, from its start: on a
// terminal, in a directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;
namespace fs = std::filesystem;

// The number of a process that has ended.
pid_t Dead_Pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A kill in the middle of a save left hidden temporaries beside the files;
// the next start removes them, and nothing else.
TEST(File_Rules_Terminal, TheStartRemovesTheTemporariesOfKilledSaves) {
  Session session({"-q"}, "LOGNAME=tester");
  const fs::path home = session->Home();
  const std::string dead = std::to_string(Dead_Pid());
  const std::vector<std::string> stale = {".user_objects_file.txt." + dead + ".0",
                                          ".user_objects_file.txt.bak." + dead + ".1",
                                          ".ai_objects_file.txt." + dead + ".2",
                                          ".vexmor.wgt2." + dead + ".0",
                                          ".vx.shared.version." + dead + ".0",
                                          ".users.txt." + dead + ".0",
                                          "..shell_file.txt." + dead + ".4"};
  // The user's own file, and a writer that still runs.
  const std::vector<std::string> kept = {".notes.txt." + dead + ".0",
                                         ".vexmor.wgt2." + std::to_string(::getpid()) + ".0"};
  for (const auto& names : {stale, kept})
    for (const std::string& name : names) vx::test::Write_File(home / name, std::string(4096, 'w'));
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(home / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(home / name)) << name;
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

// A first start on a full disk cannot write the listing nor the new trees:
// the program says why and starts, with the organizer's trees in memory.
TEST(File_Rules_Terminal, AFirstStartOnAFullDiskSaysWhyAndStarts) {
  Session session({"-q"}, "LOGNAME=tester", "ulimit -f 0");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("The organizer's trees stay in memory: they are not saved yet."))
      << session->Shown().Text();
  EXPECT_NE(session->Shown().Text().find("organizer-listing.txt: File too large"), std::string::npos)
      << session->Shown().Text();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("3\r");
  ASSERT_TRUE(session->Wait_For_Text("Content of Universe")) << session->Shown().Text();
  session->Signal(SIGTERM);
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << *status;
  Expect_The_Halt(session->Output());
}

}  // namespace
