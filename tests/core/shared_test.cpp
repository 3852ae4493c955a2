/*
 * Checks the shared variables, each held in memory and in a file of its own named vx.shared plus
 * the variable's name. Read takes the file's value when the file exists and otherwise the one in
 * memory; Write replaces the file as a whole. Reset_All puts memory back to the initial values but
 * leaves the files, so calling it between a write and a read imitates a new run. The mid-write
 * hook lets tests count writes or break one off halfway.
 */
#include "core/shared.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>

#include "core/errors.hpp"
#include "tests/core/version_maker.hpp"
#include "core/files.hpp"
#include "tests/support/temp_home.hpp"

namespace {

// Unqualified, Version(...) builds a version record; s::Version() is the shared variable that
// stores one.
constexpr auto Version = vx::test::Make_Version;

using vx::test::Read_File;
using vx::test::Write_File;

// home_ is a member, so it is built before SetUp and destroyed after TearDown, and both resets run
// while the temporary home exists.
class Shared_Test : public ::testing::Test {
 protected:
  void SetUp() override { vx::shared::testing::Reset_All(); }
  void TearDown() override {
    // A hook left in place would fire in the next test's writes, and one of them refers to a local
    // variable that is gone by then.
    vx::files::testing::Set_Mid_Write_Hook(nullptr);
    vx::shared::testing::Reset_All();
  }
  std::filesystem::path File(const char* name) const { return home_.Path() / name; }
  vx::test::Temp_Home home_;
};


TEST_F(Shared_Test, InitialValuesWithoutFiles) {
  namespace s = vx::shared;
  EXPECT_EQ(s::Version().Read().Image(), "0.7.5a");
  EXPECT_TRUE(s::New_Action().Read());
  EXPECT_FALSE(s::New_Description().Read());
  EXPECT_TRUE(s::New_Version().Read());
  EXPECT_EQ(s::Max_Players().Read(), 4u);
  EXPECT_EQ(s::Player_Type().Read(), vx::Player_Kind_Type::HUMAN_PLAYER);
  EXPECT_EQ(s::Shared_Date().Read(), vx::Date_Record());
  EXPECT_EQ(s::Start_Date().Read().Seconds, vx::Duration::min());
  EXPECT_EQ(s::Sh_Sample_Max().Read(), 112);
  EXPECT_EQ(s::Sh_Line_Width().Read(), 80);
  EXPECT_EQ(s::Sh_Max_Words().Read(), 1023);
  EXPECT_EQ(s::Sh_Hiddens().Read(), 80);
  EXPECT_EQ(s::Sh_Epochs_Max().Read(), 10000);
  // The float is compared by its bits, so no rounding can hide a change; these are the bits of
  // 0.006f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s::Sh_Converged().Read()), 0x3BC49BA6u);
  EXPECT_FALSE(s::Sh_Reused().Read());
  EXPECT_EQ(s::Sh_Samples_Max().Read(), 64);
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "reading writes nothing";
}

TEST_F(Shared_Test, ByteFormats) {
  namespace s = vx::shared;
  s::Version().Write(Version(1, 2, 3, vx::Release_Type::b));
  // Three 4-byte integers, lowest byte first, then one byte for the release, where b is 2. The
  // length 13 is spelled out because a string built from the bare literal would stop at the first
  // zero byte.
  EXPECT_EQ(Read_File(File("vx.shared.version")), std::string("\1\0\0\0\2\0\0\0\3\0\0\0\2", 13));
  s::Sh_Reused().Write(true);
  EXPECT_EQ(Read_File(File("vx.shared.sh_reused")), "\1");
  s::Sh_Line_Width().Write(-2);
  // Signed values are stored in two's complement, so -2 becomes FE FF FF FF.
  EXPECT_EQ(Read_File(File("vx.shared.sh_line_width")), "\xFE\xFF\xFF\xFF");
  s::Max_Players().Write(0x01020304u);
  EXPECT_EQ(Read_File(File("vx.shared.max_players")), "\4\3\2\1");
  s::Sh_Converged().Write(0.006f);
  EXPECT_EQ(Read_File(File("vx.shared.sh_converged")), "\xA6\x9B\xC4\x3B");
  s::Player_Type().Write(vx::Player_Kind_Type::MACHINE_PLAYER);
  EXPECT_EQ(Read_File(File("vx.shared.player_type")), "\2");
  vx::Date_Record date;
  date.Year = 2026;
  date.Month = -1;
  date.Day = 17;
  date.Seconds = vx::Duration(0x0102030405060708);
  s::Start_Date().Write(date);
  // The fields follow each other without padding: 4 + 4 + 4 + 8 = 20 bytes. 2026 is 0x7EA and
  // starts with EA 07, the month -1 is four FF bytes, 17 is 0x11, and the seconds are a single
  // 8-byte integer.
  EXPECT_EQ(Read_File(File("vx.shared.start_date")),
            std::string("\xEA\x07\0\0\xFF\xFF\xFF\xFF\x11\0\0\0\x08\x07\x06\x05\x04\x03\x02\x01", 20));
  EXPECT_EQ(s::Start_Date().Read(), date);
}

TEST_F(Shared_Test, FilesWinOverMemoryAndSurviveARestart) {
  namespace s = vx::shared;
  Write_File(File("vx.shared.sh_max_words"), std::string("\0\4\0\0", 4));
  // The bytes 0 4 0 0 mean 4 * 256 = 1024, which wins over the initial 1023 in memory.
  EXPECT_EQ(s::Sh_Max_Words().Read(), 1024);
  // A new run starts from the initial values and finds the file again.
  s::testing::Reset_All();
  EXPECT_EQ(s::Sh_Max_Words().Read(), 1024);
  // The last 8 of the 20 bytes hold only the sign bit, the smallest 64-bit value. What follows the
  // record, here "extra", is ignored.
  Write_File(File("vx.shared.start_date"), std::string(12, '\0') + std::string("\0\0\0\0\0\0\0\x80", 8) + "extra");
  EXPECT_EQ(s::Start_Date().Read().Seconds, vx::Duration::min());
  // Removing the file leaves the value last read.
  std::filesystem::remove(File("vx.shared.sh_max_words"));
  EXPECT_EQ(s::Sh_Max_Words().Read(), 1024);
}

TEST_F(Shared_Test, AFailedReadKeepsTheValue) {
  namespace s = vx::shared;
  s::Sh_Line_Width().Write(99);
  Write_File(File("vx.shared.sh_line_width"), "abc");
  // An integer needs four bytes and the file has three, so the read runs into the end.
  EXPECT_THROW(s::Sh_Line_Width().Read(), vx::errors::End_Error);
  Write_File(File("vx.shared.version"), std::string("\1\0\0\0\2\0\0\0\3\0\0\0\7", 13));
  // The counts are well formed; the final byte, 7, is no release value.
  EXPECT_THROW(s::Version().Read(), vx::errors::Data_Error);
  // Counts are natural numbers within 31 bits, in the file as in memory.
  Write_File(File("vx.shared.version"), std::string("\xFF\xFF\xFF\xFF\2\0\0\0\3\0\0\0\0", 13));
  // The first count is four FF bytes, which is -1 when read as signed.
  EXPECT_THROW(s::Version().Read(), vx::errors::Data_Error);
  Write_File(File("vx.shared.max_players"), std::string("\0\0\0\x80", 4));
  EXPECT_THROW(s::Max_Players().Read(), vx::errors::Data_Error);
  // 0x80000000 is one more than the largest 31-bit number. The same value is a Data_Error when it
  // comes from the file and a Range_Error when the program tries to write it.
  EXPECT_THROW(s::Max_Players().Write(0x80000000u), vx::errors::Range_Error);
  std::filesystem::remove(File("vx.shared.max_players"));
  // With the bad file gone, Read falls back to memory, which still holds the initial 4 after the
  // failed read and the refused write.
  EXPECT_EQ(s::Max_Players().Read(), 4u);
  Write_File(File("vx.shared.sh_reused"), "\2");
  // A stored boolean must be 0 or 1; other bytes are not taken as true.
  EXPECT_THROW(s::Sh_Reused().Read(), vx::errors::Data_Error);
  std::filesystem::remove(File("vx.shared.sh_line_width"));
  std::filesystem::remove(File("vx.shared.version"));
  // 99 was written before the file was spoiled, so the failed read did not disturb the value in
  // memory.
  EXPECT_EQ(s::Sh_Line_Width().Read(), 99);
  EXPECT_EQ(s::Version().Read().Image(), "0.7.5a");
}

// A variable's file that is a directory, or that the user protected, is
// said to be so, by its name, both ways; it stays as it was.
TEST_F(Shared_Test, AVariableFileInTheWaySaysWhy) {
  namespace s = vx::shared;
  std::filesystem::create_directory(File("vx.shared.version"));
  Write_File(File("vx.shared.sh_epochs_max"), std::string("\x10\0\0\0", 4));
  std::filesystem::permissions(File("vx.shared.sh_epochs_max"), std::filesystem::perms(0444));
  // Returns the message of the exception, or an empty string if none came; the search for the
  // expected words then fails and so does the test.
  const auto said = [](const auto& action) -> std::string {
    try {
      action();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  };
  EXPECT_NE(said([] { s::Version().Read(); }).find("vx.shared.version: Is a directory"), std::string::npos);
  EXPECT_NE(said([] { s::Version().Write(Version(1, 2, 3, vx::Release_Type::b)); })
                .find("vx.shared.version: Is a directory"),
            std::string::npos);
  EXPECT_NE(said([] { s::Sh_Epochs_Max().Write(32); }).find("vx.shared.sh_epochs_max: read-only"), std::string::npos);
  // The file holds 0x10, that is 16; the refused 32 reached neither the file nor the value read
  // back.
  EXPECT_EQ(s::Sh_Epochs_Max().Read(), 16);
  EXPECT_TRUE(std::filesystem::is_directory(File("vx.shared.version")));
}

TEST_F(Shared_Test, AssignVersionWritesTheWholeRecordOnce) {
  int writes = 0;
  vx::files::testing::Set_Mid_Write_Hook([&] { ++writes; });
  vx::shared::Assign_Version(Version(1, 2, 3, vx::Release_Type::b));
  // One write for the whole record: writing it field by field would let a reader or a crash meet a
  // half-changed version.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Read_File(File("vx.shared.version")), std::string("\1\0\0\0\2\0\0\0\3\0\0\0\2", 13));
  vx::shared::testing::Reset_All();
  // Memory was just reset to 0.7.5a, so 1.2.3b can only come from the file.
  EXPECT_EQ(vx::shared::Version().Read().Image(), "1.2.3b");
}

TEST_F(Shared_Test, FilesLiveInTheStartDirectory) {
  std::filesystem::create_directory(File("elsewhere"));
  // The directory changes after the start, yet the file must still appear in the home and not in
  // elsewhere.
  std::filesystem::current_path(File("elsewhere"));
  vx::shared::New_Action().Write(false);
  EXPECT_TRUE(std::filesystem::exists(File("vx.shared.new_action")));
  EXPECT_EQ(vx::shared::New_Action().Path(), File("vx.shared.new_action"));
}

TEST_F(Shared_Test, AFailedWriteKeepsTheOldFile) {
  vx::shared::Version().Write(Version(1, 2, 3, vx::Release_Type::b));
  // The hook throws while the new contents are being written, standing in for a full disk; the
  // error must reach the caller of Write.
  vx::files::testing::Set_Mid_Write_Hook([] { throw vx::errors::Io_Error("disk full", ENOSPC); });
  EXPECT_THROW(vx::shared::Version().Write(Version(9, 9, 9, vx::Release_Type::r)), vx::errors::Io_Error);
  vx::files::testing::Set_Mid_Write_Hook(nullptr);
  EXPECT_EQ(Read_File(File("vx.shared.version")), std::string("\1\0\0\0\2\0\0\0\3\0\0\0\2", 13));
}

TEST_F(Shared_Test, DyingInTheMiddleOfAWriteLeavesTheOldFile) {
  vx::shared::Sh_Max_Words().Write(1024);
  const pid_t child = ::fork();
  if (child == 0) {
    // The hook ends the child inside Write. _exit skips destructors and exit handlers, so nothing
    // gets the chance to tidy up, as in a sudden death.
    vx::files::testing::Set_Mid_Write_Hook([] { ::_exit(9); });
    vx::shared::Sh_Max_Words().Write(77);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 9 proves that the child died in the hook; 0 would mean that the write ran to its end
  // and the check below proved nothing.
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(Read_File(File("vx.shared.sh_max_words")), std::string("\0\4\0\0", 4));
}

}  // namespace
