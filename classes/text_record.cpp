#include "classes/text_record.hpp"

#include <algorithm>

#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"

namespace vx::classe::text_record {
namespace {
using namespace std::chrono;

int Two_Digits(std::string_view text, std::size_t at) {
  const char a = text[at];
  const char b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') throw errors::Range_Error("not a calendar image");
  return (a - '0') * 10 + (b - '0');
}

void Expect(std::string_view text, std::size_t at, char c) {
  if (text[at] != c) throw errors::Range_Error("not a calendar image");
}

}  // namespace

std::string Calendar_Image(Time time) {
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
  std::string image;
  image.reserve(19);
  text::Append_Zero_Padded(image, static_cast<std::uint64_t>(static_cast<int>(date.year())), 4);
  image += '-';
  text::Append_Zero_Padded(image, static_cast<unsigned>(date.month()), 2);
  image += '-';
  text::Append_Zero_Padded(image, static_cast<unsigned>(date.day()), 2);
  image += ' ';
  text::Append_Zero_Padded(image, static_cast<std::uint64_t>(clock.hours().count()), 2);
  image += ':';
  text::Append_Zero_Padded(image, static_cast<std::uint64_t>(clock.minutes().count()), 2);
  image += ':';
  text::Append_Zero_Padded(image, static_cast<std::uint64_t>(clock.seconds().count()), 2);
  return image;
}

std::string Hundredths_Image(std::int64_t hundredths) {
  const std::uint64_t magnitude =
      hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  std::string image(1, hundredths < 0 ? '-' : ' ');
  text::Append_Zero_Padded(image, magnitude / 100, 1);
  image += '.';
  text::Append_Zero_Padded(image, magnitude % 100, 2);
  return image;
}

std::string Short_Real_Image(float value) { return text::Scientific_Image(value, 5); }

std::string Record_Short_Real_Image(float value) { return text::Scientific_Image(value, 8); }

std::string Long_Real_Image(double value) { return text::Scientific_Image(value, 14); }

std::string Position_Image(Position_Type position) {
  constexpr std::uint64_t scale = 100'000;
  constexpr std::uint64_t one = Position_Type::Units_Per_One;
  const std::uint64_t rounded = (position.Units() * scale * 2 + one) / (2 * one);
  std::string image(" ");
  text::Append_Zero_Padded(image, rounded / scale, 1);
  image += '.';
  text::Append_Zero_Padded(image, rounded % scale, 5);
  return image;
}

Time Read_Calendar(std::string_view text) {
  if (text.size() != 19 && text.size() != 22) throw errors::Range_Error("not a calendar image");
  Expect(text, 4, '-');
  Expect(text, 7, '-');
  Expect(text, 10, ' ');
  Expect(text, 13, ':');
  Expect(text, 16, ':');
  const int year_value = Two_Digits(text, 0) * 100 + Two_Digits(text, 2);
  const int month_value = Two_Digits(text, 5);
  const int day_value = Two_Digits(text, 8);
  const int hour = Two_Digits(text, 11);
  const int minute = Two_Digits(text, 14);
  const int second = Two_Digits(text, 17);
  int hundredths = 0;
  if (text.size() == 22) {
    Expect(text, 19, '.');
    hundredths = Two_Digits(text, 20);
  }
  const year_month_day date{year(year_value), month(static_cast<unsigned>(month_value)),
                            day(static_cast<unsigned>(day_value))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || year_value < Calendar_First_Year ||
      year_value > Calendar_Last_Year)
    throw errors::Range_Error("not a calendar image");
  return Time(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(hundredths * 10);
}

std::int64_t Read_Scaled(std::string_view text, int decimals) {
  const std::string_view literal = text::Trim_Blanks(text);
  if (!numbers::Read_Real(literal)) throw errors::Range_Error("not a number");
  const std::optional<std::int64_t> scaled = numbers::Read_Scaled(literal, decimals);
  if (!scaled) throw errors::Range_Error("number out of range");
  return *scaled;
}

std::int32_t Read_Integer(std::string_view text) {
  const auto value = attrib::Read_Integer_Value(text);
  if (!value) throw errors::Range_Error("not an integer");
  return *value;
}

long double Read_Real(std::string_view text) {
  const auto value = numbers::Read_Real(text::Trim_Blanks(text));
  if (!value) throw errors::Range_Error("not a number");
  return *value;
}

namespace {
// One value is one line: a line break inside it would shift every line
// after it, so it is written as a blank.
void End_Line_Within(std::string& bytes, std::size_t start) {
  std::replace_if(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(),
                  [](char c) { return c == '\n' || c == '\r'; }, ' ');
  bytes += '\n';
}
}  // namespace

void Record_Writer::Put_Line(std::u16string_view line) {
  const std::size_t start = bytes_.size();
  text::Append_Utf8(bytes_, line);
  End_Line_Within(bytes_, start);
}

void Record_Writer::Put_Line(std::string_view latin1) {
  const std::size_t start = bytes_.size();
  text::Append_Latin1_As_Utf8(bytes_, latin1);
  End_Line_Within(bytes_, start);
}

void Record_Writer::Put_Integer(std::int64_t value) { Put_Line(text::Integer_Image(value)); }

void Record_Writer::Put_Calendar(Time time) { Put_Line(Calendar_Image(time)); }

void Record_Writer::Put_Hundredths(std::int64_t hundredths) { Put_Line(Hundredths_Image(hundredths)); }

Record_Reader::Record_Reader(std::string utf8_bytes) : bytes_(std::move(utf8_bytes)) {}

std::u16string Record_Reader::Get_Line() {
  if (End_Of_File()) throw errors::End_Error("end of file in the middle of a record");
  std::size_t end = bytes_.find('\n', position_);
  if (end == std::string::npos) end = bytes_.size();
  std::string_view line(bytes_.data() + position_, end - position_);
  position_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return text::From_Utf8(line);
}

std::int32_t Record_Reader::Skip_Controls(char mark) {
  std::int32_t count = 0;
  while (position_ < bytes_.size()) {
    const auto byte = static_cast<unsigned char>(bytes_[position_]);
    if (byte < 0x20 || byte == 0x7F) {
      if (byte == static_cast<unsigned char>(mark)) ++count;
      ++position_;
    } else if (byte == 0xC2 && position_ + 1 < bytes_.size() &&
               static_cast<unsigned char>(bytes_[position_ + 1]) >= 0x80 &&
               static_cast<unsigned char>(bytes_[position_ + 1]) <= 0x9F) {
      position_ += 2;  // a C1 control character
    } else {
      break;
    }
  }
  return count;
}

std::int32_t Record_Reader::Get_Integer() { return Read_Integer(text::Narrow(Get_Line())); }

long double Record_Reader::Get_Real() { return Read_Real(text::Narrow(Get_Line())); }

std::int64_t Record_Reader::Get_Hundredths() { return Read_Scaled(text::Narrow(Get_Line()), 2); }

Time Record_Reader::Get_Calendar() { return Read_Calendar(text::Narrow(Get_Line())); }

std::u16string Record_Reader::Get_Text(std::int32_t width) { return Pad(Get_Line(), width); }

}  // namespace vx::classe::text_record
