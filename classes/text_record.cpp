/*
 * Turns times, numbers and text into lines of UTF-8 and reads them back, one value to a line. On
 * the writing side Room makes space, a Put function writes through the raw pointer and End_Line
 * counts the bytes in; nothing is part of the record before that last step. On the reading side
 * Get_Line_Bytes moves through the bytes, and the typed getters parse its view directly when it is
 * ASCII and decode it first when it is not. Bad or missing input is reported by exceptions.
 */
#include "classes/text_record.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"

namespace vx::classe::text_record {
namespace {
using namespace std::chrono;

// Reads text[at] and text[at + 1] without a bounds check, so Read_Calendar tests the length first.
// Signs and blanks are refused: "07" gives 7, " 7" throws.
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
  // floor goes to the earlier day even before 1970, which keeps the time of day from going
  // negative: one second before the epoch is 1969-12-31 23:59:59. Fractions of a second are
  // dropped.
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
  // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no positive
  // counterpart. -5 becomes "-0.05" and 1234 becomes " 12.34".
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
  // Adding half a unit before the division rounds to the nearest fifth decimal in whole numbers.
  // For a position of one this is 200001 / 2 = 100000, shown as " 1.00000".
  const std::uint64_t rounded = (position.Units() * scale * 2 + one) / (2 * one);
  std::string image(" ");
  text::Append_Zero_Padded(image, rounded / scale, 1);
  image += '.';
  text::Append_Zero_Padded(image, rounded % scale, 5);
  return image;
}

Time Read_Calendar(std::string_view text) {
  // Two forms are accepted, to the second (19) or with hundredths (22). The test must stay first,
  // as the checks below index the text at fixed places.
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
  // ok() knows the length of each month and the leap years, so 2023-02-29 is refused and
  // 2024-02-29 passes. A second of 60 is refused as well.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || year_value < Calendar_First_Year ||
      year_value > Calendar_Last_Year)
    throw errors::Range_Error("not a calendar image");
  // The fields are taken as UTC. Hundredths become milliseconds, so .25 adds 250.
  return Time(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(hundredths * 10);
}

std::int64_t Read_Scaled(std::string_view text, int decimals) {
  const std::string_view literal = text::Trim_Blanks(text);
  // The text is parsed twice so that a text that is no number and a number too large for the scale
  // get different messages.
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
char Within_Line(char c) { return c == '\n' || c == '\r' ? ' ' : c; }

// The high bit of any byte survives in the combined value, so one test at the end covers the whole
// line. An empty line counts as ASCII.
bool Is_Ascii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// The width is a minimum: 7 in width 2 gives 07, but 123 keeps its three digits. The caller must
// have made room for the longest case.
char* Put_Digits(char* to, std::uint64_t value, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  for (auto count = static_cast<int>(end - digits); count < width; ++count) *to++ = '0';
  return std::copy(digits, end, to);
}
}  // namespace

namespace {
// The thread's last writer buffer, for the next writer: a save of a large
// tree spends more on the first touches of fresh memory than on its text.
thread_local std::string spare_buffer;
}  // namespace

// Swapping leaves the spare empty, so a second writer alive on the same thread gets a buffer of
// its own. The size of bytes_ is then the room available, while size_ marks how much of it is
// written; what lies beyond may be old text.
Record_Writer::Record_Writer() {
  bytes_.swap(spare_buffer);
  bytes_.resize(bytes_.capacity());
}

Record_Writer::~Record_Writer() {
  // The larger buffer is kept, so a small save doesn't throw away the space gained by a big one.
  if (bytes_.capacity() > spare_buffer.capacity()) bytes_.swap(spare_buffer);
}

// Returns the place for the next line. Growing may move the bytes, so the pointer holds only until
// the next call. With 4096 bytes, 4000 of them used, a request for 200 grows the buffer to 8192; a
// line too long for doubling gets size_ + count.
char* Record_Writer::Room(std::size_t count) {
  if (bytes_.size() - size_ < count) bytes_.resize(std::max({bytes_.size() * 2, size_ + count, std::size_t{4096}}));
  return bytes_.data() + size_;
}

// Writes one byte more than the line itself, which is the + 1 in the callers' requests to Room.
void Record_Writer::End_Line(char* end) {
  *end++ = '\n';
  size_ = static_cast<std::size_t>(end - bytes_.data());
}

void Record_Writer::Put_Line(std::u16string_view line) {
  // At most three bytes a unit: a pair of units makes four.
  char* to = Room(line.size() * 3 + 1);
  const std::size_t length = line.size();
  std::size_t i = 0;
  // Four units at a time while they are ASCII, which most text is.
  for (; i + 4 <= length; i += 4) {
    std::uint64_t units;
    std::memcpy(&units, line.data() + i, sizeof units);
    // The mask finds any unit of 0x80 or more, and it is the same for all four, so byte order
    // doesn't matter. The group that fails is not yet written; the loop below takes it and the
    // rest of the line.
    if ((units & 0xFF80'FF80'FF80'FF80ULL) != 0) break;
    for (int k = 0; k < 4; ++k) to[k] = Within_Line(static_cast<char>(line[i + static_cast<std::size_t>(k)]));
    to += 4;
  }
  for (; i < length; ++i) {
    char32_t c = line[i];
    if (c < 0x80) {
      *to++ = Within_Line(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A high half counts only with a low half right after it, and ++i then consumes both. D83D
      // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, four bytes in UTF-8.
      const bool pair = c <= 0xDBFF && i + 1 < length && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF;
      // Half a pair has no UTF-8 form: the replacement character stands for it.
      c = pair ? 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00) : 0xFFFD;
    }
    // Two bytes up to 0x7FF, three up to 0xFFFF, four above: 0x20AC becomes E2 82 AC.
    if (c < 0x800) {
      *to++ = static_cast<char>(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
      } else {
        *to++ = static_cast<char>(0xF0 | (c >> 18));
        *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  End_Line(to);
}

// Each byte is taken as one Latin-1 character, so E9 is written as C3 A9. Text that is already
// UTF-8 would be encoded a second time here.
void Record_Writer::Put_Line(std::string_view latin1) {
  char* to = Room(latin1.size() * 2 + 1);
  for (const char ch : latin1) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the ASCII test without
    // this conversion.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      *to++ = Within_Line(ch);
    } else {
      *to++ = static_cast<char>(0xC0 | (c >> 6));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  End_Line(to);
}

void Record_Writer::Put_Integer(std::int64_t value) {
  // A blank, the 22 places given to to_chars and the line feed make 24; the longest 64-bit number
  // takes 20 with its sign.
  char* to = Room(24);
  // The sign's place holds a blank for a number of zero or more.
  if (value >= 0) *to++ = ' ';
  to = std::to_chars(to, to + 22, value).ptr;
  End_Line(to);
}

void Record_Writer::Put_Calendar(Time time) {
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const int year_value = static_cast<int>(date.year());
  // Other years don't fit the four places counted in Room(20), 19 characters and a line feed, so
  // they take the general path.
  if (year_value < 0 || year_value > 9999) {
    Put_Line(Calendar_Image(time));
    return;
  }
  const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
  char* to = Room(20);
  to = Put_Digits(to, static_cast<std::uint64_t>(year_value), 4);
  *to++ = '-';
  to = Put_Digits(to, static_cast<unsigned>(date.month()), 2);
  *to++ = '-';
  to = Put_Digits(to, static_cast<unsigned>(date.day()), 2);
  *to++ = ' ';
  to = Put_Digits(to, static_cast<std::uint64_t>(clock.hours().count()), 2);
  *to++ = ':';
  to = Put_Digits(to, static_cast<std::uint64_t>(clock.minutes().count()), 2);
  *to++ = ':';
  to = Put_Digits(to, static_cast<std::uint64_t>(clock.seconds().count()), 2);
  End_Line(to);
}

void Record_Writer::Put_Hundredths(std::int64_t hundredths) {
  // Same digits as Hundredths_Image, written straight into the buffer. The longest value takes a
  // sign, 17 digits, the point, two decimals and the line feed, 22 of the 26 bytes asked for.
  const std::uint64_t magnitude =
      hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  char* to = Room(26);
  *to++ = hundredths < 0 ? '-' : ' ';
  to = Put_Digits(to, magnitude / 100, 1);
  *to++ = '.';
  to = Put_Digits(to, magnitude % 100, 2);
  End_Line(to);
}

Record_Reader::Record_Reader(std::string utf8_bytes) : bytes_(std::move(utf8_bytes)) {}

// The view points into the reader's own bytes and is good only while the reader keeps them. The
// end is tested first because the remaining length is an unsigned subtraction. A last line without
// a line feed still counts: in "ab\r\ncd" the lines are ab and cd, and position_ ends at 7, one
// past the size.
std::string_view Record_Reader::Get_Line_Bytes() {
  if (End_Of_File()) throw errors::End_Error("end of file in the middle of a record");
  line_start_ = position_;
  const char* const from = bytes_.data() + position_;
  const auto* feed = static_cast<const char*>(std::memchr(from, '\n', bytes_.size() - position_));
  const std::size_t length = feed == nullptr ? bytes_.size() - position_ : static_cast<std::size_t>(feed - from);
  std::string_view line(from, length);
  position_ += length + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Gives the number of the line read last, or 0 before the first read. It counts from the start of
// the bytes at each call, which suits an error message better than a loop over the lines.
std::size_t Record_Reader::Line_Number() const {
  if (line_start_ == std::string::npos) return 0;
  return static_cast<std::size_t>(std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(line_start_), '\n')) + 1;
}

std::u16string Record_Reader::Get_Line() { return text::From_Utf8(Get_Line_Bytes()); }

// Stops at the first byte that is no control character and tells how many of those skipped were
// the mark. Line feeds are skipped too: with a line feed as the mark, two of them and a tab before
// A give 2 and leave the reader at A.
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

// A line of ASCII reads as its own 8-bit image; any other goes through the
// decoding, which checks it.
namespace {
std::string Narrow_Line(std::string_view line) { return text::Narrow(text::From_Utf8(line)); }
}  // namespace

namespace {
// The integers a record holds, as they are written: a blank and up to nine
// digits, no leading zero. Anything else takes the full rule.
std::optional<std::int32_t> Written_Integer(std::string_view line) {
  if (line.size() < 2 || line.size() > 10 || line[0] != ' ' || (line[1] == '0' && line.size() > 2)) return std::nullopt;
  // Nine digits reach at most 999999999, below the 32-bit limit of 2147483647, so the sum needs no
  // overflow check. " 42" goes from 4 to 4 * 10 + 2.
  std::int32_t value = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    value = value * 10 + (line[i] - '0');
  }
  return value;
}
}  // namespace

std::int32_t Record_Reader::Get_Integer() {
  const std::string_view line = Get_Line_Bytes();
  // Negative numbers start with a minus instead of the blank, so they go to the full rule below.
  if (const auto value = Written_Integer(line)) return *value;
  return Is_Ascii(line) ? Read_Integer(line) : Read_Integer(Narrow_Line(line));
}

long double Record_Reader::Get_Real() {
  const std::string_view line = Get_Line_Bytes();
  return Is_Ascii(line) ? Read_Real(line) : Read_Real(Narrow_Line(line));
}

std::int64_t Record_Reader::Get_Hundredths() {
  const std::string_view line = Get_Line_Bytes();
  // Two decimals undo Put_Hundredths: " 12.34" comes back as 1234.
  return Is_Ascii(line) ? Read_Scaled(line, 2) : Read_Scaled(Narrow_Line(line), 2);
}

Time Record_Reader::Get_Calendar() {
  const std::string_view line = Get_Line_Bytes();
  return Is_Ascii(line) ? Read_Calendar(line) : Read_Calendar(Narrow_Line(line));
}

std::u16string Record_Reader::Get_Text(std::int32_t width) {
  std::u16string field;
  Get_Text(field, width);
  return field;
}

void Record_Reader::Get_Text(std::u16string& field, std::int32_t width) {
  const std::string_view line = Get_Line_Bytes();
  if (!Is_Ascii(line)) {
    field = Fit_Width(text::From_Utf8(line), width);
    return;
  }
  // A longer text, cut here, would be lost at the next save without a word.
  const std::size_t size = static_cast<std::size_t>(std::max(width, 0));
  // Blanks past the width may go, other characters may not. At width 4, "ab" with four blanks is
  // cut to four characters, while "abcde" throws with its length of 5.
  if (line.size() > size && line.find_first_not_of(' ', size) != std::string_view::npos)
    throw errors::Length_Error(Too_Long(line.find_last_not_of(' ') + 1, size));
  // A reused field keeps its old characters through resize, so the fill at the end is what clears
  // the places after a shorter line.
  field.resize(size);
  const std::size_t kept = std::min(line.size(), field.size());
  char16_t* const to = field.data();
  for (std::size_t i = 0; i < kept; ++i) to[i] = static_cast<char16_t>(line[i]);
  std::fill(to + kept, to + field.size(), u' ');
}

}  // namespace vx::classe::text_record
