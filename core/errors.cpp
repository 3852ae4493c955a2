/*
 * Builds system error messages and gives the mode, origin and system enumerations their names,
 * looked up by position in tables.
 */
#include "core/errors.hpp"

#include <array>
#include <cstring>

#include "core/enum_image.hpp"

namespace vx::errors {

std::string System_Message(std::string_view what, int error_number) {
  // The view refers to storage that a later strerror call may reuse, so its characters are copied
  // into message.
  const std::string_view reason = std::strerror(error_number);
  std::string message;
  message.reserve(what.size() + 2 + reason.size());
  message.append(what).append(": ").append(reason);
  return message;
}

namespace {
// The order has to follow Mode_Type; an entry missing at the end would still compile and read as
// an empty name.
constexpr std::array<std::string_view, 15> Mode_Names = {
    "NULL_MODE",    "QUIT_MODE",    "AUTH_MODE",    "DIALOG_MODE", "DEVEL_MODE",
    "ORGANIZER_MODE", "MULTI_MODE", "SHELL_MODE",   "EXECUT_MODE", "HELP_MODE",
    "EDIT_MODE",    "COMMAND_MODE", "ACCOUNT_MODE", "TASKING",     "HANDER_MODE"};
// Positions differ from Mode_Type: EDIT_MODE is 0 here and 10 there, so a cast between the two
// types changes the name.
constexpr std::array<std::string_view, 5> Sub_Mode_Names = {"EDIT_MODE", "COMMAND_MODE", "ACCOUNT_MODE",
                                                            "TASKING", "HANDER_MODE"};
constexpr std::array<std::string_view, 5> Origin_Names = {"SYS", "INTERN", "NEURA", "ENG", "WEB"};
constexpr std::array<std::string_view, 4> System_Names = {"LINUX", "XTERM", "UNCKNOW", "MS_WINDOWS"};
}  // namespace

std::string_view Image(Mode_Type mode) { return enum_image::At(Mode_Names, mode); }
std::string_view Image(Sub_Mode_Type mode) { return enum_image::At(Sub_Mode_Names, mode); }
std::string_view Image(Error_Origin_Type origin) { return enum_image::At(Origin_Names, origin); }
std::string_view Image(System_Type system) { return enum_image::At(System_Names, system); }

}  // namespace vx::errors
