#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The one exception taxonomy of the program. Every named error of a later
// unit derives from one of these, so top-level handlers stay few.
namespace vx::errors {

// Bad option, command or input; reported at top level as "Specification error".
class Spec_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An option letter the reader does not know.
class Invalid_Switch : public Spec_Error {
 public:
  using Spec_Error::Spec_Error;
};

// Reported at top level as "Implementation limit".
class Impl_Limit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value outside its declared range, or a text that does not read as the
// expected number or word.
class Range_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Range_Error with What unless Holds.
inline void Require_In_Range(bool holds, const char* what) {
  if (!holds) throw Range_Error(what);
}

// A text too long for its fixed-width field.
class Length_Error : public Range_Error {
 public:
  using Range_Error::Range_Error;
};

// A bounded container already full.
class Capacity_Error : public Range_Error {
 public:
  using Range_Error::Range_Error;
};

// An absent reference or entry where one is required.
class Reference_Error : public Range_Error {
 public:
  using Range_Error::Range_Error;
};

// End of a file or of input reached while a value was expected.
class End_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Malformed data: bytes that are not valid UTF-8, a character out of its set.
class Data_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file name that cannot name a file (missing, not regular, not openable).
class Name_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file used in a way its state does not allow.
class Use_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reading or writing failed at the system level; carries the error number.
class Io_Error : public std::runtime_error {
 public:
  Io_Error(const std::string& what, int error_number)
      : std::runtime_error(what), error_number_(error_number) {}
  int Error_Number() const noexcept { return error_number_; }

 private:
  int error_number_;
};

// Builds "what: strerror(errno)" style messages for Io_Error.
std::string System_Message(std::string_view what, int error_number);

enum class Mode_Type : std::uint8_t {
  NULL_MODE,
  QUIT_MODE,
  AUTH_MODE,
  DIALOG_MODE,
  DEVEL_MODE,
  ORGANIZER_MODE,
  MULTI_MODE,
  SHELL_MODE,
  EXECUT_MODE,
  HELP_MODE,
  EDIT_MODE,
  COMMAND_MODE,
  ACCOUNT_MODE,
  TASKING,
  HANDER_MODE
};

enum class Sub_Mode_Type : std::uint8_t { EDIT_MODE, COMMAND_MODE, ACCOUNT_MODE, TASKING, HANDER_MODE };

enum class Error_Origin_Type : std::uint8_t { SYS, INTERN, NEURA, ENG, WEB };

enum class System_Type : std::uint8_t { LINUX, XTERM, UNCKNOW, MS_WINDOWS };

std::string_view Image(Mode_Type mode);
std::string_view Image(Sub_Mode_Type mode);
std::string_view Image(Error_Origin_Type origin);
std::string_view Image(System_Type system);

}  // namespace vx::errors
