/*
 * Runs the demo center on a pseudo-terminal, types through its login as a user would, and checks
 * the screen, the exit status and the users file left behind. Logname puts the user's name in the
 * environment, so it is built before Run starts the program. The users file goes in after Run,
 * because its path comes from the program's home, and before the first password is sent. Step
 * pairs an expected text with the keys that answer it, and Quit_With and Ends_With bring a session
 * to its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "center/users_file.hpp"
#include "core/text.hpp"
#include "tests/support/pty_program.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::test::Pty_Program;

// LOGNAME as the program will see it, for the life of the object.
class Logname {
 public:
  explicit Logname(const char* name) {
    // Copied into a string, because setenv may invalidate the pointer that getenv gave. An empty
    // old_ means the variable was not set at all, which differs from being set to an empty text.
    if (const char* old = std::getenv("LOGNAME")) old_ = old;
    ::setenv("LOGNAME", name, 1);
  }
  ~Logname() {
    if (old_)
      ::setenv("LOGNAME", old_->c_str(), 1);
    else
      ::unsetenv("LOGNAME");
  }

 private:
  std::optional<std::string> old_;
};

// One record as the file holds it, in eight lines: name, digest, full name, address, city code,
// city, email address and an empty last line.
std::string Record(const std::string& name, const std::string& password) {
  return name + "\n" + vx::center::users_file::Digest(vx::text::Widen(password)) + "\nFull " + name +
         "\n1 rue A\n75001\nParis\n" + name + "@example.org\n\n";
}

class Login : public ::testing::Test {
 protected:
  // Starts the program on a screen of 39 rows and 207 columns. emplace destroys a program still
  // held from an earlier call before it builds the next, so a reference from that call must not be
  // used again.
  Pty_Program& Run() {
    program_.emplace(std::vector<std::string>{VX_CENTER_DEMO, "39", "207", "300"}, 39, 207);
    return *program_;
  }
  std::filesystem::path Users() const { return program_->Home() / "users.txt"; }
  // The keys go out only once the text has been seen, so input can't outrun the program. A failed
  // ASSERT returns from Step alone: no keys are sent, and the calling test goes on to its next
  // line.
  void Step(std::string_view shown, std::string_view keys) {
    ASSERT_TRUE(program_->Wait_For_Text(shown)) << shown << "\n" << program_->Shown().Text();
    program_->Send(keys);
  }
  // From the dialog mode: two double escapes reach the halting menu after
  // a new login with Password; Enter there picks Quit.
  void Quit_With(std::string_view password) {
    Step("Dialog mode", "\x1b\x1b");
    program_->Send("\x1b\x1b");
    Step("Password : ", std::string(password) + "\r");
    Step("Choose the halting mode", "\r");
  }
  // A new name registered with Password, every field "x", and saved.
  void Register_And_Save(const std::string& password) {
    Step("Password : ", password + "\r");
    Step("Verify password", password + "\r");
    for (const char* prompt : {"Full name : ", "Address : ", "City code : ", "City : ", "Email address : "})
      Step(prompt, "x\r");
    Step("This informations are correct (y/o or n) : ", "y\r");
    Step("Do you want registerring this informations (y/o or n) : ", "y\r");
  }
  void Ends_With(std::string_view line) {
    ASSERT_TRUE(program_->Wait_For_Text(line)) << program_->Shown().Text();
    // An empty status stops here, before it is read. WEXITSTATUS has a meaning only when WIFEXITED
    // holds, so a program ended by a signal fails too.
    const std::optional<int> status = program_->Wait_Exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_NE(program_->Output().find("Center halted."), std::string::npos);
  }

  std::optional<Pty_Program> program_;
};

TEST_F(Login, AKnownUserLogsInAndQuitsFromTheHaltingMenu) {
  const Logname logname("bob");
  Run();
  // bob comes second, so the lookup has to pass over ann's record.
  vx::test::Write_File(Users(), Record("ann", "a1") + Record("bob", "b2"));
  Step("Authentification", "b2\r");
  Step("Choose the starting mode", "\r");
  Quit_With("b2");
  Ends_With("main: quit chosen by bob");
}

TEST_F(Login, AWrongPasswordForAKnownNameIsDeniedAndRegistersNothing) {
  const Logname logname("bob");
  Run();
  const std::string users = Record("ann", "a1") + Record("bob", "b2");
  vx::test::Write_File(Users(), users);
  Step("Password : ", "wrong\r");
  ASSERT_TRUE(program_->Wait_For_Text("Access denied"));
  Step("Password : ", "b2\r");
  Step("Choose the starting mode", "\r");
  // The denial must lead back to the password prompt and not into a registration, whose second
  // prompt would show in the output.
  EXPECT_EQ(program_->Output().find("Verify password"), std::string::npos);
  EXPECT_EQ(vx::test::Read_File(Users()), users);
  Quit_With("b2");
  Ends_With("main: quit chosen by bob");
}

// A password is digested from its UTF-8 bytes: one beyond Latin-1 is never
// its blanks, and a record digested the old way, a byte a character, still
// logs in once and is rewritten with the new digest.
TEST_F(Login, PasswordsAreTheirUtf8Bytes) {
  const std::u16string cyrillic = u"\u043f\u0430\u0440\u043e\u043b\u044c";
  // Takes the digest ready made, where Record computes it from a password, so that a record in the
  // old form can be built.
  const auto record = [](const std::string& name, const std::string& digest) {
    return name + "\n" + digest + "\nFull " + name + "\n1 rue A\n75001\nParis\n" + name + "@example.org\n\n";
  };
  struct Case {
    const char* name;
    std::string stored;     // the digest in the file
    std::string wrong;      // typed first, refused
    std::u16string right;   // typed then
  };
  // The wrong passwords have blanks where a narrower encoding loses characters: six blanks for six
  // Cyrillic letters, and "caf " for the accented word. Latin1_Digest can be dereferenced because
  // U+00E9 has a Latin-1 byte, E9, that differs from its UTF-8 bytes C3 A9.
  const Case cases[] = {
      {"ivan", vx::center::users_file::Digest(cyrillic), "      ", cyrillic},
      {"zoe", *vx::center::users_file::Latin1_Digest(u"caf\u00e9"), "caf ", u"caf\u00e9"},
  };
  for (const Case& c : cases) {
    const Logname logname(c.name);
    Run();
    vx::test::Write_File(Users(), Record("ann", "a1") + record(c.name, c.stored) + Record("bob", "b2"));
    Step("Password : ", c.wrong + "\r");
    ASSERT_TRUE(program_->Wait_For_Text("Access denied")) << c.name;
    Step("Password : ", vx::text::To_Utf8(c.right) + "\r");
    Step("Choose the starting mode", "\r");
    // For ivan the stored digest is already the UTF-8 one and stays; for zoe the digest of 63 61
    // 66 E9 must have become that of 63 61 66 C3 A9. The records before and after must be
    // unchanged.
    EXPECT_EQ(vx::test::Read_File(Users()),
              Record("ann", "a1") + record(c.name, vx::center::users_file::Digest(c.right)) + Record("bob", "b2"))
        << c.name;
    Quit_With(vx::text::To_Utf8(c.right));
    Ends_With(std::string("main: quit chosen by ") + c.name);
    // Ends this program before logname restores the variable and the next case starts its own.
    program_.reset();
  }
}

TEST_F(Login, ANewNameRegistersAndIsSavedForItsOwnerOnly) {
  const Logname logname("newbie");
  Run();
  vx::test::Write_File(Users(), Record("ann", "a1"));
  Step("Password : ", "pw\r");
  Step("Verify password", "pw\r");
  Step("Full name : ", "New Bie\r");
  Step("Address : ", "2 rue B\r");
  Step("City code : ", "69000\r");
  Step("City : ", "Lyon\r");
  Step("Email address : ", "nb@example.org\r");
  // The screen shows the city before its code, while the prompts and the file take the code first.
  ASSERT_TRUE(program_->Wait_For_Text("Code & City : Lyon 69000"));
  Step("This informations are correct (y/o or n) : ", "y\r");
  Step("Do you want registerring this informations (y/o or n) : ", "y\r");
  Step("Choose the starting mode", "\r");
  struct stat info {};
  ASSERT_EQ(::stat(Users().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for the rest.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(vx::test::Read_File(Users()),
            Record("ann", "a1") + "newbie\n" + vx::center::users_file::Digest(u"pw") +
                "\nNew Bie\n2 rue B\n69000\nLyon\nnb@example.org\n\n");
  Quit_With("pw");
  Ends_With("main: quit chosen by newbie");
}

// A users file the system will not let the program read or write: each
// notice names users.txt and gives the system's reason on a line of its own;
// nothing is called damaged, and nothing is replaced.
TEST_F(Login, AUsersFileThatCannotBeReadOrWrittenSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* notice;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only",
       [](const std::filesystem::path& users) {
         // The records are written while the file is still writable, and the mode changes after
         // that. This file can be read, so the failure comes at the write; the directory in the
         // other case already fails at the read.
         vx::test::Write_File(users, Record("ann", "a1"));
         std::filesystem::permissions(users, std::filesystem::perms(0444));
       },
       "users.txt could not be written: not saved", "users.txt: read-only"},
      {"directory", [](const std::filesystem::path& users) { std::filesystem::create_directory(users); },
       "users.txt could not be read: not saved", "users.txt: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Logname logname("newbie");
    Run();
    c.make(Users());
    Register_And_Save("pw");
    ASSERT_TRUE(program_->Wait_For_Text(c.notice)) << program_->Shown().Text();
    // Looks through the 39 screen rows and keeps the last match. -1 remains when there is none,
    // and the ASSERT then stops before the row below the notice is looked up.
    int notice_row = -1;
    for (int row = 1; row <= 39; ++row)
      if (program_->Shown().Row(row).find(c.notice) != std::string::npos) notice_row = row;
    ASSERT_GT(notice_row, 0);
    EXPECT_NE(program_->Shown().Row(notice_row + 1).find(c.reason), std::string::npos)
        << program_->Shown().Text();
    EXPECT_EQ(program_->Output().find("damaged"), std::string::npos);
    Step("Choose the starting mode", "\r");
    Quit_With("pw");
    Ends_With("main: quit chosen by newbie");
    if (std::filesystem::is_regular_file(Users())) {
      EXPECT_EQ(vx::test::Read_File(Users()), Record("ann", "a1"));
    }
    // Gives the owner full access back and clears the path; remove_all takes a file as well as a
    // directory.
    std::filesystem::permissions(Users(), std::filesystem::perms(0700));
    std::filesystem::remove_all(Users());
  }
}

// No users file is written, so newbie has to register. As the answer n keeps the record out of the
// file, the login in Quit_With can only succeed from what the running program still holds.
TEST_F(Login, ARegistrationNotSavedStillLogsInAtTheReLogin) {
  const Logname logname("newbie");
  Run();
  Step("Password : ", "pw\r");
  Step("Verify password", "pw\r");
  for (const char* prompt : {"Full name : ", "Address : ", "City code : ", "City : ", "Email address : "})
    Step(prompt, "x\r");
  // An answer other than y or o asks for the five fields again.
  Step("This informations are correct (y/o or n) : ", "Y\r");
  for (const char* prompt : {"Full name : ", "Address : ", "City code : ", "City : ", "Email address : "})
    Step(prompt, "x\r");
  Step("This informations are correct (y/o or n) : ", "o\r");
  Step("Do you want registerring this informations (y/o or n) : ", "n\r");
  Step("Choose the starting mode", "\r");
  Quit_With("pw");
  Ends_With("main: quit chosen by newbie");
  EXPECT_FALSE(std::filesystem::exists(Users()));
}

TEST_F(Login, FiveUsersAndATruncatedRecord) {
  const Logname logname("dee");
  Run();
  // Five complete records, then one cut after two of its eight lines. dee is the last complete
  // one, so the login shows that reading goes right up to the cut.
  const std::string users = Record("ann", "a") + Record("bob", "b") + Record("cy", "c") + Record("dan", "d") +
                            Record("dee", "e") + "eve\n" + vx::center::users_file::Digest(u"f") + "\n";
  vx::test::Write_File(Users(), users);
  Step("Password : ", "e\r");
  ASSERT_TRUE(program_->Wait_For_Text("users.txt is damaged"));
  Step("Choose the starting mode", "\r");
  Quit_With("e");
  Ends_With("main: quit chosen by dee");
  // The file is left as it was for the person who can repair it.
  EXPECT_EQ(vx::test::Read_File(Users()), users);
}

TEST_F(Login, ABadByteInAnotherRecordLeavesAKnownUserKnown) {
  const Logname logname("bob");
  Run();
  std::string damaged = Record("ann", "a1");
  // A lone E9 opens a three-byte UTF-8 sequence, and the u that follows can't continue it. ann's
  // full name is then not valid UTF-8, while the record keeps its eight lines.
  damaged.replace(damaged.find("Full ann"), 1, "\xe9");
  const std::string users = damaged + Record("bob", "b2");
  vx::test::Write_File(Users(), users);
  Step("Password : ", "b2\r");
  ASSERT_TRUE(program_->Wait_For_Text("users.txt is damaged: its complete records are used"));
  Step("Choose the starting mode", "\r");
  EXPECT_EQ(program_->Output().find("Verify password"), std::string::npos);
  Quit_With("b2");
  Ends_With("main: quit chosen by bob");
  EXPECT_EQ(vx::test::Read_File(Users()), users);
}

// A registration through a link to a users file kept elsewhere: the link
// stays, and the other users' records come back as they were.
TEST_F(Login, ARegistrationWritesThroughALinkAndKeepsTheOtherRecords) {
  const Logname logname("newbie");
  Run();
  const auto kept = program_->Home() / "kept" / "users.txt";
  std::filesystem::create_directory(kept.parent_path());
  const std::string others = Record("ann", "a1") + "\xc5\x81ucja\n" + vx::center::users_file::Digest(u"l") +
                             "\nLucja\nul. Polna\n00-001\nWarszawa\nl@c.pl\n\r\r\n";
  vx::test::Write_File(kept, others);
  // The target is relative, so it is resolved from the directory that holds the link, the home.
  std::filesystem::create_symlink("kept/users.txt", Users());
  Register_And_Save("pw");
  Step("Choose the starting mode", "\r");
  // A save that renamed a new file over users.txt would turn the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(Users()));
  EXPECT_EQ(vx::test::Read_File(kept),
            others + "newbie\n" + vx::center::users_file::Digest(u"pw") + "\nx\nx\nx\nx\nx\n\n");
  Quit_With("pw");
  Ends_With("main: quit chosen by newbie");
}

TEST_F(Login, TheEndOfTheInputAtTheLoginReachesTheMainLoop) {
  const vx::test::Temp_Home home;
  const Logname logname("ann");
  // No keys are passed, so the login meets the end of its input. The program must still go through
  // the main loop to an orderly halt with status 0.
  const vx::test::Program_Result result = vx::test::Run_Program(VX_CENTER_DEMO, {"39", "207", "1"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find("main: end of input"), std::string::npos);
  EXPECT_NE(result.Out.find("Center halted."), std::string::npos);
}

}  // namespace
