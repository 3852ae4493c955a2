#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classes/classe.hpp"
#include "core/errors.hpp"
#include "core/vx.hpp"

// The intelligence layer of the organizer: the engine's parameters for a
// terminal geometry, the command interpreter's two exceptions and argument
// readers, and the one factory of organizer objects.
namespace vx::intell {

// The engine's parameters for a terminal of Lines × Columns. Every division
// truncates.
class Layout {
 public:
  static constexpr std::int32_t Min_Lines = 39;
  static constexpr std::int32_t Min_Columns = 207;
  static constexpr std::int32_t Default_Lines = 67;
  static constexpr std::int32_t Default_Columns = 240;

  // The organizer screen cannot be laid out below 39 lines × 207 columns
  // (nor beyond the window layer's 1024): Range_Error naming the minimum.
  Layout(std::int32_t lines, std::int32_t columns);

  std::int32_t Lines() const { return lines_; }
  std::int32_t Columns() const { return columns_; }
  // Length of a history line: Columns − 22.
  std::int32_t Line_Width() const { return columns_ - 22; }
  // Lines of a listing page and bound of a terminal's cursor line:
  // (Lines − 31)/2 − 3.
  std::int32_t Max_Lines() const { return (lines_ - 31) / 2 - 3; }
  // Largest line count of a terminal's history: 16 × Max_Lines − 1.
  std::int32_t Max_History() const { return 16 * Max_Lines() - 1; }

  bool operator==(const Layout&) const = default;

 private:
  std::int32_t lines_;
  std::int32_t columns_;
};

// The command lines of a terminal, oldest first, each Line_Width characters.
using Expr_Vectors = std::vector<std::u16string>;
// The 16-character prompt given with each command line.
using Prompt_Vectors = std::vector<std::u16string>;

inline constexpr std::int32_t Prompt_Length = 16;

// The command line is a sentence, for the neural network.
class Is_Word : public errors::Spec_Error {
 public:
  using Spec_Error::Spec_Error;
};

// The command word NULL_ITEM.
class Cmd_Error : public errors::Spec_Error {
 public:
  using Spec_Error::Spec_Error;
};

// The integer after the first blank of Line, 1 .. 24, blanks around it
// allowed. Spec_Error when Line has no blank; Range_Error for a text that is
// no integer or a value outside 1 .. 24.
std::int32_t Get_Index(std::u16string_view line);

// Word 2 of Line read as a class tag (any letter case, blanks around it
// ignored). Spec_Error when Line has no blank; Range_Error for any other
// text, the empty word included.
Class_Tag_Type Get_Class_Tag(std::u16string_view line);

// A new object of the class of Tag with every initial value of its class,
// linked nowhere; null for NULL_TAG.
classe::Object_Access New_Object(Class_Tag_Type tag);

}  // namespace vx::intell
