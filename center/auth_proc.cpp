/*
 * Conducts the login on the screen, attempt after attempt, until a known user matches or a new one
 * is registered. Run asks for the name and password, puts their record in the center, reads the
 * users file, adds the users registered during this run and compares digests; an unknown name goes
 * on to Register. The outcome is left in the center through Set_Logged_In. Escape_Pressed, thrown
 * out of a prompt, abandons the step under way, while the end of the input or a lost terminal ends
 * the whole call.
 */
#include "center/auth_proc.hpp"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "center/line_dialog.hpp"
#include "center/users_file.hpp"
#include "console/ansi_console.hpp"
#include "console/shown_text.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"

namespace vx::center {

namespace {

using ansi_console::Color_Type;

// Only a lone lower-case y or o agrees; Y, yes and an empty answer all count as no.
bool Is_Yes(const std::u16string& answer) { return answer == u"y" || answer == u"o"; }

// getenv gives null for an unset name, from which no string may be built; unset and empty
// therefore read alike, and Run asks for the name in both cases.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Auth_Proc::Auth_Proc(Center_Record& center)
    : center_(center), lines_(center.Screen_Lines()), columns_(center.Screen_Columns()) {
  const window::Window& layer = center_.Layer();
  // Checked before a box is laid out or the thread started. The smallest screen that passes is 8
  // lines by 22 columns: 8 / 2 - 3 and 22 / 2 - 10 are both 1, the first valid position.
  errors::Require_In_Range(lines_ / 2 - 3 >= 1 && columns_ / 2 - 10 >= 1 && lines_ >= 8 && columns_ / 2 - 1 >= 5,
                           "screen too small for the login");
  // The box fills the right half of the screen: with 240 columns it starts at column 121 and is
  // 119 wide, so it ends at column 239.
  layer.Initialize(info_, 1, 2 * (columns_ / 4) + 1, 8, columns_ / 2 - 1, Color_Type::YELLOW, Color_Type::GREEN);
  layer.Initialize(denial_, lines_ / 2 - 3, columns_ / 2 - 10, 5, 20, Color_Type::CYAN, Color_Type::WHITE);
  task_.Start([this] { Body(); });
}

Auth_Proc::~Auth_Proc() { task_.Close(); }

task::Call_Status Auth_Proc::Authenticate() {
  return task_.Call(Entry::Authenticate, [this] { Run(); });
}

task::Call_Status Auth_Proc::Halt() {
  return task_.Call(Entry::Halt, [this] {
    halted_ = true;
    Put_Line("Halting Author...");
  });
}

void Auth_Proc::Body() {
  while (!halted_) task_.Accept({Entry::Authenticate, Entry::Halt});
  Put_Line("Author halted");
}

std::u16string Auth_Proc::Ask(std::u16string_view title, std::u16string_view prompt, int maximum, int column) {
  return Get_Dialog_Line(center_.Layer(), title, prompt, maximum, lines_ / 2 - 3, column, true);
}

std::u16string Auth_Proc::Ask_Masked(std::u16string_view title, std::u16string_view prompt, int maximum,
                                     int column) {
  return Get_Masked_Line(center_.Layer(), title, prompt, maximum, lines_ / 2 - 3, column, false, true);
}

void Auth_Proc::Deny() {
  ansi_console::Clear_Screen();
  center_.Layer().Draw(denial_);
  center_.Layer().Put_Text(denial_, 2, 3, Color_Type::RED, u"Access denied");
  // The pause is taken inside the Authenticate call, so the caller waits through it too.
  std::this_thread::sleep_for(center_.Timing().Denial);
  ansi_console::Clear_Screen();
}

void Auth_Proc::Notice(std::u16string_view text, std::u16string_view reason) {
  const window::Window& layer = center_.Layer();
  // The box is 6 columns wider than the longer text, but at most columns_ - 2 and never under 8. A
  // text of 50 characters on 80 columns gives a width of 56, starting at column 40 - 28 = 12.
  const int width = std::min(static_cast<int>(std::max(text.size(), reason.size())) + 6, std::max(columns_ - 2, 8));
  window::Window_Record box;
  layer.Initialize(box, lines_ / 2 - 3, std::max(1, columns_ / 2 - width / 2), reason.empty() ? 5 : 6, width,
                   Color_Type::CYAN, Color_Type::WHITE);
  ansi_console::Clear_Screen();
  layer.Draw(box);
  layer.Put_Text(box, 2, 3, Color_Type::YELLOW, text);
  if (!reason.empty()) layer.Put_Text(box, 3, 3, Color_Type::YELLOW, reason);
  std::this_thread::sleep_for(center_.Timing().Notice);
  ansi_console::Clear_Screen();
}

void Auth_Proc::Run() {
  for (;;) {
    Auth_Record auth;
    std::optional<std::string> latin1_digest;
    try {
      // When LOGNAME is set the name is not asked for, so each new attempt takes the same name and
      // asks for the password only.
      std::string logname = Environment("LOGNAME");
      if (logname.empty()) {
        const int limit = static_cast<int>(users_file::Logname_Limit);
        logname = text::Narrow(Ask(u"Authentification", u"Logname : ", limit, columns_ / 2 - 19));
      }
      const std::u16string password = Ask_Masked(u"Authentification", u"Password : ", 25, columns_ / 2 - 20);
      auth.Logname = strings::New_Text(logname);
      auth.Digest = users_file::Digest(password);
      latin1_digest = users_file::Latin1_Digest(password);
    } catch (const Escape_Pressed&) {
      Deny();
      continue;
    } catch (const errors::End_Error&) {
      throw;  // the input is gone: no attempt can succeed
    } catch (const errors::Io_Error&) {
      throw;  // so is the terminal
    } catch (const std::exception&) {
      // Other failures while reading or digesting count as a refused attempt. Handlers are tried
      // in order, so the two that rethrow must stay above this one, or a closed input could be
      // asked again without end.
      Deny();
      continue;
    }
    center_.Set_Auth(auth);
    ansi_console::Clear_Screen();

    const std::optional<std::filesystem::path> home_path = operat::Home_Directory();
    const std::string home = home_path ? home_path->string() : std::string();
    center_.Set_Home(home);
    const std::filesystem::path path = users_file::Users_Path(home);
    std::error_code ignored;
    // Anything at the name counts: a file that cannot be read is said so,
    // never taken for an absent one and replaced.
    const bool file_exists = std::filesystem::exists(path, ignored);
    users_file::Users_Read read;
    if (file_exists) read = users_file::Read_Users(path);
    // The flag outlives the attempt, so the notice is shown once in a run and not at each retry.
    // An empty Error means that the file was read but found incomplete.
    if (!read.Whole && !truncation_noted_) {
      truncation_noted_ = true;
      if (read.Error.empty())
        Notice(u"users.txt is damaged: its complete records are used");
      else
        Notice(u"users.txt could not be read:", console::Outside_Reading(read.Error));
    }
    std::vector<player::User_Access> users = read.Users;
    // The file's records must come first: an index below read.Users.size() then names the same
    // record in both lists, which Renew_Digest depends on. With 3 records in the file and 1
    // registered since, index 3 is the registered one.
    users.insert(users.end(), registered_.begin(), registered_.end());
    center_.Set_Users(users);

    bool name_known = false;
    for (std::size_t index = 0; index < users.size(); ++index) {
      const player::User_Access& user = users[index];
      if (!user->Logname || *user->Logname != *auth.Logname) continue;
      // Set before the digest is looked at, so a record with a missing or odd-sized digest still
      // reserves its name. The loop goes on after a mismatch, because a later record may bear the
      // same name.
      name_known = true;
      if (!user->Password_Digest || user->Password_Digest->size() != 40) continue;
      const bool matches = *user->Password_Digest == auth.Digest;
      // A record written when passwords were digested a byte a character.
      const bool old_form = !matches && latin1_digest && *user->Password_Digest == *latin1_digest;
      if (matches || old_form) {
        if (old_form) Renew_Digest(path, read, index, auth.Digest);
        const std::string outfile = home + "/" + ".shell_outfile.txt";
        center_.Set_Logged_In(user, &outfile);
        return;
      }
    }
    // A known name with a wrong password is refused, never registered again.
    if (name_known) {
      Deny();
      continue;
    }
    if (Register(auth, read, file_exists)) return;
  }
}

void Auth_Proc::Renew_Digest(const std::filesystem::path& path, const users_file::Users_Read& file, std::size_t index,
                             const std::string& digest) {
  // Only a record of the file: one registered since is already new.
  if (index >= file.Users.size()) return;
  // The records are held by pointer, so the change also reaches the list already given to the
  // center. It is made before the file is touched and stands for this login even if the rewrite
  // fails.
  file.Users[index]->Password_Digest = strings::New_Text(digest);
  file.Users[index]->Identity.Password_Digest = file.Users[index]->Password_Digest;
  try {
    users_file::Replace_Digest(path, file, index, digest);
  } catch (const errors::Io_Error&) {
    // The old digest still logs in; the next login tries the rewrite again.
  }
}

bool Auth_Proc::Register(const Auth_Record& auth, const users_file::Users_Read& file, bool file_exists) {
  const window::Window& layer = center_.Layer();
  auto user = std::make_shared<player::User_Record>(Player_Kind_Type::HUMAN_PLAYER, 4);
  try {
    ansi_console::Clear_Screen();
    const std::u16string check = Ask_Masked(u"Verify password", u"Password : ", 25, columns_ / 2 - 20);
    // The first password was kept only as a digest, so the second typing is compared through its
    // own.
    if (users_file::Digest(check) != auth.Digest) {
      Deny();
      return false;
    }
    user->Logname = auth.Logname;
    user->Password_Digest = strings::New_Text(auth.Digest);
    std::u16string full_name, address, city_code, city, email;
    // A refusal at the verification starts again from the full name. The answers stay in local
    // strings until they are accepted, and Esc leaves nothing behind, since the user joins the
    // lists only after this block.
    for (;;) {
      const auto ask = [&](std::u16string_view prompt, int maximum, int column) {
        ansi_console::Clear_Screen();
        return Ask(u"Identification", prompt, maximum, column);
      };
      full_name = ask(u"Full name : ", 25, columns_ / 2 - 19);
      address = ask(u"Address : ", 48, columns_ / 2 - 30);
      city_code = ask(u"City code : ", 10, columns_ / 2 - 11);
      city = ask(u"City : ", 25, columns_ / 2 - 16);
      email = ask(u"Email address : ", 49, columns_ / 2 - 37);
      ansi_console::Clear_Screen();
      layer.Draw(info_);
      layer.Put_Text(info_, 1, info_.Window.Width / 2 - 5, Color_Type::MAGENTA, u"Informations");
      layer.Put_Text(info_, 2, 2, Color_Type::WHITE, u"Logname     : " + text::Widen(*auth.Logname));
      layer.Put_Text(info_, 3, 2, Color_Type::WHITE, u"Full name   : " + full_name);
      layer.Put_Text(info_, 4, 2, Color_Type::WHITE, u"Address     : " + address);
      layer.Put_Text(info_, 5, 2, Color_Type::WHITE, u"Code & City : " + city + u" " + city_code);
      layer.Put_Text(info_, 6, 2, Color_Type::WHITE, u"Email       : " + email);
      const std::u16string answer =
          Ask(u"Verification", u"This informations are correct (y/o or n) : ", 3, columns_ / 2 - 25);
      if (Is_Yes(answer)) break;
    }
    user->Identity.Logname = user->Logname;
    user->Identity.Password_Digest = user->Password_Digest;
    user->Identity.Full_Name = strings::New_Wide_Text(full_name);
    user->Identity.Address = strings::New_Wide_Text(address);
    user->Identity.City_Code = strings::New_Wide_Text(city_code);
    user->Identity.City = strings::New_Wide_Text(city);
    user->Identity.Email_Address = strings::New_Wide_Text(email);
  } catch (const Escape_Pressed&) {
    ansi_console::Clear_Screen();
    return false;
  }
  // From here the registration stands: the user is remembered for later attempts, listed and
  // logged in before the question about saving. Esc, a no or a failed write below therefore costs
  // only the saving, and the method still returns true.
  registered_.push_back(user);
  std::vector<player::User_Access> users = center_.Users();
  users.push_back(user);
  center_.Set_Users(users);
  // The null pointer leaves the center's shell outfile as it was; only a login with an existing
  // record sets it.
  center_.Set_Logged_In(user, nullptr);

  std::u16string answer;
  try {
    answer = Ask(u"Restering", u"Do you want registerring this informations (y/o or n) : ", 3, columns_ / 2 - 25);
  } catch (const Escape_Pressed&) {
    ansi_console::Clear_Screen();
    return true;
  }
  ansi_console::Clear_Screen();
  if (!Is_Yes(answer)) return true;
  // A file read only in part is never rewritten: its lost tail may still
  // matter to the person who can repair it.
  if (file_exists && !file.Whole) {
    if (file.Error.empty())
      Notice(u"users.txt is damaged: not saved");
    else
      Notice(u"users.txt could not be read: not saved", console::Outside_Reading(file.Error));
    return true;
  }
  try {
    // The file as Run read it is passed along with this one user; others registered in this run
    // and not saved are not added.
    users_file::Write_Users(users_file::Users_Path(center_.Home()), file, {user});
  } catch (const errors::Io_Error& error) {
    Notice(u"users.txt could not be written: not saved", console::Outside_Reading(error.what()));
  }
  return true;
}

}  // namespace vx::center
