#include "engine/users_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.hpp"
#include "engine/listener.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_home.hpp"

namespace {

namespace um = vx::engine::users_manager;

um::User_Type User(const std::string& name, char secret) {
  um::User_Type user;
  um::Set_Name(user, name);
  um::Set_Credential(user, std::string(40, secret));
  return user;
}

TEST(Users_Manager, RecordIsNameThenCredentialIn104Bytes) {
  const um::User_Type user = User("eve", 'k');
  EXPECT_EQ(user.Bytes(), "eve" + std::string(61, ' ') + std::string(40, 'k'));
  EXPECT_EQ(um::User_Type::From_Bytes(user.Bytes()), user);
  EXPECT_THROW(um::User_Type::From_Bytes("short"), vx::errors::Length_Error);
}

TEST(Users_Manager, SetNameKeepsTheRestOfTheField) {
  um::User_Type user = User("abcdef", 'k');
  um::Set_Name(user, "xy");
  EXPECT_EQ(user.Name().substr(0, 8), "xycdef  ");
  EXPECT_NO_THROW(um::Set_Name(user, std::string(64, 'z')));
  EXPECT_THROW(um::Set_Name(user, std::string(65, 'z')), vx::errors::Length_Error);
  EXPECT_THROW(um::Set_Credential(user, "short"), vx::errors::Length_Error);
  EXPECT_TRUE(um::Has_Credential(user, std::string(40, 'k')));
  EXPECT_FALSE(um::Has_Credential(user, std::string(40, 'j')));
}

TEST(Users_Manager, TheFirstRecordOfANameDecides) {
  vx::test::Temp_Home home;
  const auto file = home.Path() / ".users";
  vx::test::Write_File(file, User("frank", 'a').Bytes() + User("frank", 'b').Bytes());
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'a')), true);
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'b')), false);
  EXPECT_EQ(std::filesystem::file_size(file), 208U);
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), true);
  EXPECT_EQ(std::filesystem::file_size(file), 312U);
}

TEST(Users_Manager, ARegistrationTheDiskCannotHoldLeavesWholeRecords) {
  vx::test::Temp_Home home;
  const auto file = home.Path() / ".users";
  vx::test::Write_File(file, User("frank", 'a').Bytes());
  {
    const vx::test::File_Size_Limit disk(um::Record_Size + 50);
    EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), std::nullopt);
  }
  EXPECT_EQ(std::filesystem::file_size(file), um::Record_Size);
  // The file is still whole records: both are answered, the newcomer registered.
  EXPECT_EQ(vx::server::Check_User(file, User("frank", 'a')), true);
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'b')), true);
  EXPECT_EQ(vx::server::Check_User(file, User("grace", 'c')), false);
  EXPECT_EQ(std::filesystem::file_size(file), 2 * um::Record_Size);
}

}  // namespace
