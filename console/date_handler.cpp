/*
 * Splits time points into local calendar parts, writes such parts as text and answers questions
 * about weekdays, leap years and month lengths. The overloads that take a Time go through Split
 * and then use the same rules as those that take numbers. Most number texts end in Quorpa, which
 * does the padding, and Month_Index guards the month tables. Nothing is kept between calls.
 */
#include "console/date_handler.hpp"

#include <ctime>

#include "console/images.hpp"
#include "console/mixed_case.hpp"
#include "core/enum_image.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace dovevero::date_handler {

namespace {

using vx::errors::Require_In_Range;

// Sunday stands first, as in Weekday_Name; Weekday relies on that same order when it turns its
// result into a day.
constexpr std::array<std::string_view, 7> Weekday_Images = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                            "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<std::string_view, 2> Half_Day_Images = {"AM", "PM"};
constexpr std::array<std::string_view, 4> Casing_Images = {"LOWER", "MIXED", "UPPER", "AS_IS"};

constexpr std::int64_t Nanoseconds_Per_Second = 1'000'000'000;

// Turns month 1 to 12 into position 0 to 11 and throws before a table could be read out of bounds.
// Weekday calls it for the check alone.
std::size_t Month_Index(std::int32_t month) {
  Require_In_Range(month >= 1 && month <= 12, "month outside 1 .. 12");
  return static_cast<std::size_t>(month - 1);
}

// Two is a minimum, not a limit: 5 gives "05" when filled and "5" otherwise, while 123 stays
// "123". Width 0 means no padding.
std::string Two_Digits(std::int32_t value, bool zero_fill) { return Quorpa(value, zero_fill ? 2 : 0, zero_fill, 10); }

}  // namespace

std::string_view Image(Weekday_Name day) { return vx::enum_image::Image(Weekday_Images, day); }
std::string_view Image(Half_Day half) { return vx::enum_image::Image(Half_Day_Images, half); }
std::string_view Image(Casing casing) { return vx::enum_image::Image(Casing_Images, casing); }

Split_Record Split(Time date) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch());
  // Rounds down, not towards zero, so the fraction is never negative. A time 0.25 s before the
  // epoch gives -1 whole second and a fraction of 0.75 s.
  const auto whole = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const std::time_t seconds = static_cast<std::time_t>(whole.count());
  std::tm parts{};
  // This form writes into parts rather than a buffer shared between threads. It returns null when
  // the year does not fit its field.
  if (::localtime_r(&seconds, &parts) == nullptr) throw vx::errors::Range_Error("time outside the calendar");
  Split_Record split;
  split.Year = parts.tm_year + 1900;
  split.Month = parts.tm_mon + 1;
  split.Day = parts.tm_mday;
  split.Hour = parts.tm_hour;
  split.Minute = parts.tm_min;
  // A leap second (tm_sec 60) stays within the minute's last second.
  const int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
  // With the second held to 59 and a fraction below one second, the sum stays below 60 s, as
  // Split_Record promises.
  split.Seconds = std::chrono::seconds(second) + (since_epoch - whole);
  return split;
}

std::string Short_Year_Text(std::int32_t year, bool zero_fill) { return Two_Digits(year % 100, zero_fill); }

std::string Year_Text(std::int32_t year, bool zero_fill, int width) {
  Require_In_Range(width >= 0 && width <= 255, "width outside 0 .. 255");
  return Quorpa(year, width, zero_fill, 10);
}

std::string Month_Number_Text(std::int32_t month, bool zero_fill) { return Two_Digits(month, zero_fill); }

std::string Month_Name_Text(std::int32_t month, Casing casing, const Month_Name_Table& names) {
  // Copied, because the casing below changes the letters in place and the table must stay as it
  // is.
  std::string name(names[Month_Index(month)]);
  switch (casing) {
    case Casing::LOWER:
      for (char& c : name) c = Latin1_Lower(c);
      return name;
    case Casing::UPPER:
      for (char& c : name) c = Latin1_Upper(c);
      return name;
    case Casing::MIXED:
      return Mixed_Case(name);
    case Casing::AS_IS:
      return name;
  }
  throw vx::errors::Data_Error("casing outside its values");
}

std::string Day_Text(std::int32_t day, bool zero_fill) { return Two_Digits(day, zero_fill); }

// Hour 0 gives 12 with the first suffix, 12 gives 12 with the second and 13 gives 1 with the
// second. The suffix brings its own blank, as in "1 pm".
std::string Hour_12_Text(std::int32_t hour, const Half_Day_Table& suffixes, bool zero_fill) {
  const std::int32_t h12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  const Half_Day half = hour < 12 ? Half_Day::AM : Half_Day::PM;
  return Two_Digits(h12, zero_fill) + std::string(suffixes[static_cast<std::size_t>(half)]);
}

std::string Hour_Text(std::int32_t hour, bool zero_fill) { return Two_Digits(hour, zero_fill); }

std::string Minute_Text(std::int32_t minute, bool zero_fill) { return Two_Digits(minute, zero_fill); }

std::string Seconds_Text(vx::Duration seconds, bool zero_fill, int aft) {
  Require_In_Range(aft >= 0 && aft <= 255, "decimals outside 0 .. 255");
  std::int64_t nanoseconds = seconds.count();
  // A value of a full minute or more is written as zero.
  if (nanoseconds >= 60 * Nanoseconds_Per_Second) nanoseconds = 0;
  const bool negative = nanoseconds < 0;
  // The lowest 64-bit value has no positive counterpart, so one is added before negating and given
  // back afterwards in unsigned arithmetic.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(nanoseconds + 1)) + 1 : static_cast<std::uint64_t>(nanoseconds);
  // Rounded to the last kept decimal, halves away from zero.
  const int kept = aft < 9 ? aft : 9;
  std::uint64_t unit = 1;
  for (int i = kept; i < 9; ++i) unit *= 10;
  // With two decimals the unit is 10,000,000 ns: 7.255 s becomes (7,255,000,000 + 5,000,000) /
  // 10,000,000 = 726, written as "7.26". From nine decimals on the unit is 1 and nothing is
  // rounded.
  const std::uint64_t rounded = (magnitude + unit / 2) / unit;
  std::uint64_t scale = 1;
  for (int i = 0; i < kept; ++i) scale *= 10;
  const std::uint64_t whole = rounded / scale;
  // The whole seconds are a 32-bit integer, as the text gives them.
  constexpr std::uint64_t Most = 2'147'483'647;
  Require_In_Range(whole <= (negative ? Most + 1 : Most), "seconds beyond the 32-bit range");
  if (aft == 0) {
    const std::int64_t value = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    return Two_Digits(static_cast<std::int32_t>(value), zero_fill);
  }
  std::string text = (negative ? "-" : "") + std::to_string(whole) + ".";
  vx::text::Append_Zero_Padded(text, rounded % scale, kept);
  // Nanoseconds give nine decimals at most; further ones asked for are zeros.
  text.append(static_cast<std::size_t>(aft - kept), '0');
  // One digit before the point gets its zero, whatever the rounding did.
  if (zero_fill && !negative && whole < 10) text.insert(0, "0");
  return text;
}

std::string Date_Time_Text(Time date) {
  // Split once, so all the parts come from the same conversion.
  const Split_Record split = Split(date);
  return Quorpa(split.Year, 4, true, 10) + " " + Month_Name_Text(split.Month, Casing::MIXED, Short_Month_Names) +
         " " + Day_Text(split.Day, true) + " " + Hour_Text(split.Hour, true) + ":" + Minute_Text(split.Minute, true) +
         ":" + Seconds_Text(split.Seconds, true, 2);
}

// Zeller's congruence. For 29 February 2024, counted as month 14 of 2023, the sum is 29 + 39 + 23
// + 5 + 5 - 40 = 61, and 61 modulo 7 is 5, a Thursday.
Weekday_Name Weekday(std::int32_t year, std::int32_t month, std::int32_t day) {
  // Must come before January and February are moved to 13 and 14, which it would refuse.
  Month_Index(month);
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  Require_In_Range(year >= 0, "year before the calendar");
  const std::int64_t k = year % 100;
  const std::int64_t j = year / 100;
  const std::int64_t sum = day + (26 * (month + 1)) / 10 + k + k / 4 + year / 400 - 2 * j;
  // The sum can be negative, and % keeps the sign: 1 March 2000 gives -24, then -3, then 4, a
  // Wednesday.
  const std::int64_t h = ((sum % 7) + 7) % 7;
  // The congruence counts from Saturday as 0, the enumeration from Sunday.
  return h == 0 ? Weekday_Name::SATURDAY : static_cast<Weekday_Name>(h - 1);
}

Weekday_Name Weekday(Time date) {
  const Split_Record split = Split(date);
  return Weekday(split.Year, split.Month, split.Day);
}

bool Is_Leap_Year(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
bool Is_Leap_Year(Time date) { return Is_Leap_Year(Split(date).Year); }

int Month_Length(std::int32_t year, std::int32_t month) {
  // February of 2024 gives 28 + 1 = 29.
  return Month_Lengths[Month_Index(month)] + (month == 2 && Is_Leap_Year(year) ? 1 : 0);
}

int Month_Length(Time date) {
  const Split_Record split = Split(date);
  return Month_Length(split.Year, split.Month);
}

}  // namespace dovevero::date_handler
