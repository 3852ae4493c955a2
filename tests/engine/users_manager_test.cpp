/*
 * Checks the user records and the file that holds them back to back, each made of 64 bytes of name
 * and 40 of credential. Check_User compares the credential with the first record of that name; a
 * name not found is appended and answered true, and a record that cannot be written gives no
 * answer. The file size therefore shows whether a call registered someone.
 */
#include "engine/users_manager.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/errors.hpp"
#include "engine/listener.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_home.hpp"

namespace {

namespace um = vx::engine::users_manager;

um::User_Type User(const std::string& name, char secret) {
  // The new record starts with a blank name field. Set_Name writes only the bytes it is given, so
  // the padding after the name comes from here.
  um::User_Type user;
  um::Set_Name(user, name);
  um::Set_Credential(user, std::string(40, secret));
  return user;
}

TEST(Users_Manager, RecordIsNameThenCredentialIn104Bytes) {
  const um::User_Type user = User("eve", 'k');
  // Three letters and 61 blanks fill the 64 bytes of the name; the 40 of the credential bring the
  // record to 104.
  EXPECT_EQ(user.Bytes(), "eve" + std::string(61, ' ') + std::string(40, 'k'));
  EXPECT_EQ(um::User_Type::From_Bytes(user.Bytes()), user);
  EXPECT_THROW(um::User_Type::From_Bytes("short"), vx::errors::Length_Error);
}

TEST(Users_Manager, SetNameKeepsTheRestOfTheField) {
  um::User_Type user = User("abcdef", 'k');
  um::Set_Name(user, "xy");
  // Two letters replace "ab" and leave "cdef" standing, so a shorter name does not clear a longer
  // one.
  EXPECT_EQ(user.Name().substr(0, 8), "xycdef  ");
  EXPECT_NO_THROW(um::Set_Name(user, std::string(64, 'z')));
  EXPECT_THROW(um::Set_Name(user, std::string(65, 'z')), vx::errors::Length_Error);
  EXPECT_THROW(um::Set_Credential(user, "short"), vx::errors::Length_Error);
  EXPECT_TRUE(um::Has_Credential(user, std::string(40, 'k')));
  EXPECT_FALSE(um::Has_Credential(user, std::string(40, 'j')));
}

// A guess wrong from its first byte is still read to its end, so the time of
// the answer does not tell how much of it was right: its bytes from the 33rd
// on lie on a page that cannot be read, which only a compare of every byte
// reaches.
TEST(Users_Manager_Death_Test, EveryByteOfAGuessIsCompared) {
  // In this style the child process runs the test again from its start, so it makes its own
  // mapping before the statement that must die.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* const pages = static_cast<char*>(mapped);
  ASSERT_EQ(::mprotect(pages + page, page, PROT_NONE), 0);
  // Places the guess so that its first 32 bytes end exactly at the unreadable page.
  char* const guess = pages + page - 32;
  std::memset(guess, 'k', 32);
  guess[0] = 'j';
  const um::User_Type user = User("eve", 'k');
  // The view spans 40 bytes, the last 8 of them on the unreadable page. A compare that stopped at
  // the first byte, 'j' against 'k', would return and fail the test.
  EXPECT_DEATH((void)um::Has_Credential(user, std::string_view(guess, um::Credential_Length)), "");
  ::munmap(mapped, 2 * page);
}

TEST(Users_Manager, TheFirstRecordOfANameDecides) {
  vx::test::Temp_Home home;
  const auto file = home.Path() / ".users";
  vx::test::Write_File(file, User("frank", 'a').Bytes() + User("frank", 'b').Bytes());
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'a')), true);
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'b')), false);
  // Still two records of 104 bytes: a wrong credential registers nothing.
  EXPECT_EQ(std::filesystem::file_size(file), 208U);
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), true);
  EXPECT_EQ(std::filesystem::file_size(file), 312U);
}

TEST(Users_Manager, ARegistrationTheDiskCannotHoldLeavesWholeRecords) {
  vx::test::Temp_Home home;
  const auto file = home.Path() / ".users";
  vx::test::Write_File(file, User("frank", 'a').Bytes());
  {
    // The limit leaves room for 50 of the 104 bytes of a second record, so the append cannot be
    // completed. It is lifted at the end of the block, before the later registration.
    const vx::test::File_Size_Limit disk(um::Record_Size + 50);
    EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), std::nullopt);
  }
  EXPECT_EQ(std::filesystem::file_size(file), um::Record_Size);
  // The file is still whole records: both are answered, the newcomer registered.
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'a')), true);
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), true);
  // The call before registered grace with 'b', so another credential is now refused.
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'c')), false);
  EXPECT_EQ(std::filesystem::file_size(file), 2 * um::Record_Size);
}

}  // namespace
