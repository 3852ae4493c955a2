/*
 * Turns a typed shell line into either a built-in's effect or a run under sh. Parse_Shell_Command
 * picks the built-in from the first word, and Run_Shared_Built_In carries it out with the
 * directory, home, aliases and logout it gets through Shell_Hooks; Expand_Alias and Run_Shell_Line
 * serve other lines. Output grows by replacing the caller's array handle with a longer copy, so an
 * array already handed out stays as it was. Fill_From_Center has to run before the hooks are used
 * if they are to reach the center; hooks still empty fall back to system directories, no aliases
 * or no action.
 */
#include "modes/shell/builtins.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "center/center.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/player.hpp"
#include "core/strings.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"

namespace vx::center {

namespace fs = std::filesystem;
using result::Unbounded_Array_Access;

namespace {

// The order must follow Shell_Command_Type: Image indexes this table by the enum's value and
// Command_Named casts an index back to the enum. A command added to one has to be added at the
// same place in the other.
constexpr std::array<std::string_view, 8> Command_Images = {"NULL_CMD", "CLEAR", "CD",    "PWD",
                                                            "LOGOUT",   "HELP",  "ALIAS", "UNALIAS"};

// Characters beyond Latin-1 count as blanks in a command word.
std::string Word_Image(std::u16string_view word) {
  // One byte per character keeps the lookup simple. A wide blank typed after "cd" becomes a plain
  // one and is trimmed, so the word still matches, while a wide character inside a word leaves a
  // gap that matches no command.
  std::string narrow;
  narrow.reserve(word.size());
  for (char16_t c : word) narrow += c > 0xFF ? ' ' : static_cast<char>(c);
  return std::string(text::Trim_Blanks(narrow));
}

// The built-in named by Word, case and surrounding blanks aside.
Shell_Command_Type Command_Named(std::u16string_view word) {
  const std::string image = text::To_Upper(Word_Image(word));
  for (std::size_t i = 1; i < Command_Images.size(); ++i)
    if (image == Command_Images[i]) return static_cast<Shell_Command_Type>(i);
  return Shell_Command_Type::NULL_CMD;
}

// The handle is repointed at a new array on each call, so whoever holds the former array keeps the
// lines it had.
void Add(Unbounded_Array_Access& lines, std::u16string_view line) { lines = Append_Unbounded_Line(lines, line); }

// "unalias" and "alias" share their error words, as "cd" has its own.
void Add_Error(Unbounded_Array_Access& lines, std::u16string_view head, std::u16string_view detail) {
  Add(lines, head);
  Add(lines, detail);
}

// stat follows links, so a link to a directory counts as one. On a directory, X_OK asks for the
// search permission, which is what entering it takes; read permission is not required.
bool Is_Enterable_Directory(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A path from the typed wide text: its UTF-8 bytes are the file system's name.
fs::path Typed_Path(std::u16string_view typed) { return fs::path(text::To_Utf8(typed)); }

}  // namespace

std::string_view Image(Shell_Command_Type command) {
  // A value outside the enum, possible through a cast, reads as NULL_CMD instead of indexing past
  // the table.
  const auto index = static_cast<std::size_t>(command);
  return index < Command_Images.size() ? Command_Images[index] : std::string_view("NULL_CMD");
}

Shell_Command_Type Parse_Shell_Command(std::u16string_view line) noexcept {
  try {
    // With a leading blank the position is 0, so the word is empty and the line is NULL_CMD; "cd
    // docs" gives position 2 and the word "cd".
    const std::size_t blank = line.find(u' ');
    const std::u16string_view word = blank == std::u16string_view::npos ? text::Trim_Blanks(line) : line.substr(0, blank);
    if (word.empty()) return Shell_Command_Type::NULL_CMD;
    return Command_Named(word);
  } catch (...) {
    // The lookup builds strings, which can throw when memory runs out; an exception leaving a
    // noexcept function would end the program.
    return Shell_Command_Type::NULL_CMD;
  }
}

Unbounded_Array_Access Append_Unbounded_Line(const Unbounded_Array_Access& lines, std::u16string_view line) {
  // All the old lines are copied for each one added, so the cost grows with the length of the
  // output.
  auto longer = std::make_shared<result::Unbounded_Array>();
  if (lines)
    for (const std::u16string& old : *lines) longer->Append(old);
  longer->Append(std::u16string(line));
  return longer;
}

std::vector<std::u16string> Split_Shell_Words(std::u16string_view line) {
  std::vector<std::u16string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && line[i] == u' ') ++i;
    if (i >= n) break;
    std::u16string word;
    bool quoted = false;
    while (i < n && (quoted || line[i] != u' ')) {
      // A quote only switches the mode and does not end the word: a"b c"d is the single word ab
      // cd. A bare pair of quotes yields an empty word, which the built-ins test for separately
      // from a missing argument.
      if (line[i] == u'"') quoted = !quoted;
      else word += line[i];
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

void Cd_Command(std::u16string_view line, const fs::path& home, fs::path& directory, Unbounded_Array_Access& lines) {
  const std::vector<std::u16string> words = Split_Shell_Words(line);
  if (words.size() > 2) {
    Add(lines, Cd_Error);
    Add(lines, Too_Many_Arguments);
    Add(lines, Try_Help_Cd);
    return;
  }
  fs::path target = home;
  if (words.size() == 2) {
    if (words[1].empty()) {
      Add_Error(lines, Cd_Error, Operation_Failed);
      return;
    }
    target = Typed_Path(words[1]);
  }
  // Catches an empty home. Joined to the current directory it would resolve to that same
  // directory, and cd would seem to succeed without moving.
  if (target.empty()) {
    Add_Error(lines, Cd_Error, Operation_Failed);
    return;
  }
  // Relative names start from the directory the caller holds, since the process's own directory
  // does not follow cd.
  if (target.is_relative()) target = directory / target;
  std::error_code error;
  // canonical needs the place to exist and resolves links and ".." on the way. The error_code form
  // reports a failure here instead of throwing.
  const fs::path reached = fs::canonical(target, error);
  if (error || !Is_Enterable_Directory(reached)) {
    Add_Error(lines, Cd_Error, Operation_Failed);
    return;
  }
  // The one assignment to the caller's directory comes after every check, so each error path above
  // leaves it untouched.
  directory = reached;
}

std::u16string Pwd_Line(const fs::path& directory) {
  std::string name = directory.string();
  // The root already ends with a slash and stays "/" rather than becoming "//".
  if (!name.ends_with('/')) name += '/';
  return Path_Text(name);
}

bool Is_Control_Key(char16_t c) { return c <= 31 || (c >= 127 && c <= 159); }

std::u16string Walk_Name_Text(std::u16string_view widened) {
  std::string bytes;
  bytes.reserve(widened.size());
  for (char16_t c : widened) {
    // A widened byte never exceeds 0xFF, so a larger character shows the text is already wide and
    // it goes back unchanged. Otherwise the bytes are rebuilt and decoded: U+00C3 U+00A9 becomes
    // the single character U+00E9.
    if (c > 0xFF) return std::u16string(widened);
    bytes += static_cast<char>(c);
  }
  try {
    return text::From_Utf8(bytes);
  } catch (const errors::Data_Error&) {
    return std::u16string(widened);
  }
}

std::u16string Path_Text(const fs::path& path) {
  try {
    return text::From_Utf8(path.string());
  } catch (const errors::Data_Error&) {
    return text::Widen(path.string());
  }
}

void Help_Command(std::u16string_view line, Unbounded_Array_Access& lines) {
  const std::vector<std::u16string> words = Split_Shell_Words(line);
  const Shell_Command_Type topic = words.size() >= 2 ? Command_Named(words[1]) : Shell_Command_Type::NULL_CMD;
  switch (topic) {
    case Shell_Command_Type::CLEAR:
      Add(lines, u"Command help : clear");
      Add(lines, u"                -- Erase the shell file named \".shell_file.txt\" --");
      return;
    case Shell_Command_Type::CD:
      Add(lines, u"Command help : cd");
      Add(lines, u"                --  Change current working directory --");
      Add(lines, u"                --  Ex : cd Documents [ Enter ]      --");
      Add(lines, u"                --  Ex : cd [ Enter ]      --");
      return;
    case Shell_Command_Type::PWD:
      Add(lines, u"Command help : pwd");
      Add(lines, u"                --  Return the current working directory --");
      return;
    case Shell_Command_Type::LOGOUT:
      Add(lines, u"Command help : logout");
      Add(lines, u"                --  Quit the program --");
      return;
    case Shell_Command_Type::HELP:
      return;
    case Shell_Command_Type::ALIAS:
      Add(lines, u"Command help : alias");
      Add(lines, u"                -- Create an alias to any command --");
      Add(lines, u"                -- Ex : alias name=value          --");
      return;
    case Shell_Command_Type::UNALIAS:
      Add(lines, u"Command help : unalias");
      Add(lines, u"                -- Delete an alias  --");
      Add(lines, u"                -- Ex : unalias name              --");
      return;
    case Shell_Command_Type::NULL_CMD:
      break;
  }
  Add(lines, u"Command help : help");
  Add(lines, u"                -- help ? print command help for ? --");
}

std::string Alias_Value(const attrib::Attribut_Record& alias) {
  // Alias_Command stores the typed value here in UTF-8, so it is preferred over the image, which
  // is read as Latin-1. A value without either gives an empty string.
  if (alias.Spare_Text) return *alias.Spare_Text;
  try {
    return text::Latin1_To_Utf8(alias.Value_Image());
  } catch (const std::exception&) {
    return {};
  }
}

void Alias_Command(std::u16string_view line, attrib::Attribut_Set* aliases, Unbounded_Array_Access& lines) {
  const std::vector<std::u16string> words = Split_Shell_Words(line);
  if (words.size() == 1) {
    if (aliases == nullptr) return;
    // Items is filled from index 1 to Last without gaps, and N is the highest index that may be
    // filled.
    for (int i = 1; i <= aliases->Last; ++i) {
      const attrib::Attribut_Record& alias = aliases->Items[i];
      std::u16string shown = alias.Name ? text::Widen(*alias.Name) : std::u16string();
      shown += u'=';
      try {
        shown += text::Widen(alias.Value_Image());
      } catch (const std::exception&) {
        // A value that has no image lists as its name alone.
      }
      Add(lines, shown);
    }
    return;
  }
  if (words.size() > 2) {
    Add_Error(lines, Alias_Error, Too_Many_Arguments);
    return;
  }
  // The name runs from the last blank before the first "=" to it, the value
  // from it to the end of the line, quotes and all.
  const std::size_t equal = line.find(u'=');
  // Trailing blanks are left out of the value, while blanks inside it stay.
  const std::size_t last = line.find_last_not_of(u' ');
  if (aliases == nullptr || words[1].empty() || equal == std::u16string_view::npos || aliases->Last >= aliases->N) {
    Add_Error(lines, Alias_Error, Operation_Failed);
    return;
  }
  // For alias ll="ls -l" the "=" is at 8 and the blank before it at 5, so the name is the 2
  // characters from 6. The last character is at 15, so the value is the 7 characters from 9, both
  // quotes included.
  const std::size_t blank = line.substr(0, equal).rfind(u' ');
  const std::size_t name_start = blank == std::u16string_view::npos ? 0 : blank + 1;
  const std::u16string_view name = line.substr(name_start, equal - name_start);
  const std::u16string_view value = last > equal ? line.substr(equal + 1, last - equal) : std::u16string_view();
  // A quoted stretch before the "=" would leave a piece of it as the name: alias "my ls"=x yields
  // ls" here, which is refused.
  if (name.empty() || name.find(u'"') != std::u16string_view::npos) {
    Add_Error(lines, Alias_Error, Operation_Failed);
    return;
  }
  try {
    // The record is complete before the set is touched, and Last moves only once the slot is
    // filled, so a conversion that throws adds no alias.
    attrib::Attribut_Record alias = attrib::To_Attribut(text::Narrow(name), text::Narrow(value));
    alias.Spare_Text = strings::New_Text(text::To_Utf8(value));
    aliases->Items[aliases->Last + 1] = std::move(alias);
    ++aliases->Last;
  } catch (const std::exception&) {
    Add_Error(lines, Alias_Error, Operation_Failed);
  }
}

void Unalias_Command(std::u16string_view line, attrib::Attribut_Set* aliases, Unbounded_Array_Access& lines) {
  const std::vector<std::u16string> words = Split_Shell_Words(line);
  if (words.size() == 1) return;
  if (words.size() > 2) {
    Add_Error(lines, Alias_Error, Too_Many_Arguments);
    return;
  }
  if (aliases == nullptr || words[1].empty()) {
    Add_Error(lines, Alias_Error, Operation_Failed);
    return;
  }
  const std::string name = text::Narrow(words[1]);
  for (int i = 1; i <= aliases->Last; ++i) {
    if (!aliases->Items[i].Name || *aliases->Items[i].Name != name) continue;
    // Later aliases move down one place, which keeps their order and leaves no gap. The freed last
    // slot is then emptied, so it holds no second copy of an alias, and this has to happen before
    // Last drops.
    for (int j = i; j < aliases->Last; ++j) aliases->Items[j] = aliases->Items[j + 1];
    aliases->Items[aliases->Last] = attrib::Attribut_Record{};
    --aliases->Last;
    return;
  }
}

std::optional<std::u16string> Expand_Alias(std::u16string_view line, const attrib::Attribut_Set* aliases) {
  if (aliases == nullptr) return std::nullopt;
  const std::size_t last = line.find_last_not_of(u' ');
  if (last == std::u16string_view::npos) return std::nullopt;
  const std::size_t blank = line.find(u' ');
  // A blank before the last visible character means arguments follow: true for "ll -a", false for
  // "ll" with only trailing blanks. A leading blank makes the first word empty, and no alias
  // applies.
  const bool several = blank != std::u16string_view::npos && blank < last;
  const std::u16string_view first = several ? line.substr(0, blank) : line.substr(0, last + 1);
  if (first.empty()) return std::nullopt;
  const std::string name = text::Narrow(first);
  // A first word beyond Latin-1 narrows to another text: it names no alias.
  if (text::Widen(name) != first) return std::nullopt;
  for (int i = 1; i <= aliases->Last; ++i) {
    const attrib::Attribut_Record& alias = aliases->Items[i];
    if (!alias.Name || *alias.Name != name) continue;
    std::u16string value;
    try {
      value = text::From_Utf8(Alias_Value(alias));
    } catch (const std::exception&) {
      value = text::Widen(Alias_Value(alias));
    }
    // The size test keeps a value that is one lone quote from being cut. With the value "ls -l" in
    // quotes, the line ll /tmp becomes ls -l /tmp. The result is not looked up again, so an alias
    // naming itself cannot loop here.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    if (several) {
      value += u' ';
      value += line.substr(blank + 1);
    }
    return value;
  }
  return std::nullopt;
}

bool Delete_Log(const fs::path& log) {
  struct stat status {};
  // lstat looks at the name itself, so a symbolic link is not a regular file and is left in place,
  // whatever it points to.
  if (::lstat(log.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return ::unlink(log.c_str()) == 0;
}

result::Spawn_Result_Record Run_Shell_Line(std::u16string_view line, std::string_view log_name,
                                           const fs::path& directory) {
  // An empty directory is passed on as no place at all, not as an empty path.
  const std::optional<fs::path> place = directory.empty() ? std::nullopt : std::optional<fs::path>(directory);
  return operat::Execute_Append_Program("sh", {"-c", text::To_Utf8(line)}, log_name, place);
}

// The hooks made here keep a reference to the center, so it must outlive them and their copies.
// Hooks already set are kept, and Run and Bell are not filled here.
void Fill_From_Center(Center_Record& center, Shell_Hooks& hooks) {
  if (!hooks.Working_Directory) hooks.Working_Directory = [&center] { return center.Working_Directory(); };
  if (!hooks.Set_Working_Directory)
    hooks.Set_Working_Directory = [&center](const std::filesystem::path& directory) {
      center.Set_Working_Directory(directory);
    };
  if (!hooks.Home)
    hooks.Home = [&center] {
      const std::string home = center.Home();
      if (!home.empty()) return std::filesystem::path(home);
      return operat::Home_Directory().value_or(std::filesystem::path("/"));
    };
  if (!hooks.Aliases)
    // The user record stays alive while its aliases are in use.
    hooks.Aliases = [&center, owner = std::make_shared<player::User_Access>()]() -> attrib::Attribut_Set* {
      *owner = center.Current_User();
      // The pointer leads into the record held by owner, which the next call replaces. Callers
      // should ask for the aliases anew for each command instead of keeping the pointer, as the
      // user may have changed.
      return *owner ? &(*owner)->Aliases : nullptr;
    };
  if (!hooks.Logout) hooks.Logout = [&center] { center.Request_Logout(); };
}

std::filesystem::path Working_Directory_Of(const Shell_Hooks& hooks) {
  if (hooks.Working_Directory) {
    std::filesystem::path directory = hooks.Working_Directory();
    if (!directory.empty()) return directory;
  }
  if (!files::Start_Directory().empty()) return files::Start_Directory();
  std::error_code error;
  // If the current directory cannot be read, this form returns an empty path instead of throwing.
  return std::filesystem::current_path(error);
}

std::filesystem::path Home_Of(const Shell_Hooks& hooks) {
  if (hooks.Home) {
    std::filesystem::path home = hooks.Home();
    if (!home.empty()) return home;
  }
  return operat::Home_Directory().value_or(std::filesystem::path("/"));
}

bool Run_Shared_Built_In(Shell_Command_Type kind, std::u16string_view line, const Shell_Hooks& hooks,
                         result::Unbounded_Array_Access& lines) {
  switch (kind) {
    case Shell_Command_Type::CLEAR:
      return false;
    case Shell_Command_Type::CD: {
      std::filesystem::path directory = Working_Directory_Of(hooks);
      Cd_Command(line, Home_Of(hooks), directory, lines);
      // Stored even after a failed cd; Cd_Command then left the directory as it was, so the hook
      // gets the one already in force.
      if (hooks.Set_Working_Directory) hooks.Set_Working_Directory(directory);
      return true;
    }
    case Shell_Command_Type::PWD:
      lines = Append_Unbounded_Line(lines, Pwd_Line(Working_Directory_Of(hooks)));
      return true;
    case Shell_Command_Type::LOGOUT:
      if (hooks.Logout) hooks.Logout();
      return true;
    case Shell_Command_Type::HELP:
      Help_Command(line, lines);
      return true;
    // Without a hook or a user the set is null: listing then adds no lines, and adding an alias
    // answers with the error lines.
    case Shell_Command_Type::ALIAS:
      Alias_Command(line, hooks.Aliases ? hooks.Aliases() : nullptr, lines);
      return true;
    case Shell_Command_Type::UNALIAS:
      Unalias_Command(line, hooks.Aliases ? hooks.Aliases() : nullptr, lines);
      return true;
    case Shell_Command_Type::NULL_CMD:
      // True comes back though nothing ran, so the caller has to pick out NULL_CMD lines itself
      // before calling, to expand them or hand them to sh.
      return true;
  }
  return true;
}

}  // namespace vx::center
