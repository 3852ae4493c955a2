#include "system/outils.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::outils {
namespace {

constexpr std::size_t Entry_Name_Max = 2048;
// Directory levels one walk reads at most, one per component of its pattern.
constexpr int Walk_Depth_Max = 64;

using Action = std::function<void(const std::string&)>;

bool Holds_Nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The system matcher reads an unclosed set as plain characters; a user who
// typed one meant a set, so it is refused instead.
void Check_Pattern(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == '[') {
      std::size_t j = i + 1;
      if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) ++j;
      if (j < pattern.size() && pattern[j] == ']') ++j;  // a leading ] belongs to the set
      while (j < pattern.size() && pattern[j] != ']') ++j;
      if (j >= pattern.size()) throw Pattern_Error("ill-formed pattern: unmatched [ in " + std::string(pattern));
      i = j;
    }
  }
}

// A text holding a NUL byte names no file, so it matches nothing.
bool Glob_Matches(const std::string& pattern, const std::string& name) {
  if (Holds_Nul(pattern) || Holds_Nul(name)) return false;
  return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// What one walk has seen: a link back into a directory already read is not
// followed again, and the levels are bounded, so link loops end the walk.
struct Walk_State {
  std::set<std::pair<dev_t, ino_t>> visited;
  int depth = 0;
  // The directory relative names are read in (the process's own when empty);
  // the names reached stay as the walk spells them.
  std::string base;
  std::string On_Disk(const std::string& path) const {
    if (base.empty() || path.empty() || path.front() == '/') return path;
    return base + "/" + path;
  }
};

class Directory {
 public:
  explicit Directory(const std::string& path) : handle_(::opendir(path.c_str())) {
    if (handle_ == nullptr)
      throw errors::Io_Error(errors::System_Message("cannot read the directory " + path, errno), errno);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory() { ::closedir(handle_); }
  DIR* Handle() const { return handle_; }

 private:
  DIR* handle_;
};

void Walk_Level(const std::string& current, std::string_view rest, const Action& action, Walk_State& state);

// A symbolic link to a directory this walk has already read.
bool Loops_Back(const std::string& reached, const Walk_State& state) {
  const std::string path = state.On_Disk(reached);
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return false;
  return state.visited.contains({target.st_dev, target.st_ino});
}

void Read_Level(const std::string& dir, std::string_view component, std::string_view suffix,
                const Action& action, Walk_State& state) {
  // Two separators in a row name the same directory, as for the system.
  if (component.empty() && !suffix.empty()) {
    Walk_Level(dir, suffix, action, state);
    return;
  }
  const std::string pattern(component);
  Check_Pattern(pattern);
  struct stat status {};
  if (::stat(state.On_Disk(dir + "/").c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  if (state.depth >= Walk_Depth_Max) return;
  state.visited.insert({status.st_dev, status.st_ino});
  Directory directory(state.On_Disk(dir + "/"));
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory.Handle());
    if (entry == nullptr) {
      if (errno != 0) throw errors::Io_Error(errors::System_Message("cannot read the directory " + dir, errno), errno);
      return;
    }
    const std::string name(entry->d_name);
    if (name.size() > Entry_Name_Max) throw errors::Range_Error("directory entry name too long in " + dir);
    if (name == "." && pattern != ".") continue;
    if (name == ".." && pattern != "..") continue;
    if (!pattern.empty() && !Glob_Matches(pattern, name)) continue;
    const std::string reached = dir.empty() ? "/" + name : dir + "/" + name;
    if (suffix.empty()) {
      action(reached);
    } else if (!Loops_Back(reached, state)) {
      ++state.depth;
      Walk_Level(reached, suffix, action, state);
      --state.depth;
    }
  }
}

// Reads one component of Rest in the directory it names, relative to Current.
void Walk_Level(const std::string& current, std::string_view rest, const Action& action, Walk_State& state) {
  auto split = [&](std::size_t start, const std::string& dir) {
    const std::size_t d = rest.find('/', start);
    if (d == std::string_view::npos) Read_Level(dir, rest.substr(start), {}, action, state);
    else Read_Level(dir, rest.substr(start, d - start), rest.substr(d), action, state);
  };
  if (rest.size() > 2 && rest.starts_with("./")) split(2, current + ".");
  else if (rest.size() > 3 && rest.starts_with("../")) split(3, current + "..");
  else if (rest.starts_with("/")) split(1, current);
  else split(0, current + ".");
}

void Walk(std::string_view path, const Action& action, const std::string& base = {}) {
  if (path.empty() || Holds_Nul(path) || Holds_Nul(base)) return;
  Walk_State state;
  state.base = base;
  Walk_Level("", path, action, state);
}

bool Is_Name_Start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool Is_Name_Char(char c) { return Is_Name_Start(c) || (c >= '0' && c <= '9'); }

// Characters that stand for themselves in a shell word and between double quotes.
bool Is_Literal_In_Shell(char c) {
  static constexpr std::string_view Punctuation = "_./+,:@%=- ";
  return Is_Name_Char(c) || static_cast<unsigned char>(c) >= 0x80 || Punctuation.find(c) != std::string_view::npos;
}

// "*" & Text & Tail.
std::string Starred(std::string_view text, std::string_view tail = {}) {
  std::string filter = "*";
  filter += text;
  filter += tail;
  return filter;
}

std::string Single_Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  quoted += '\'';
  return quoted;
}

// One word as the shell must read it literally: bare when it can, quoted otherwise.
std::string Literal_Word(std::string_view word) {
  if (std::all_of(word.begin(), word.end(), [](char c) { return c != ' ' && Is_Literal_In_Shell(c); }))
    return std::string(word);
  return Single_Quoted(word);
}

bool Is_Field_Separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A variable's value as the shell would see an unquoted expansion of it:
// split into words at blanks, each word literal, so the value brings words
// but never syntax.
void Append_Value_Words(std::string& expanded, std::string_view value) {
  std::size_t i = 0;
  bool separated = false;
  while (i < value.size()) {
    if (Is_Field_Separator(value[i])) {
      separated = true;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < value.size() && !Is_Field_Separator(value[end])) ++end;
    if (separated && !expanded.empty() && expanded.back() != ' ') expanded += ' ';
    expanded += Literal_Word(value.substr(i, end - i));
    separated = false;
    i = end;
  }
  if (separated && !expanded.empty() && expanded.back() != ' ') expanded += ' ';
}

// $NAME and ${NAME} in Text, each value passed to Append(expanded, value).
template <typename Append>
std::string Expand_Variables_With(std::string_view text, Append append) {
  std::string expanded;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '$' || i + 1 >= text.size()) {
      expanded += text[i++];
      continue;
    }
    std::size_t name_first = i + 1;
    std::size_t name_last = name_first;
    std::size_t next = 0;
    if (text[name_first] == '{') {
      ++name_first;
      name_last = name_first;
      while (name_last < text.size() && Is_Name_Char(text[name_last])) ++name_last;
      if (name_last >= text.size() || text[name_last] != '}' || name_last == name_first ||
          !Is_Name_Start(text[name_first])) {
        expanded += text[i++];
        continue;
      }
      next = name_last + 1;
    } else {
      if (!Is_Name_Start(text[name_first])) {
        expanded += text[i++];
        continue;
      }
      while (name_last < text.size() && Is_Name_Char(text[name_last])) ++name_last;
      next = name_last;
    }
    const std::string name(text.substr(name_first, name_last - name_first));
    if (const char* value = std::getenv(name.c_str())) append(expanded, std::string_view(value));
    i = next;
  }
  return expanded;
}

}  // namespace

std::vector<std::string> Command_Line_Arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    words.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::string Command_Line_Image() { return Command_Line_Image(Command_Line_Arguments()); }

std::string Command_Line_Image(const std::vector<std::string>& arguments) {
  std::string image;
  for (const std::string& argument : arguments) {
    image += ' ';
    image += argument;
  }
  if (!image.empty()) image.erase(0, 1);
  return image;
}

std::string Integer_Image(std::int64_t n) { return std::string(text::Trim_Blanks(text::Integer_Image(n))); }

void List_Matching(std::string_view path, std::string_view pattern, result::Spawn_Result_Record& result) {
  const std::string filter(pattern);
  Check_Pattern(filter);
  if (!result.Lines) result.Lines = std::make_shared<result::Unbounded_Array>();
  Walk(path, [&](const std::string& name) {
    if (Glob_Matches(filter, name)) result.Lines->Append(text::Widen(name));
  });
}

std::u16string Shorten(std::u16string_view text, std::int32_t width) {
  const std::int64_t half = width / 2 - 8;
  if (half < 0) throw errors::Range_Error("width too small to shorten a text");
  const auto length = static_cast<std::int64_t>(text.size());
  const std::int64_t head = std::min(length, half);
  const std::int64_t skip = std::min(head + 1, half);
  if (length < static_cast<std::int64_t>(width) - 5) return std::u16string(text);
  std::u16string_view tail = skip + 4 < length ? text.substr(static_cast<std::size_t>(skip + 4)) : std::u16string_view{};
  // The tail is cut so that head, "..." and tail fit in Width together.
  const auto room = static_cast<std::size_t>(std::min<std::int64_t>(width - 5, width - head - 3));
  if (tail.size() > room) tail = tail.substr(tail.size() - room);
  while (!tail.empty() && tail.front() == u' ') tail.remove_prefix(1);
  std::u16string shortened(text.substr(0, static_cast<std::size_t>(head)));
  shortened += u"...";
  shortened += tail;
  return shortened;
}

std::string Strip_Dot_Slash(std::string_view s) {
  if (s.size() > 2 && s.starts_with("./")) return std::string(s.substr(2));
  return std::string(s);
}

std::string Expand_Variables(std::string_view text) {
  return Expand_Variables_With(text, [](std::string& expanded, std::string_view value) { expanded += value; });
}

std::string Expand_Variables_As_Words(std::string_view text) {
  return Expand_Variables_With(text, Append_Value_Words);
}

std::string Quote_Path(std::string_view name) {
  if (name.empty()) return {};
  std::string quoted;
  bool open = false;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '/') {
      const std::size_t next_slash = name.find('/', i + 1);
      const std::size_t next_blank = name.find(' ', i + 1);
      const bool blank_in_component =
          next_blank != std::string_view::npos && (next_slash == std::string_view::npos || next_blank < next_slash);
      quoted += '/';
      if (blank_in_component && !open) {
        quoted += '"';
        open = true;
      }
    } else {
      quoted += name[i];
    }
  }
  quoted += name.back();
  if (open) quoted += '"';
  return quoted;
}

std::string Shell_Word(std::string_view name) {
  if (!std::all_of(name.begin(), name.end(), Is_Literal_In_Shell)) return Single_Quoted(Strip_Dot_Slash(name));
  if (name.find(' ') != std::string_view::npos) return Strip_Dot_Slash(Quote_Path(name));
  return Strip_Dot_Slash(name);
}

std::string Expand_Word(std::string_view path, std::string_view word, const std::string& base) {
  std::string accumulator;
  const std::string expanded = Expand_Variables(word);
  if (!expanded.empty()) {
    const std::string filter = Starred(word);
    Check_Pattern(filter);
    Walk(
        path,
        [&](const std::string& name) {
          if (!Glob_Matches(filter, name)) return;
          if (!accumulator.empty()) accumulator += ' ';
          accumulator += Shell_Word(name);
        },
        base);
  }
  return accumulator.empty() ? Expand_Variables_As_Words(word) : accumulator;
}

std::string Expand_Words(std::string_view line, std::string acc, const std::string& base) {
  if (line.empty()) throw errors::Range_Error("nothing to expand");
  // The first character never separates, so a run of blanks leaves words
  // that begin with a blank and the run survives.
  for (;;) {
    const std::size_t blank = line.size() >= 2 ? line.find(' ', 1) : std::string_view::npos;
    const std::string_view word = blank == std::string_view::npos ? line : line.substr(0, blank);
    acc += ' ';
    acc += Expand_Word(Expand_Variables(word), word, base);
    if (blank == std::string_view::npos) return acc;
    line = line.substr(blank + 1);
    if (line.empty()) throw errors::Range_Error("nothing to expand");
  }
}

std::string Expand_Line(std::string_view line, const std::string& base) {
  return std::string(text::Trim_Blanks(Expand_Words(text::Trim_Blanks(line), {}, base)));
}

std::string Unquote(std::string_view s) {
  std::string kept;
  std::copy_if(s.begin(), s.end(), std::back_inserter(kept), [](char c) { return c != '"'; });
  return kept.empty() ? std::string(s) : kept;
}

Entries_Result List_Entries(std::string_view arg, std::optional<std::u16string> line, const std::string& base) {
  const std::string_view trimmed = text::Trim_Blanks(arg);
  if (trimmed.empty()) throw errors::Range_Error("nothing to complete");
  const auto lead = static_cast<std::size_t>(trimmed.data() - arg.data());
  const std::size_t last_blank = trimmed.rfind(' ');
  // Length of Arg up to and including its last blank; 0 when there is none.
  const std::size_t kept = last_blank == std::string_view::npos ? 0 : lead + last_blank + 1;
  const std::string_view word = last_blank == std::string_view::npos ? trimmed : trimmed.substr(last_blank + 1);

  auto listing = std::make_shared<result::Spawn_Result_Record>();
  listing->Lines = std::make_shared<result::Unbounded_Array>(1);
  // The walk path runs up to the word's last "/" (the current directory
  // without one); the filter is "*" & the rest & "*", which is "**" (any
  // name) for a word that ends with "/".
  std::string path;
  std::string_view rest = word;
  const std::size_t slash = word.rfind('/');
  if (slash == std::string_view::npos) {
    path = base.empty() ? std::filesystem::current_path().string() : base;
    if (!path.ends_with('/')) path += '/';
  } else {
    path = word.substr(0, slash + 1);
    rest = word.substr(slash + 1);
  }
  const std::string filter = Starred(rest, "*");
  Check_Pattern(filter);
  std::string match;
  Walk(
      path, [&](const std::string& name) {
        if (!Glob_Matches(filter, name)) return;
        listing->Lines->Append(text::Widen(name));
        match = name;
      },
      base);
  // The line runs through sh: the name goes in as one literal word, whatever it holds.
  if (listing->Lines->Length() == 2) line = text::Widen(arg.substr(0, kept)) + text::Widen(Literal_Word(match));
  return {std::move(line), std::move(listing)};
}

}  // namespace vx::outils
