/*
 * Checks how user records go to and from disk: the password digests, what a reading recovers from
 * a damaged file, and what a write leaves in place. The file tests put bytes in a temporary home
 * and read them with Read_Users, whose Whole turns false when a record is cut or holds bad bytes.
 * Some pass the result on to Write_Users, alone or with users to add, and compare the file's
 * bytes, mode or links.
 */
#include "center/users_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/text.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace vx::center::users_file;

std::string Record(const std::string& name, const std::string& password) {
  return name + "\n" + Digest(vx::text::Widen(password)) + "\nFull " + name + "\n1 rue A\n75001\nParis\n" + name +
         "@example.org\n\n";
}

// EXPECT is used because ASSERT can't return from a function with a result. If stat fails, the
// zeroed info gives mode 0, which matches none of the modes expected here.
mode_t Mode_Of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST(Users_File, DigestIsSha1InLowerCaseHex) {
  EXPECT_EQ(Digest(u"abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Digest(u""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  // The password's UTF-8 bytes: no two characters digest alike.
  EXPECT_NE(Digest(u"pass\u4e00word"), Digest(u"pass word"));
  // Both characters lie beyond Latin-1, so a digest that put one substitute for such characters
  // would make these two equal.
  EXPECT_NE(Digest(u"pass\u4e00word"), Digest(u"pass\u20acword"));
  EXPECT_NE(Digest(u"\u043f\u0430\u0440\u043e\u043b\u044c"), Digest(u"      "));
  EXPECT_EQ(Digest(u"\u00e9"), "bf15be717ac1b080b4f1c456692825891ff5073d");  // SHA-1 of C3 A9
}

// An old digest is given only if it can be formed and differs from Digest. U+00E9 is the single
// byte E9 there but C3 A9 in UTF-8; one character above U+00FF rules the old form out for the
// whole password.
TEST(Users_File, TheOldDigestOnlyWhereItDiffers) {
  struct Case {
    std::u16string password;
    std::optional<std::string> old;
  };
  const Case cases[] = {
      {u"abc", std::nullopt},  // ASCII: both forms are one digest
      {u"", std::nullopt},
      {u"\u00e9", "1599e9fa41ec68c80230491902786bee889f5bcb"},         // SHA-1 of the byte E9
      {u"caf\u00e9\u00ff", "7b3f8a7ad32819a6bed795c20e6b9196ec18b09e"},  // of 63 61 66 E9 FF
      {u"\u00e9\u4e00", std::nullopt},  // beyond Latin-1: never had a faithful old form
  };
  for (const Case& c : cases) EXPECT_EQ(Latin1_Digest(c.password), c.old) << vx::text::To_Utf8(c.password);
}

TEST(Users_File, ThePathIsInTheHome) {
  EXPECT_EQ(Users_Path("/home/ann"), "/home/ann/users.txt");
  // An empty home still gets the separator, so the path is absolute, at the root.
  EXPECT_EQ(Users_Path(""), "/users.txt");
}

TEST(Users_File, RecordsReadBackAsWritten) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  // ann stands twice: duplicates are kept, in the order of the file.
  vx::test::Write_File(path, Record("ann", "a1") + Record("bob", "b2") + Record("ann", "x") + Record("cy", "c") +
                                 Record("dee", "d"));
  const Users_Read read = Read_Users(path);
  EXPECT_TRUE(read.Whole);
  ASSERT_EQ(read.Users.size(), 5u);
  const auto& bob = *read.Users[1];
  EXPECT_EQ(*bob.Logname, "bob");
  EXPECT_EQ(*bob.Password_Digest, Digest(u"b2"));
  EXPECT_EQ(*bob.Identity.Full_Name, u"Full bob");
  EXPECT_EQ(*bob.Identity.City, u"Paris");
  EXPECT_EQ(*bob.Identity.City_Code, u"75001");
  EXPECT_EQ(*bob.Identity.Email_Address, u"bob@example.org");
  // The empty eighth line is read as a null pointer, and must come back as an empty line in the
  // write below.
  EXPECT_EQ(bob.Identity.Extra_2, nullptr);
  EXPECT_EQ(bob.Kind, vx::Player_Kind_Type::HUMAN_PLAYER);

  Write_Users(path, read.Users);
  EXPECT_EQ(vx::test::Read_File(path), Record("ann", "a1") + Record("bob", "b2") + Record("ann", "x") +
                                           Record("cy", "c") + Record("dee", "d"));
}

TEST(Users_File, AFileEndingInsideARecordKeepsItsCompleteRecords) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  // bob has three of the eight lines, so the record is dropped.
  vx::test::Write_File(path, Record("ann", "a1") + "bob\n" + Digest(u"b2") + "\nFull bob\n");
  const Users_Read read = Read_Users(path);
  EXPECT_FALSE(read.Whole);
  ASSERT_EQ(read.Users.size(), 1u);
  EXPECT_EQ(*read.Users[0]->Logname, "ann");
}

TEST(Users_File, AnUnreadableFileHoldsNoRecords) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  // The bytes FF and FE occur nowhere in valid UTF-8, and the record also stops after two lines.
  vx::test::Write_File(path, "ann\n\xff\xfe\n");
  const Users_Read read = Read_Users(path);
  EXPECT_FALSE(read.Whole);
  EXPECT_TRUE(read.Users.empty());
}

TEST(Users_File, TheFileIsWrittenForItsOwnerOnly) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  vx::test::Write_File(path, Record("ann", "a1"));
  ::chmod(path.c_str(), 0644);
  // The file has mode 0644 here, so the write has to narrow it; the second write below covers a
  // file that does not exist yet.
  Write_Users(path, Read_Users(path).Users);
  EXPECT_EQ(Mode_Of(path), 0600u);
  const auto fresh = home.Path() / "fresh" / "users.txt";
  std::filesystem::create_directory(home.Path() / "fresh");
  Write_Users(fresh, Read_Users(path).Users);
  EXPECT_EQ(Mode_Of(fresh), 0600u);
}

TEST(Users_File, ADamagedRecordCostsOnlyItself) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  std::string bad_name = Record("bob", "b2");
  bad_name.replace(0, 1, "\xff");
  std::string bad_web = Record("bob", "b2");
  // Goes in before the final line feed, so the eighth line holds C3 alone, the start of a two-byte
  // character whose second byte is missing. The record still has eight lines, and cy can be read
  // after it.
  bad_web.insert(bad_web.size() - 1, "\xc3");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a bad byte in a name", Record("ann", "a1") + bad_name + Record("cy", "c"), {"ann", "cy"}},
      {"a cut character in the last line", bad_web + Record("cy", "c"), {"cy"}},
      {"a cut end", Record("ann", "a1") + "bob\n" + Digest(u"b2") + "\nFull b", {"ann"}},
      {"a bad byte in a cut end", Record("ann", "a1") + "\xff\n", {"ann"}},
  };
  for (const Case& c : cases) {
    vx::test::Write_File(path, c.bytes);
    const Users_Read read = Read_Users(path);
    EXPECT_FALSE(read.Whole) << c.what;
    std::vector<std::string> names;
    for (const auto& user : read.Users) names.push_back(*user->Logname);
    EXPECT_EQ(names, c.names) << c.what;
    // Records runs parallel to Users, so a dropped record must be missing from both.
    EXPECT_EQ(read.Records.size(), read.Users.size()) << c.what;
  }
}

TEST(Users_File, RecordsNotChangedAreWrittenBackByteForByte) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  // Line ends of another system, a name beyond Latin-1, no last line feed.
  const std::string crlf = "ann\r\n" + Digest(u"a1") + "\r\nAnn\r\n1 rue A\r\n75001\r\nParis\r\na@b.org\r\n\r\r\n";
  const std::string polish = "\xc5\x81ucja\n" + Digest(u"l") + "\n\xc5\x81ucja Nowak\nul. Polna\n00-001\nWarszawa\nl@c.pl\nx";
  vx::test::Write_File(path, crlf + polish);
  const Users_Read read = Read_Users(path);
  ASSERT_TRUE(read.Whole);
  ASSERT_EQ(read.Users.size(), 2u);
  EXPECT_EQ(*read.Users[0]->Logname, "ann");
  EXPECT_EQ(*read.Users[0]->Identity.Extra_2, u"\r");
  EXPECT_EQ(*read.Users[1]->Identity.Full_Name, u"\u0141ucja Nowak");
  const std::vector<vx::player::User_Access> added(read.Users.begin(), read.Users.begin() + 1);
  Write_Users(path, read, added);
  // A line feed is put after the x that ended the file, or the added name would join that line.
  // The second write adds nobody and must leave these bytes alone, without another line feed.
  EXPECT_EQ(vx::test::Read_File(path), crlf + polish + "\n" + Format_Users(added));
  Write_Users(path, Read_Users(path), {});
  EXPECT_EQ(vx::test::Read_File(path), crlf + polish + "\n" + Format_Users(added)) << "and again, unchanged";
}

TEST(Users_File, ALinkIsWrittenThroughToItsTarget) {
  vx::test::Temp_Home home;
  std::filesystem::create_directories(home.Path() / "kept" / "real");
  vx::test::Write_File(home.Path() / "kept" / "real" / "users.txt", Record("ann", "a1"));
  // The second of two links in a row. Its relative target is resolved from kept, where the link
  // lies, and not from the home.
  std::filesystem::create_symlink("real/users.txt", home.Path() / "kept" / "link");
  const auto path = home.Path() / "users.txt";
  std::filesystem::create_symlink(home.Path() / "kept" / "link", path);
  const Users_Read read = Read_Users(path);
  ASSERT_EQ(read.Users.size(), 1u);
  Write_Users(path, read, read.Users);
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(std::filesystem::is_symlink(home.Path() / "kept" / "link"));
  // ann appears twice because read.Users is also passed as the users to add.
  EXPECT_EQ(vx::test::Read_File(home.Path() / "kept" / "real" / "users.txt"), Record("ann", "a1") + Record("ann", "a1"));
  EXPECT_EQ(Mode_Of(home.Path() / "kept" / "real" / "users.txt"), 0600u);
}

}  // namespace
