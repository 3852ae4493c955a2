/*
 * Pins down what the file writers and readers do with the things a path can name: symbolic links,
 * read-only files, directories, files with a mode of their own and temporaries left by dead
 * processes. The tests work in a fresh Temp_Home, make a call, and then look at the error text,
 * caught by Refusal, and at what is on disk. One case passes a bare name, which works because the
 * temporary home is the start directory too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "tests/support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using vx::test::Read_File;
using vx::test::Write_File;

// The message of the Io_Error that Action raises, or "" when none.
template <typename Action>
std::string Refusal(Action action) {
  // Anything derived from std::exception is caught, whatever its type. When nothing is raised the
  // result is empty, so a search in it for the expected words fails the test.
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// lstat looks at the entry itself, so a link would report its own mode and not its target's. The
// mask keeps the permission, set-id and sticky bits and drops the file type: 0100600 gives 0600.
unsigned Mode_Of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Sets the umask most users have for the life of a test.
class Usual_Umask {
 public:
  // umask returns the mask it replaces, which the destructor puts back. The mask belongs to the
  // whole process, so without that the tests that run later would create files under this one.
  Usual_Umask() : old_(::umask(022)) {}
  // A copy would restore the old mask a second time, perhaps while the first object is still meant
  // to hold 022.
  Usual_Umask(const Usual_Umask&) = delete;
  Usual_Umask& operator=(const Usual_Umask&) = delete;
  ~Usual_Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(File_Rules, RewritesGoThroughSymbolicLinksToTheirTarget) {
  vx::test::Temp_Home home;
  fs::create_directory(home.Path() / "kept");
  Write_File(home.Path() / "kept" / "objects.txt", "old");
  struct Case {
    const char* link;
    fs::path points_to;
  };
  // A relative link, an absolute one, and a link to a link.
  const Case cases[] = {{"relative.txt", "kept/objects.txt"},
                        {"absolute.txt", home.Path() / "kept" / "objects.txt"},
                        {"chain.txt", "relative.txt"}};
  // The order counts: chain.txt points to relative.txt, which the first round has made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.points_to, home.Path() / c.link);
    vx::files::Write_Atomic(home.Path() / c.link, std::string("new through ") + c.link);
    // A rename over the link itself would turn it into a regular file and leave objects.txt with
    // its old text. The two checks catch one half each.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.Path() / c.link)));
    EXPECT_EQ(Read_File(home.Path() / "kept" / "objects.txt"), std::string("new through ") + c.link);
  }
  // A relative path in the start directory too.
  fs::create_symlink("kept/objects.txt", home.Path() / "here.txt");
  vx::files::Write_Atomic("here.txt", "bare name");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.Path() / "here.txt")));
  EXPECT_EQ(Read_File(home.Path() / "kept" / "objects.txt"), "bare name");
}

TEST(File_Rules, AReadOnlyTargetOrADirectoryIsRefusedAndKept) {
  vx::test::Temp_Home home;
  const fs::path file = home.Path() / "document.adb";
  Write_File(file, "protected");
  // The directory stays writable, so a rename over the file would succeed. The refusal therefore
  // has to come from a look at the file's own mode.
  fs::permissions(file, fs::perms(0444));
  fs::create_symlink("document.adb", home.Path() / "link.adb");
  for (const fs::path& path : {file, home.Path() / "link.adb"}) {
    SCOPED_TRACE(path);
    const std::string message = Refusal([&] { vx::files::Write_Atomic(path, "replaced"); });
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    // The message must hold the path the caller gave, which in the second round is the link and
    // not its target.
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  }
  EXPECT_EQ(Read_File(file), "protected");
  EXPECT_EQ(Mode_Of(file), 0444u);
  EXPECT_NE(Refusal([&] { vx::files::Append_Record(file, "line\n"); }).find("read-only"), std::string::npos);
  EXPECT_EQ(Read_File(file), "protected");

  fs::create_directory(home.Path() / "vx.shared.version");
  const std::string message = Refusal([&] { vx::files::Write_Atomic(home.Path() / "vx.shared.version", "x"); });
  EXPECT_NE(message.find("vx.shared.version: Is a directory"), std::string::npos) << message;
  EXPECT_TRUE(fs::is_directory(home.Path() / "vx.shared.version"));
  // Nothing is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path()), {}), 3);
}

TEST(File_Rules, CreatedFilesAreTheOwnersAloneAndExistingOnesKeepTheirMode) {
  vx::test::Temp_Home home;
  // Under mask 022 a file created with 0666 comes out as 0644, so the 0600 below shows that the
  // writers ask for the narrower mode themselves.
  const Usual_Umask umask;
  vx::files::Write_Atomic(home.Path() / "user_objects_file.txt", "tree");
  vx::files::Append_Record(home.Path() / "organizer-listing.txt", "line\n");
  EXPECT_EQ(Mode_Of(home.Path() / "user_objects_file.txt"), 0600u);
  EXPECT_EQ(Mode_Of(home.Path() / "organizer-listing.txt"), 0600u);
  // Write_Atomic puts a new file in the place of the old one, so it has to carry the mode over. An
  // append must not reset the mode either.
  for (const unsigned kept : {0644u, 0640u, 0755u}) {
    SCOPED_TRACE(kept);
    fs::permissions(home.Path() / "user_objects_file.txt", fs::perms(kept));
    fs::permissions(home.Path() / "organizer-listing.txt", fs::perms(kept));
    vx::files::Write_Atomic(home.Path() / "user_objects_file.txt", "tree again");
    vx::files::Append_Record(home.Path() / "organizer-listing.txt", "line\n");
    EXPECT_EQ(Mode_Of(home.Path() / "user_objects_file.txt"), kept);
    EXPECT_EQ(Mode_Of(home.Path() / "organizer-listing.txt"), kept);
  }
}

TEST(File_Rules, AppendsRefuseASymbolicLinkTheyDidNotMake) {
  vx::test::Temp_Home home;
  Write_File(home.Path() / "elsewhere.txt", "someone else's\n");
  fs::create_symlink("elsewhere.txt", home.Path() / "organizer-listing.txt");
  // Appends differ here from Write_Atomic, which writes through a link to its target.
  const std::string message =
      Refusal([&] { vx::files::Append_Record(home.Path() / "organizer-listing.txt", "listing\n"); });
  EXPECT_NE(message.find("organizer-listing.txt: it is a symbolic link"), std::string::npos) << message;
  EXPECT_EQ(Read_File(home.Path() / "elsewhere.txt"), "someone else's\n");
  // A link to nothing is not followed into a new file either.
  fs::create_symlink("nowhere.txt", home.Path() / "glossary.txt");
  EXPECT_NE(Refusal([&] { vx::files::Append_Record(home.Path() / "glossary.txt", "mot\n"); }).find("symbolic link"),
            std::string::npos);
  // Opening a dangling link for creation would make its target, so the absence of nowhere.txt
  // shows that the link was refused first.
  EXPECT_FALSE(fs::exists(home.Path() / "nowhere.txt"));
}

// The number of a process that has ended: the temporaries ".<name>.<pid>.<n>"
// of a writer killed before its rename carry such a number.
std::string Dead_Pid() {
  // The child leaves through _exit, which skips the exit handlers and stream buffers it inherited.
  // The waitpid is needed as well: until it is reaped, an ended child still counts as an existing
  // process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::to_string(child);
}

TEST(File_Rules, StaleTemporariesAreRemovedByNameOrFamilyWithoutAWrite) {
  vx::test::Temp_Home home;
  const std::string dead = Dead_Pid();
  // These three carry the number of a process that has ended. The first call below removes weights
  // by its exact name and the second removes version by its family prefix; other matches neither
  // call and has to stay.
  const std::string weights = ".vexmor.wgt2." + dead + ".0";
  const std::string version = ".vx.shared.version." + dead + ".1";
  const std::string other = ".notes.txt." + dead + ".0";
  // A live writer's temporary, and a name that only looks alike.
  const std::string live = ".vx.shared.date." + std::to_string(::getppid()) + ".3";
  const std::string unlike = ".vx.shared.x";
  for (const std::string& name : {weights, version, other, live, unlike}) Write_File(home.Path() / name, "");

  vx::files::Remove_Stale_Temporaries(home.Path() / "vexmor.wgt2");
  vx::files::Remove_Stale_Temporaries_Of_Family(home.Path(), "vx.shared.");
  EXPECT_FALSE(fs::exists(home.Path() / weights));
  EXPECT_FALSE(fs::exists(home.Path() / version));
  // The live name belongs to the family and is spared for its running process; unlike has the
  // family's prefix but no process number and counter after it.
  for (const std::string& name : {other, live, unlike}) EXPECT_TRUE(fs::exists(home.Path() / name)) << name;
}

TEST(File_Rules, ReadsSayWhyTheyFailed) {
  vx::test::Temp_Home home;
  fs::create_directory(home.Path() / "vx.shared.version");
  struct Case {
    fs::path path;
    const char* said;
  };
  // An absent file fails at the open, while a directory can be opened for reading, so the two
  // reasons can arise at different steps.
  const Case cases[] = {{home.Path() / "absent.txt", "absent.txt: No such file or directory"},
                        {home.Path() / "vx.shared.version", "vx.shared.version: Is a directory"}};
  for (const Case& c : cases) {
    const std::string message = Refusal([&] { vx::files::Read_All(c.path); });
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
  }
}

}  // namespace
