#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classes/classe.hpp"

// The line form of the objects files: one value a line, UTF-8 text. The
// writer collects a whole objects file for one atomic write; the reader is
// shared by the objects-file reader (which takes each tag line) and the
// classes' Load (which takes the rest of each record).
namespace vx::classe::text_record {

// Value images, 8-bit texts.
// "YYYY-MM-DD HH:MM:SS" in UTC, without the fraction of a second.
std::string Calendar_Image(Time time);
// Hundredths as a decimal with two decimals: " 123.45", "-0.50".
std::string Hundredths_Image(std::int64_t hundredths);
// A 32-bit float to six significant digits, as the views show it:
// " 1.23457E+04".
std::string Short_Real_Image(float value);
// The same shape to nine significant digits, enough to read back the same
// float: " 1.23456699E+04". Records keep prices this way.
std::string Record_Short_Real_Image(float value);
// A 64-bit float to fifteen significant digits: " 1.30000000000000E+01".
std::string Long_Real_Image(double value);
// A coordinate rounded to five decimals: " 0.50000".
std::string Position_Image(Position_Type position);

// Value readers over one 8-bit text; each raises Range_Error when the text
// does not read as its kind.
// A calendar image, optionally followed by a point and two digits of
// hundredths of a second, taken as UTC.
Time Read_Calendar(std::string_view text);
// A number in the usual literal syntax, blanks around it allowed, scaled by
// 10^Decimals and rounded to the nearest integer, halves away from zero.
// Decimal numerals are read digit by digit, never through binary floating
// point, so " 123.45" is exactly 12345 hundredths.
std::int64_t Read_Scaled(std::string_view text, int decimals);
// The integer rule of the typed attributes, within 32 bits.
std::int32_t Read_Integer(std::string_view text);
// A real in the usual literal syntax, blanks around it allowed.
long double Read_Real(std::string_view text);

class Record_Writer {
 public:
  Record_Writer();
  Record_Writer(const Record_Writer&) = default;
  Record_Writer& operator=(const Record_Writer&) = default;
  ~Record_Writer();

  void Put_Line(std::u16string_view line);
  // An 8-bit image, widened byte by byte.
  void Put_Line(std::string_view latin1);
  void Put_Integer(std::int64_t value);
  void Put_Calendar(Time time);
  void Put_Hundredths(std::int64_t hundredths);

  // The UTF-8 bytes written so far.
  const std::string& Bytes() const {
    bytes_.resize(size_);
    return bytes_;
  }

 private:
  // Room for Count more bytes after the last written; each line is written
  // straight into it and closed by End_Line.
  char* Room(std::size_t count);
  void End_Line(char* end);

  // Grown ahead of the text (size_ bytes are written), cut to the text when
  // read.
  mutable std::string bytes_;
  std::size_t size_ = 0;
};

class Record_Reader {
 public:
  explicit Record_Reader(std::string utf8_bytes);

  bool End_Of_File() const { return position_ >= bytes_.size(); }
  // The text read, handed back whole; the reader is then at its end.
  std::string Release_Bytes() {
    position_ = 0;
    line_start_ = std::string::npos;
    return std::move(bytes_);
  }
  // Passes over the characters that are not graphic (line ends, control
  // characters) up to the next graphic one or the end, and returns how many
  // of them were Mark: the objects files count levels in BEL characters.
  std::int32_t Skip_Controls(char mark);
  // The next line without its terminator (LF or CR LF). End_Error at the end
  // of the file; Data_Error for bytes that are not UTF-8 (the line is
  // consumed all the same).
  std::u16string Get_Line();
  // The same line as its UTF-8 bytes, not decoded; valid until the reader
  // changes.
  std::string_view Get_Line_Bytes();

  // One line read as one value; Range_Error when it does not read as such.
  // The number of the line last read, 1 for the first (0 before any);
  // counted when asked, for a message.
  std::size_t Line_Number() const;

  std::int32_t Get_Integer();
  long double Get_Real();
  std::int64_t Get_Hundredths();
  Time Get_Calendar();
  // The line, blank-padded to Width characters when it is shorter: an editor
  // that strips trailing blanks changes nothing. Length_Error for a line
  // that holds more than Width characters before its trailing blanks.
  std::u16string Get_Text(std::int32_t width);
  // The same into Field, which keeps its storage when it can.
  void Get_Text(std::u16string& field, std::int32_t width);

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  // Where the line last read starts; npos before any.
  std::size_t line_start_ = std::string::npos;
};

}  // namespace vx::classe::text_record
