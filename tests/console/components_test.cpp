/*
 * Checks number formatting, letter casing, date splitting and date texts, and a seeded random
 * generator. The date tests build their moments with Utc, and those that split or query such a
 * moment first hold a Time_Zone object, since the fields depend on the local zone.
 * Expect_Published_Values runs one set of seeds and expected numbers through three floating types.
 * The refused arguments are tested beside the accepted ones, with the kind of error each must
 * raise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/date_handler.hpp"
#include "console/images.hpp"
#include "console/mixed_case.hpp"
#include "console/universal_random.hpp"
#include "tests/support/time_zone.hpp"

namespace {

namespace dh = dovevero::date_handler;
using namespace std::chrono_literals;

// Adds the time of day to the days counted from 1970-01-01, so earlier moments are negative:
// 1969-12-31 at 23:59:59.5 becomes minus half a second. No zone is applied here, so Split gives
// back the same fields only while the local zone is UTC.
dh::Time Utc(int year, int month, int day, std::chrono::nanoseconds of_day) {
  const std::chrono::sys_days days = std::chrono::year(year) / month / day;
  return dh::Time(std::chrono::duration_cast<dh::Time::duration>(days.time_since_epoch() + of_day));
}

TEST(Images, Quorpa) {
  struct Case {
    std::int32_t value;
    int width;
    bool zero;
    int base;
    const char* image;
  };
  // The width is a minimum that includes the sign, so 123 in width 1 stays whole. Zeros go after
  // the sign (-0042) and blanks before it. Other bases keep the minus sign too: -255 in base 2 is
  // -11111111. INT32_MIN is listed because its magnitude, 2147483648, does not fit in 32 signed
  // bits and a plain negation would overflow.
  const Case cases[] = {
      {42, 5, false, 10, "   42"},  {42, 5, true, 10, "00042"},     {-42, 5, false, 10, "  -42"},
      {-42, 5, true, 10, "-0042"},  {-42, 0, false, 10, "-42"},     {-42, 0, true, 10, "-42"},
      {7, 2, true, 10, "07"},       {123, 1, true, 10, "123"},      {0, 0, false, 10, "0"},
      {0, 3, true, 10, "000"},      {255, 0, false, 16, "FF"},      {-255, 0, false, 2, "-11111111"},
      {INT32_MIN, 0, false, 10, "-2147483648"},                     {INT32_MIN, 0, false, 16, "-80000000"},
      {INT32_MAX, 12, false, 16, "    7FFFFFFF"},                  {5, 4, true, 3, "0012"},
  };
  for (const Case& c : cases) EXPECT_EQ(dovevero::Quorpa(c.value, c.width, c.zero, c.base), c.image) << c.value;
  // The two limits raise different errors: bases 1 and 17 are a Data_Error, while widths -1 and
  // 256 are a Range_Error. Width 255 still works.
  EXPECT_THROW(dovevero::Quorpa(1, 0, false, 1), vx::errors::Data_Error);
  EXPECT_THROW(dovevero::Quorpa(1, 0, false, 17), vx::errors::Data_Error);
  EXPECT_THROW(dovevero::Quorpa(1, 256, false, 10), vx::errors::Range_Error);
  EXPECT_THROW(dovevero::Quorpa(1, -1, false, 10), vx::errors::Range_Error);
  EXPECT_EQ(dovevero::Quorpa(1, 255, false, 10).size(), 255u);
  EXPECT_EQ(dovevero::images::Adjust("12", 4, true, false), " -12");
}

TEST(MixedCase, Conversions) {
  EXPECT_EQ(dovevero::Mixed_Case(""), "");
  EXPECT_EQ(dovevero::Mixed_Case("hello world"), "Hello world");
  // A capital follows the start, an underscore or a full stop, but not a blank, and other letters
  // are lowered.
  EXPECT_EQ(dovevero::Mixed_Case("abc_def.ghi"), "Abc_Def.Ghi");
  EXPECT_EQ(dovevero::Mixed_Case("ALREADY.UPPER"), "Already.Upper");
  // The text is Latin-1, one byte a letter, so \xE9 rises to \xC9 and back. \xDF comes just after
  // the capitals but is a small letter: adding 32 to it, as for a capital, would wrongly give
  // \xFF.
  EXPECT_EQ(dovevero::Mixed_Case("\xE9T\xC9_\xE0\xDF\xFF"), "\xC9t\xE9_\xC0\xDF\xFF");
}

TEST(DateHandler, Split) {
  // The calendar splits in local time; these tests fix it to UTC.
  const vx::test::Time_Zone utc("UTC");
  // The last nanosecond of the day must stay in second 59 and not round up; one nanosecond later
  // every field below the month changes.
  EXPECT_EQ(dh::Split(Utc(2026, 12, 15, 23h + 59min + 59s + 999'999'999ns)),
            (dh::Split_Record{2026, 12, 15, 23, 59, 59'999'999'999ns}));
  EXPECT_EQ(dh::Split(Utc(2026, 12, 16, 0ns)), (dh::Split_Record{2026, 12, 16, 0, 0, 0ns}));
  EXPECT_EQ(dh::Split(Utc(2026, 1, 1, 3599s + 999'999'999ns)).Hour, 0);
  EXPECT_EQ(dh::Split(Utc(2026, 1, 1, 3600s)).Hour, 1);
  // This moment lies half a second before the epoch. Cutting towards zero would move it into 1970,
  // so the split has to round down.
  EXPECT_EQ(dh::Split(Utc(1969, 12, 31, 23h + 59min + 59s + 500ms)),
            (dh::Split_Record{1969, 12, 31, 23, 59, 59'500'000'000ns}));
}

TEST(DateHandler, NumberAndNameTexts) {
  EXPECT_EQ(dh::Short_Year_Text(2005, true), "05");
  EXPECT_EQ(dh::Short_Year_Text(2005, false), "5");
  EXPECT_EQ(dh::Year_Text(26, true, 4), "0026");
  EXPECT_THROW(dh::Year_Text(2026, true, 256), vx::errors::Range_Error);
  EXPECT_EQ(dh::Month_Number_Text(7, true), "07");
  EXPECT_EQ(dh::Day_Text(7, false), "7");
  EXPECT_EQ(dh::Minute_Text(59, true), "59");
  EXPECT_EQ(dh::Month_Name_Text(12, dh::Casing::LOWER, dh::Short_Month_Names), "dec");
  EXPECT_EQ(dh::Month_Name_Text(12, dh::Casing::UPPER, dh::Short_Month_Names), "DEC");
  EXPECT_EQ(dh::Month_Name_Text(9, dh::Casing::AS_IS, dh::Month_Names), "September");
  EXPECT_EQ(dh::Month_Name_Text(9, dh::Casing::MIXED, dh::Month_Names), "September");
  EXPECT_THROW(dh::Month_Name_Text(13, dh::Casing::AS_IS, dh::Month_Names), vx::errors::Range_Error);
  EXPECT_THROW(dh::Month_Name_Text(1, static_cast<dh::Casing>(4), dh::Month_Names), vx::errors::Data_Error);
  // Hours 0 and 12 both show as 12 and the suffix tells them apart; 15 becomes 3, filled to 03
  // when the flag is set.
  const std::pair<int, const char*> hours[] = {{0, "12 am"}, {11, "11 am"}, {12, "12 pm"}, {15, "03 pm"}, {23, "11 pm"}};
  for (const auto& [hour, text] : hours) EXPECT_EQ(dh::Hour_12_Text(hour, dh::Half_Day_Suffixes, true), text);
  EXPECT_EQ(dh::Hour_12_Text(15, dh::Half_Day_Suffixes, false), "3 pm");
}

TEST(DateHandler, SecondsText) {
  struct Case {
    std::chrono::nanoseconds seconds;
    bool zero;
    int aft;
    const char* text;
  };
  // The last place is rounded, so 59.5 s without decimals shows 60, 7.255 s shows 07.26 and 9.996
  // s grows to 10.00. Places beyond the nine that nanoseconds can fill are zeros: 1 ns with eleven
  // places ends in 100.
  const Case cases[] = {
      {59'500ms, false, 0, "60"},  {61s, true, 0, "00"},           {5'250ms, true, 2, "05.25"},
      {5'250ms, false, 2, "5.25"}, {7'254ms, true, 2, "07.25"},    {7'255ms, true, 2, "07.26"},
      {0ns, true, 1, "00.0"},      {12'345'678'912ns, false, 9, "12.345678912"},
      {1ns, false, 11, "0.00000000100"},                           {9'996ms, true, 2, "10.00"},
      {60s, true, 2, "00.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(dh::Seconds_Text(c.seconds, c.zero, c.aft), c.text) << c.seconds.count();
  EXPECT_THROW(dh::Seconds_Text(1s, true, 256), vx::errors::Range_Error);
  // Whole seconds are a 32-bit integer: beyond it is refused, never wrapped.
  EXPECT_EQ(dh::Seconds_Text(-2'147'483'648s, false, 0), "-2147483648");
  EXPECT_EQ(dh::Seconds_Text(-2'147'483'647s, false, 1), "-2147483647.0");
  // The first value is one below the lowest 32-bit integer. The second is minus 2 to the power 32,
  // which would become 0 if cut to 32 bits and so pass for an ordinary second.
  for (const auto seconds : {-2'147'483'649s, -4'294'967'296s, -9'000'000'000s})
    for (const int aft : {0, 2}) EXPECT_THROW(dh::Seconds_Text(seconds, true, aft), vx::errors::Range_Error);
  EXPECT_THROW(dh::Seconds_Text(vx::Duration::min(), true, 0), vx::errors::Range_Error);
}

TEST(DateHandler, DateTimeText) {
  const vx::test::Time_Zone utc("UTC");
  EXPECT_EQ(dh::Date_Time_Text(Utc(2026, 12, 15, 2h + 5min + 7'250ms)), "2026 Dec 15 02:05:07.25");
}

TEST(DateHandler, WeekdaysLeapYearsAndMonthLengths) {
  EXPECT_EQ(dh::Weekday(2026, 12, 15), dh::Weekday_Name::TUESDAY);
  EXPECT_EQ(dh::Weekday(2000, 3, 1), dh::Weekday_Name::WEDNESDAY);
  EXPECT_EQ(dh::Weekday(2000, 2, 29), dh::Weekday_Name::TUESDAY);
  EXPECT_EQ(dh::Weekday(1970, 1, 1), dh::Weekday_Name::THURSDAY);
  EXPECT_EQ(dh::Weekday(2026, 12, 19), dh::Weekday_Name::SATURDAY);
  EXPECT_EQ(dh::Weekday(2026, 12, 20), dh::Weekday_Name::SUNDAY);
  // The limit falls inside year 0: January 1 is refused, while March 1 is answered.
  EXPECT_THROW(dh::Weekday(0, 1, 1), vx::errors::Range_Error);
  EXPECT_EQ(dh::Image(dh::Weekday(0, 3, 1)), "WEDNESDAY");
  // A century year is a leap year only when 400 divides it, so February has 28 days in 1900 and 29
  // in 2000.
  EXPECT_EQ(dh::Month_Length(1900, 2), 28);
  EXPECT_EQ(dh::Month_Length(2000, 2), 29);
  EXPECT_EQ(dh::Month_Length(2024, 4), 30);
  EXPECT_FALSE(dh::Is_Leap_Year(2100));
  EXPECT_TRUE(dh::Is_Leap_Year(2024));
  const vx::test::Time_Zone utc("UTC");
  const dh::Time date = Utc(2024, 2, 10, 12h);
  EXPECT_EQ(dh::Weekday(date), dh::Weekday_Name::SATURDAY);
  EXPECT_TRUE(dh::Is_Leap_Year(date));
  EXPECT_EQ(dh::Month_Length(date), 29);
}

// Drops 20000 numbers after seeding, then compares the next six. 16777216 is 2 to the power 24 and
// a float holds 24 significant bits, so the scaled values are whole numbers that even float
// represents exactly. That is why plain equality is right here and no tolerance is used.
template <typename Real>
void Expect_Published_Values() {
  dovevero::universal_random::Universal_Random<Real> generator;
  generator.Reset(12, 34, 56, 78);
  for (int i = 0; i < 20000; ++i) generator.Random();
  const double expected[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (double value : expected) EXPECT_EQ(static_cast<double>(generator.Random() * Real(16777216)), value);
}

TEST(UniversalRandom, PublishedCheckValues) {
  Expect_Published_Values<long double>();
  Expect_Published_Values<double>();
  Expect_Published_Values<float>();
}

// fresh is never seeded, so its built-in start must equal Reset(12, 34, 56, 78). The other
// generator draws once before its Reset, to show that nothing of the old state stays. The draws
// then alternate, so state shared between the two would make them differ.
TEST(UniversalRandom, InstancesAreIndependentAndSeedsChecked) {
  dovevero::universal_random::Universal_Random<> fresh;
  dovevero::universal_random::Universal_Random<> reset;
  reset.Random();
  reset.Reset(12, 34, 56, 78);
  for (int i = 0; i < 200; ++i) {
    const long double a = fresh.Random();
    EXPECT_EQ(a, reset.Random());
    EXPECT_GE(a, 0.0L);
    EXPECT_LT(a, 1.0L);
    EXPECT_EQ(a * 16777216.0L, std::floor(a * 16777216.0L));
  }
  // The bad seeds sit just past accepted ones: 1 fails and 2 passes in the first place, 179 fails
  // and 178 passes in the second.
  EXPECT_THROW(reset.Reset(1, 34, 56, 78), vx::errors::Range_Error);
  EXPECT_THROW(reset.Reset(12, 179, 56, 78), vx::errors::Range_Error);
  EXPECT_THROW(reset.Reset(12, 34, 56, 169), vx::errors::Range_Error);
  EXPECT_NO_THROW(reset.Reset(2, 178, 178, 0));
}

}  // namespace
