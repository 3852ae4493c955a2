#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/result.hpp"

// Stateless file, glob and text helpers of the command and devel modes, the
// cd built-in, the restart and the version upgrade. Paths and command lines
// are 8-bit texts; Shorten and the listed names are wide.
namespace vx::outils {

// A glob pattern that cannot be read, such as a set left open ("[abc").
class Pattern_Error : public errors::Data_Error {
 public:
  using errors::Data_Error::Data_Error;
};

// The program's own arguments, without its name, exactly as it received them.
std::vector<std::string> Command_Line_Arguments();

// The arguments joined by single blanks, for display only: a restart keeps
// Command_Line_Arguments, since an argument holding blanks cannot be told
// apart here.
std::string Command_Line_Image();
std::string Command_Line_Image(const std::vector<std::string>& arguments);

// Decimal digits, a minus sign in front when negative, no leading blank.
std::string Integer_Image(std::int64_t n);

// Appends to Result.Lines (created when absent) every name reached by the
// glob walk of Path that also matches Pattern as a whole.
void List_Matching(std::string_view path, std::string_view pattern, result::Spawn_Result_Record& result);

// Head, "..." and tail of a long text, never longer than Width.
// Range_Error when Width is below 16.
std::u16string Shorten(std::u16string_view text, std::int32_t width);

std::string Strip_Dot_Slash(std::string_view s);

// $NAME and ${NAME} replaced by the variable's value (empty when unset);
// nothing else of the shell's syntax is looked at.
std::string Expand_Variables(std::string_view text);

// The same, but each value is split at blanks, tabs and line ends into words
// as the shell splits an unquoted expansion, and each word is made literal
// for the shell (bare or single-quoted): a value brings words, never syntax.
std::string Expand_Variables_As_Words(std::string_view text);

// Double quotes from the first "/" whose component holds a blank to the end.
std::string Quote_Path(std::string_view name);

// A matched file name as it may stand in a shell line: bare or through
// Quote_Path when it holds only characters the shell reads literally there,
// POSIX single-quoted otherwise.
std::string Shell_Word(std::string_view name);

// The names the walk of Path reaches that match "*" & Word, blank-separated,
// or Expand_Variables_As_Words of Word when none does. Pattern_Error for an
// ill-formed pattern; a Path or Word holding a NUL byte matches nothing.
// A relative Path is read in Base (the process's directory when empty).
std::string Expand_Word(std::string_view path, std::string_view word, const std::string& base = {});

// Acc followed, for each word of Line, by a blank and its expansion.
// Range_Error when Line is empty.
std::string Expand_Words(std::string_view line, std::string acc, const std::string& base = {});

// Range_Error when Line is empty or all blanks.
std::string Expand_Line(std::string_view line, const std::string& base = {});

// S without its double quotes; S itself when nothing else is left.
std::string Unquote(std::string_view s);

// Where a line stands at a point, as the shell reads it: outside quotes,
// inside '...' or inside "...".
enum class Quote_State : std::uint8_t { OUTSIDE, SINGLE, DOUBLE };

// Name written so that, put where a line is in State, the shell reads it as
// exactly its bytes and the line is in State again after it: bare or
// '...' outside quotes; a "'" as "'\''" inside '...'; "$", "`", '"' and
// "\" backslashed inside "...". A byte that is not part of a UTF-8
// sequence is written as $(printf '\ooo'), so the line stays text and the
// name is still the same bytes.
std::string Quoted_In(Quote_State state, std::string_view name);

// The last word of a line, read with the shell's rules: words end at blanks
// outside quotes; quotes and backslashes are removed from the value.
struct Typed_Word {
  bool Found = false;         // false for a line of blanks
  std::size_t Start = 0;      // where the word begins in the line
  std::string Value;          // its bytes as the shell passes them on
  // A "$" expansion, a "`" or a leading "~": the value depends on what the
  // shell would run or look up, so nothing is completed in it.
  bool Expands = false;
  // Just past the value's last "/" in the line (Start when there is none),
  // the length of the value there and the quoting at that point.
  std::size_t Directory_End = 0;
  std::size_t Directory_Length = 0;
  Quote_State Directory_State = Quote_State::OUTSIDE;
  // The quoting at the end of the line (a backslash left there escapes
  // nothing yet and belongs to the rest of the word).
  Quote_State End_State = Quote_State::OUTSIDE;
  // The value as an fnmatch pattern: quoted characters stand for themselves.
  std::string Pattern;
  std::size_t Directory_Pattern_Length = 0;
};
Typed_Word Last_Typed_Word(std::string_view line);

struct Entries_Result {
  std::optional<std::u16string> Line;
  std::shared_ptr<result::Spawn_Result_Record> Result;
};

// Lists the entries of the directory part of the line's last word (up to
// its last "/", the current directory when there is none) whose names hold
// the rest of the word; with exactly one, Line becomes Arg with that rest
// replaced by the entry's name written in the quoting the line is in at its
// end (Quoted_In), the directory part kept as typed. The word is read as the
// shell reads it; one that needs an expansion completes nothing. Range_Error
// when Arg is empty or all blanks, Pattern_Error for an ill-formed word. A
// relative directory is read in Base (the process's directory when empty).
Entries_Result List_Entries(std::string_view arg, std::optional<std::u16string> line,
                            const std::string& base = {});

}  // namespace vx::outils
