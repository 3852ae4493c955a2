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
// starts with Shown, the name the user knows the file by.
std::string Read_Whole(const std::filesystem::path& path, std::string_view shown);

// "Shown:Line: What", the form of every complaint about a file's content.
std::string Where(std::string_view shown, std::size_t line, std::string_view what);

}  // namespace vx::data_file
