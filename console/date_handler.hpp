#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/vx.hpp"

// Calendar times split into their parts and written as 8-bit texts. Calendar
// times are split in the local time zone, as the platform's calendar does.
namespace dovevero::date_handler {

using Time = std::chrono::system_clock::time_point;

enum class Weekday_Name : std::uint8_t { SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };
enum class Half_Day : std::uint8_t { AM, PM };
enum class Casing : std::uint8_t { LOWER, MIXED, UPPER, AS_IS };
std::string_view Image(Weekday_Name day);
std::string_view Image(Half_Day half);
std::string_view Image(Casing casing);

// Month names by month 1 .. 12 at positions 0 .. 11.
using Month_Name_Table = std::array<std::string_view, 12>;
using Half_Day_Table = std::array<std::string_view, 2>;

inline constexpr Month_Name_Table Short_Month_Names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr Month_Name_Table Month_Names = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
inline constexpr Half_Day_Table Half_Day_Suffixes = {" am", " pm"};
inline constexpr std::array<int, 12> Month_Lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Split_Record {
  std::int32_t Year = 0;
  std::int32_t Month = 0;
  std::int32_t Day = 0;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  vx::Duration Seconds{0};  // within the minute, below 60 s
  bool operator==(const Split_Record&) const = default;
};

Split_Record Split(Time date);

// Number texts: two digits when Zero_Fill, as many as needed otherwise.
// Range_Error for a Width or Aft above 255 and for a month outside 1 .. 12.
std::string Short_Year_Text(std::int32_t year, bool zero_fill);
std::string Year_Text(std::int32_t year, bool zero_fill, int width);
std::string Month_Number_Text(std::int32_t month, bool zero_fill);
// Data_Error for a Casing outside its four values.
std::string Month_Name_Text(std::int32_t month, Casing casing, const Month_Name_Table& names);
std::string Day_Text(std::int32_t day, bool zero_fill);
std::string Hour_12_Text(std::int32_t hour, const Half_Day_Table& suffixes, bool zero_fill);
std::string Hour_Text(std::int32_t hour, bool zero_fill);
std::string Minute_Text(std::int32_t minute, bool zero_fill);
std::string Seconds_Text(vx::Duration seconds, bool zero_fill, int aft);
// "2026 Dec 15 02:05:07.25".
std::string Date_Time_Text(Time date);

// Range_Error when the year, adjusted for January and February, is negative.
Weekday_Name Weekday(std::int32_t year, std::int32_t month, std::int32_t day);
Weekday_Name Weekday(Time date);
bool Is_Leap_Year(std::int32_t year);
bool Is_Leap_Year(Time date);
int Month_Length(std::int32_t year, std::int32_t month);
int Month_Length(Time date);

}  // namespace dovevero::date_handler
