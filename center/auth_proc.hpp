#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "center/center.hpp"
#include "center/users_file.hpp"
#include "core/task.hpp"

namespace vx::center {

// The login thread: on request it identifies the user against the users
// file in the home directory, or registers a new identity and offers to save
// it. Users registered and not saved stay known until the program ends.
class Auth_Proc {
 public:
  // Range_Error when the screen is too small for the login's windows.
  explicit Auth_Proc(Center_Record& center);
  ~Auth_Proc();
  Auth_Proc(const Auth_Proc&) = delete;
  Auth_Proc& operator=(const Auth_Proc&) = delete;

  // Returns once the user is logged in or registered. The end of the input
  // passes to the caller (End_Error); Esc and wrong answers only start a
  // new attempt.
  task::Call_Status Authenticate();
  // Prints "Halting Author...", then "Author halted", and ends.
  task::Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }

 private:
  enum class Entry : std::uint8_t { Authenticate, Halt };
  void Body();
  void Run();
  // False when the registration was given up (a new attempt follows).
  bool Register(const Auth_Record& auth, const users_file::Users_Read& file, bool file_exists);
  // The user Index of File logged in with the old form of digest: the
  // record takes the new one.
  void Renew_Digest(const std::filesystem::path& path, const users_file::Users_Read& file, std::size_t index,
                    const std::string& digest);
  void Deny();
  // Text in a box for a moment; Reason, when given, on a line of its own.
  void Notice(std::u16string_view text, std::u16string_view reason = {});
  std::u16string Ask(std::u16string_view title, std::u16string_view prompt, int maximum, int column);
  std::u16string Ask_Masked(std::u16string_view title, std::u16string_view prompt, int maximum, int column);

  Center_Record& center_;
  const int lines_;
  const int columns_;
  window::Window_Record info_;
  window::Window_Record denial_;
  // Registered during this run, saved or not.
  std::vector<player::User_Access> registered_;
  bool truncation_noted_ = false;
  bool halted_ = false;
  task::Task<Entry> task_;
};

}  // namespace vx::center
