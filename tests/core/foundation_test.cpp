/*
 * Checks the low-level helpers for text, numbers and files. The text and number tests compare
 * inputs with exact results, up to the edges of the 64-bit range, and a refused literal comes back
 * as an empty optional. The file tests show that a write either lands whole or leaves the old
 * contents, by breaking it off through a hook, a dying child process or a file size limit. A hook
 * stays set until it is cleared, so the test that sets it in its own process clears it, while the
 * forked children take theirs with them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::numbers::Read_Integer;
using vx::numbers::Read_Real;

TEST(Text, WidenNarrowAndUtf8) {
  // A Latin-1 byte widens to the unit of the same value, 0xE9 to U+00E9. On the way back the euro
  // sign U+20AC has no Latin-1 byte: Narrow puts a blank for it, whereas Utf8_To_Latin1 below
  // raises Data_Error for the same character.
  EXPECT_EQ(vx::text::Widen("caf\xE9"), u"caf\u00E9");
  EXPECT_EQ(vx::text::Narrow(u"a\u20ACb\u00FF"), "a b\xFF");
  EXPECT_EQ(vx::text::From_Utf8("caf\xC3\xA9"), u"caf\u00E9");
  // U+1F600 is a surrogate pair in UTF-16, and the two units must be joined before they can become
  // one sequence of four bytes.
  EXPECT_EQ(vx::text::To_Utf8(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(vx::text::Latin1_To_Utf8("\xE9"), "\xC3\xA9");
  // 0xC3 opens a sequence of two bytes and the text ends before the second.
  EXPECT_THROW(vx::text::From_Utf8("\xC3"), vx::errors::Data_Error);
  EXPECT_THROW(vx::text::Utf8_To_Latin1("\xE2\x82\xAC"), vx::errors::Data_Error);
  // The append forms keep what is already there.
  std::string out = "x";
  // U+D800 is half a surrogate pair without its partner. It becomes U+FFFD, the bytes EF BF BD,
  // and raises nothing.
  vx::text::Append_Utf8(out, u"\u00E9\xD800");
  vx::text::Append_Latin1_As_Utf8(out, "\xFF!");
  EXPECT_EQ(out, "x\xC3\xA9\xEF\xBF\xBD\xC3\xBF!");
}

TEST(Text, Images) {
  // The argument counts nanoseconds, so 3'600'000'000'000 is 3600 seconds with nine decimals. A
  // value of zero or more has a blank in the place of the sign. INT64_MIN has no positive
  // counterpart in 64 bits, so negating it first would overflow.
  EXPECT_EQ(vx::text::Duration_Image(INT64_MAX), " 9223372036.854775807");
  EXPECT_EQ(vx::text::Duration_Image(INT64_MIN), "-9223372036.854775808");
  EXPECT_EQ(vx::text::Duration_Image(3'600'000'000'000), " 3600.000000000");
  EXPECT_EQ(vx::text::Integer_Image(42), " 42");
  EXPECT_EQ(vx::text::Integer_Image(-7), "-7");
  std::string padded = "x";
  // The width is a minimum. 7 in width 3 gives 007, while 12345 in width 2 keeps its five digits,
  // so the string goes from x to x007 to x00712345.
  vx::text::Append_Zero_Padded(padded, 7, 3);
  vx::text::Append_Zero_Padded(padded, 12345, 2);
  EXPECT_EQ(padded, "x00712345");
  // The second argument is the number of digits after the point. The exponent has a sign and at
  // least two digits, and takes a third when it needs one, as in E-300.
  EXPECT_EQ(vx::text::Scientific_Image(1.5, 5), " 1.50000E+00");
  EXPECT_EQ(vx::text::Scientific_Image(-12345.678, 8), "-1.23456780E+04");
  EXPECT_EQ(vx::text::Scientific_Image(-0.0, 2), " 0.00E+00");  // zero or more takes the blank
  EXPECT_EQ(vx::text::Scientific_Image(1e-300, 1), " 1.0E-300");
  EXPECT_EQ(vx::text::Scientific_Image(-HUGE_VAL, 5), "-Inf");
  EXPECT_EQ(vx::text::Scientific_Image(NAN, 5), " NaN");
}

TEST(Numbers, IntegerLiterals) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // An empty optional marks a refused literal. Underscores must stand singly between digits.
  // 16#FF# is 15 * 16 + 15 = 255; base 16 is accepted and 17 is not. An exponent scales the
  // number, so 1E3 is 1000, and a minus sign in it is refused even for 1E-0, whose value would be
  // whole.
  const Case cases[] = {{"12", 12},         {"-3", -3},          {"+3", 3},          {"1_000", 1000},
                        {"16#FF#", 255},    {"2#1010#", 10},     {"1E3", 1000},      {"1e+2", 100},
                        {"1__0", {}},       {"_1", {}},          {"1_", {}},         {"1E-3", {}},        {"1E-0", {}},
                        {"17#1#", {}},      {"16#FG#", {}},      {"2.5", {}},        {"", {}},
                        {"0x10", {}},       {" 1", {}},          {"9223372036854775807", INT64_MAX},
                        {"-9223372036854775808", INT64_MIN},    {"9223372036854775808", {}}};
  for (const Case& c : cases) EXPECT_EQ(Read_Integer(c.text), c.value) << c.text;
}

TEST(Numbers, RealLiterals) {
  // The expected values are long double literals, because a plain 1e-3 is rounded to double first
  // and can differ from the wider value.
  EXPECT_EQ(Read_Real("2.5"), 2.5L);
  EXPECT_EQ(Read_Real("-0.25"), -0.25L);
  EXPECT_EQ(Read_Real("1e-3"), 1e-3L);
  EXPECT_EQ(Read_Real("2147483648"), 2147483648.0L);
  // F.8 in base 16 is 15 + 8/16 = 15.5. The exponent of a based literal is a power of its base, so
  // 16#1#E2 is 1 * 16 * 16 = 256.
  EXPECT_EQ(Read_Real("16#F.8#"), 15.5L);
  EXPECT_EQ(Read_Real("16#1#E2"), 256.0L);
  EXPECT_FALSE(Read_Real("1,5"));
  EXPECT_FALSE(Read_Real("1."));
  EXPECT_FALSE(Read_Real(".5"));
  EXPECT_FALSE(Read_Real("red"));
}

TEST(Numbers, EdgesOfTheLiteralSyntax) {
  // Zero stays zero whatever its exponent, for reals as for integers.
  for (const char* zero : {"16#0#E5000", "0E200000", "0.0E99999999999", "2#0.0#E3000"}) {
    EXPECT_EQ(Read_Real(zero), 0.0L) << zero;
    EXPECT_EQ(vx::numbers::Read_Scaled(zero, 2), 0) << zero;
  }
  EXPECT_EQ(Read_Integer("16#0#E5000"), 0);
  EXPECT_EQ(Read_Integer("0E200000"), 0);
  // A base is a decimal numeral like any other.
  EXPECT_EQ(Read_Integer("016#FF#"), 255);
  EXPECT_EQ(Read_Real("002#1.1#"), 1.5L);
  // Leading zeros do not bring a base into range: zero and seventeen are refused however they are
  // written.
  EXPECT_FALSE(Read_Integer("0#1#"));
  EXPECT_FALSE(Read_Integer("000#1#"));
  EXPECT_FALSE(Read_Integer("0017#1#"));
  // Too small is zero, however much too small.
  for (const char* tiny : {"1e-5000", "1e-99999999", "-1.0E-200000", "16#1#E-99999"})
    EXPECT_EQ(Read_Real(tiny), 0.0L) << tiny;
  // 1e-50 lies below the smallest float, about 1.4e-45, so the conversion gives zero even though a
  // long double can hold the value.
  EXPECT_EQ(static_cast<float>(*Read_Real("1e-50")), 0.0f);
  // Too large is refused, however much too large.
  for (const char* huge : {"1e5000", "1e99999999", "16#1#E99999"}) EXPECT_FALSE(Read_Real(huge)) << huge;
  EXPECT_FALSE(Read_Integer("1E99999999"));
  // The whole 64-bit range scales, its most negative value included.
  EXPECT_EQ(vx::numbers::Read_Scaled("-9223372036854775808", 0), INT64_MIN);
  // Read_Scaled multiplies by ten to the power of its second argument and the result must fit 64
  // bits: -92233720368547758.08 with 2 is exactly -9223372036854775808.
  EXPECT_EQ(vx::numbers::Read_Scaled("-92233720368547758.08", 2), INT64_MIN);
  EXPECT_FALSE(vx::numbers::Read_Scaled("9223372036854775808", 0));
  EXPECT_FALSE(vx::numbers::Read_Scaled("-9223372036854775809", 0));
  // Based numerals scale as exactly as decimal ones, up to the same limit.
  EXPECT_EQ(vx::numbers::Read_Scaled("16#7FFF_FFFF_FFFF_FFFF#", 0), INT64_MAX);
  // 8 * 16^15 is 2^63, which fits only with the minus sign.
  EXPECT_EQ(vx::numbers::Read_Scaled("-16#8#E15", 0), INT64_MIN);
  // 2#111#E3 is 7 * 2^3 = 56, and scaling by 2 gives 5600.
  EXPECT_EQ(vx::numbers::Read_Scaled("2#111#E3", 2), 5600);
  // The largest 64-bit value times ten no longer fits, so the result is empty.
  EXPECT_FALSE(vx::numbers::Read_Scaled("16#7FFF_FFFF_FFFF_FFFF#", 1));
}

TEST(Files, AtomicWriteReplacesAndKeepsOldOnFailure) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "data.bin";
  vx::files::Write_Atomic(path, "old contents");
  EXPECT_EQ(vx::test::Read_File(path), "old contents");

  // The hook runs after the temporary is created and before the rename, so its exception acts like
  // a disk error partway through the write.
  vx::files::testing::Set_Mid_Write_Hook([] { throw vx::errors::Io_Error("forced", EIO); });
  EXPECT_THROW(vx::files::Write_Atomic(path, "new contents that never land"), vx::errors::Io_Error);
  vx::files::testing::Set_Mid_Write_Hook(nullptr);
  EXPECT_EQ(vx::test::Read_File(path), "old contents");
  // The one entry is data.bin itself. The failed write has to remove its temporary while the
  // exception passes through.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path()), {}), 1) << "temporary left behind";
}

TEST(Files, ProcessDyingMidWriteLeavesTheOldFile) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "data.bin";
  vx::files::Write_Atomic(path, "old contents");
  const pid_t child = ::fork();
  // The hook is set after the fork and so stays in the child. _exit runs no destructors: the child
  // cannot tidy up its temporary, and its copy of home does not touch the directory the parent
  // still uses. Status 9 shows that the hook ran, since a finished write would lead to status 0.
  if (child == 0) {
    vx::files::testing::Set_Mid_Write_Hook([] { ::_exit(9); });
    vx::files::Write_Atomic(path, "new contents");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(vx::test::Read_File(path), "old contents");
}

// A writer killed between creating its temporary and renaming it leaves
// ".name.<pid>.<n>"; the next write of that file removes it once that
// process is gone, and leaves a live writer's temporary alone.
TEST(Files, StaleTemporariesOfDeadWritersAreRemoved) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "data.bin";
  const pid_t child = ::fork();
  if (child == 0) {
    vx::files::testing::Set_Mid_Write_Hook([] { ::_exit(9); });
    vx::files::Write_Atomic(path, "never lands");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::string stale;
  // The counter at the end of the name is not assumed, so the temporary is found by file name and
  // process number.
  for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
    if (entry.path().filename().string().starts_with(".data.bin." + std::to_string(child) + "."))
      stale = entry.path().filename().string();
  ASSERT_FALSE(stale.empty());
  const std::string live = ".data.bin." + std::to_string(::getppid()) + ".7";
  // other has the dead number but another file's name. unlike has an x before the number, so it
  // lacks the form of a temporary of data.bin.
  const std::string other = ".other.bin." + std::to_string(child) + ".0";
  const std::string unlike = ".data.bin.x" + std::to_string(child) + ".0";
  for (const std::string& name : {live, other, unlike}) vx::test::Write_File(home.Path() / name, "");
  vx::files::Write_Atomic(path, "new contents");
  EXPECT_EQ(vx::test::Read_File(path), "new contents");
  EXPECT_FALSE(std::filesystem::exists(home.Path() / stale));
  for (const std::string& name : {live, other, unlike}) EXPECT_TRUE(std::filesystem::exists(home.Path() / name)) << name;
}

TEST(Files, UnwritableDirectoryRaises) {
  // The directory does not exist and /proc lets nobody create one, so this fails for root as well.
  EXPECT_THROW(vx::files::Write_Atomic("/proc/vx-no-such/x", "a"), vx::errors::Io_Error);
}

TEST(Files, ExplicitModeOverridesTheOldOne) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "users.txt";
  vx::files::Write_Atomic(path, "a");
  // The wider mode gives the next write something to override. The last write names no mode and
  // keeps the 0600 it finds.
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  vx::files::Write_Atomic(path, "b", 0600);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
  vx::files::Write_Atomic(path, "c");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
}

TEST(Files, AppendRecordAddsWholeRecords) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / ".users";
  vx::files::Append_Record(path, "one\n", 0600);
  vx::files::Append_Record(path, "two\n", 0600);
  EXPECT_EQ(vx::test::Read_File(path), "one\ntwo\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
  EXPECT_THROW(vx::files::Append_Record("/proc/vx-no-such/x", "a"), vx::errors::Io_Error);
}

TEST(Files, AnAppendThatStopsShortLeavesTheFileAsItWas) {
  vx::test::Temp_Home home;
  const auto path = home.Path() / "glossary.txt";
  const std::string before = "one\ntwo\n";
  const std::string record = "three\n";
  // Room for none, one byte, all but the line end, of the record.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, record.size() - 1}) {
    SCOPED_TRACE(room);
    vx::test::Write_File(path, before);
    {
      // The file holds 8 bytes and the record has 6, so the limit leaves room for 0, 1 or 5 of
      // them. The bytes that did fit must be cut off again when the write stops with EFBIG. The
      // inner block ends the limit before the file is read and appended to.
      const vx::test::File_Size_Limit disk(before.size() + room);
      try {
        vx::files::Append_Record(path, record);
        ADD_FAILURE() << "the append went through";
      } catch (const vx::errors::Io_Error& error) {
        EXPECT_EQ(error.Error_Number(), EFBIG);
        EXPECT_NE(std::string(error.what()).find("glossary.txt"), std::string::npos) << error.what();
      }
    }
    EXPECT_EQ(vx::test::Read_File(path), before);
    // The same record goes in whole once there is room, with no remains of the first try before
    // it.
    vx::files::Append_Record(path, record);
    EXPECT_EQ(vx::test::Read_File(path), before + record);
  }
}

TEST(Files, StartDirectoryIgnoresLaterChdir) {
  vx::test::Temp_Home home;
  std::filesystem::create_directory(home.Path() / "sub");
  std::filesystem::current_path(home.Path() / "sub");
  // The temporary home is the start directory, although the working directory is now sub. An
  // absolute path comes back unchanged.
  EXPECT_EQ(vx::files::In_Start_Directory("vx.shared.version"), home.Path() / "vx.shared.version");
  EXPECT_EQ(vx::files::In_Start_Directory("/etc/passwd"), "/etc/passwd");
}

}  // namespace
