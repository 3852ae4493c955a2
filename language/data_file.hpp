#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The language data files (lexicon, glossary) read whole with a few large
// reads, and the errors that name the file and the line at fault.
namespace vx::data_file {

// The bytes of the file at Path. Name_Error when it cannot be opened, Use_Error
// when it is not a regular file, Io_Error when reading fails; each message
// names the file by Shown, the name the user knows it by ("cannot open
// data/Lexique383.tsv: No such file or directory").
std::string Read_Whole(const std::filesystem::path& path, std::string_view shown);

// "Shown:Line: What", the form of every complaint about a file's content.
std::string Where(std::string_view shown, std::size_t line, std::string_view what);

// The lines of a file, read in large pieces through one reused buffer, so a
// file of any size costs a few hundred reads and little memory. A line is
// handed out without its line feed; a last line without one is a line too.
class Line_Reader {
 public:
  // Opens Path; the errors of Read_Whole.
  Line_Reader(const std::filesystem::path& path, std::string_view shown);
  Line_Reader(const Line_Reader&) = delete;
  Line_Reader& operator=(const Line_Reader&) = delete;
  ~Line_Reader();

  // The next line, valid until the next call; false at the end of the file.
  bool Next(std::string_view& line);
  // The number of the line Next gave last, from 1.
  std::size_t Line_Number() const { return line_number_; }
  // The file's size when it was opened.
  std::size_t Opened_Size() const { return opened_size_; }

 private:
  void Fill();

  std::string shown_;
  int fd_;
  std::size_t opened_size_ = 0;
  std::string buffer_;
  std::size_t begin_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // end of the bytes read
  bool at_end_ = false;
  std::size_t line_number_ = 0;
};

}  // namespace vx::data_file
