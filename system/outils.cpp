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

namespace {

bool Is_Blank_In_Shell(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Is_Octal(char c) { return c >= '0' && c <= '7'; }

// How Quoted_In writes a byte that is no UTF-8 sequence: $(printf '\ooo').
constexpr std::string_view Printf_Head = "$(printf '\\";
constexpr std::string_view Printf_Tail = "')";
constexpr std::size_t Printf_Length = Printf_Head.size() + 3 + Printf_Tail.size();

std::string Printf_Byte_Form(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  std::string form(Printf_Head);
  form += static_cast<char>('0' + (code >> 6));
  form += static_cast<char>('0' + ((code >> 3) & 7));
  form += static_cast<char>('0' + (code & 7));
  form += Printf_Tail;
  return form;
}

// The byte a $(printf '\ooo') at At stands for; none for anything else, or
// for a NUL, which no name holds.
std::optional<char> Printf_Byte(std::string_view line, std::size_t at) {
  if (line.substr(at, Printf_Head.size()) != Printf_Head || line.size() < at + Printf_Length) return std::nullopt;
  const std::string_view digits = line.substr(at + Printf_Head.size(), 3);
  if (!std::all_of(digits.begin(), digits.end(), Is_Octal)) return std::nullopt;
  if (line.substr(at + Printf_Head.size() + 3, Printf_Tail.size()) != Printf_Tail) return std::nullopt;
  const int code = (digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0');
  if (code == 0 || code > 255) return std::nullopt;
  return static_cast<char>(code);
}

// A "$" at At that the shell expands (a variable, a parameter, a command or
// an arithmetic substitution); a "$" before anything else is itself.
bool Starts_Expansion(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size()) return false;
  static constexpr std::string_view Special = "{(@*#?$!-";
  const char next = line[at + 1];
  return Is_Name_Char(next) || Special.find(next) != std::string_view::npos;
}

std::string_view Quote_Mark(Quote_State state) {
  switch (state) {
    case Quote_State::SINGLE:
      return "'";
    case Quote_State::DOUBLE:
      return "\"";
    case Quote_State::OUTSIDE:
      break;
  }
  return {};
}

// Text that takes a line from quoting From to quoting To.
std::string Requoted(Quote_State from, Quote_State to) {
  if (from == to) return {};
  std::string marks(Quote_Mark(from));
  marks += Quote_Mark(to);
  return marks;
}

// Whole UTF-8 text written to stand literally in quoting State.
std::string Quoted_Text(Quote_State state, std::string_view text) {
  std::string quoted;
  switch (state) {
    case Quote_State::OUTSIDE:
      return Literal_Word(text);
    case Quote_State::SINGLE:
      for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
      }
      return quoted;
    case Quote_State::DOUBLE:
      for (char c : text) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
        quoted += c;
      }
      return quoted;
  }
  return quoted;
}

// Reads a line word by word as the shell does and keeps the last word.
class Word_Reader {
 public:
  explicit Word_Reader(std::string_view line) : line_(line) {}

  Typed_Word Read() {
    while (at_ < line_.size()) {
      switch (state_) {
        case Quote_State::OUTSIDE:
          Outside();
          break;
        case Quote_State::SINGLE:
          if (line_[at_] == '\'') state_ = Quote_State::OUTSIDE;
          else Add(line_[at_], true, at_ + 1);
          ++at_;
          break;
        case Quote_State::DOUBLE:
          Inside_Double();
          break;
      }
    }
    if (in_word_) {
      current_.End_State = state_;
      last_ = current_;
    }
    return last_;
  }

 private:
  void Begin() {
    if (in_word_) return;
    current_ = Typed_Word{};
    current_.Found = true;
    current_.Start = at_;
    current_.Directory_End = at_;
    in_word_ = true;
  }

  // One character of the value, ending at After in the line.
  void Add(char c, bool quoted, std::size_t after) {
    current_.Value += c;
    if (quoted && (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')) current_.Pattern += '\\';
    current_.Pattern += c;
    if (c != '/') return;
    current_.Directory_End = after;
    current_.Directory_Length = current_.Value.size();
    current_.Directory_Pattern_Length = current_.Pattern.size();
    current_.Directory_State = state_;
  }

  // "$" or "`" at the cursor, outside quotes or inside "...".
  void Dollar_Or_Backquote(bool quoted) {
    const char c = line_[at_];
    if (c == '$') {
      if (const std::optional<char> byte = Printf_Byte(line_, at_)) {
        Add(*byte, true, at_ + Printf_Length);
        at_ += Printf_Length;
        return;
      }
    }
    if (c == '`' || Starts_Expansion(line_, at_)) current_.Expands = true;
    Add(c, quoted, at_ + 1);
    ++at_;
  }

  void Outside() {
    const char c = line_[at_];
    if (Is_Blank_In_Shell(c)) {
      if (in_word_) {
        current_.End_State = Quote_State::OUTSIDE;
        last_ = current_;
        in_word_ = false;
      }
      ++at_;
      return;
    }
    Begin();
    if (c == '\'' || c == '"') {
      state_ = c == '\'' ? Quote_State::SINGLE : Quote_State::DOUBLE;
      ++at_;
    } else if (c == '\\') {
      // A backslash before a line end joins the lines; one at the very end
      // waits for the character that TAB writes.
      if (at_ + 1 < line_.size() && line_[at_ + 1] != '\n') Add(line_[at_ + 1], true, at_ + 2);
      at_ += 2;
    } else if (c == '$' || c == '`') {
      Dollar_Or_Backquote(false);
    } else {
      if (c == '~' && at_ == current_.Start) current_.Expands = true;
      Add(c, false, at_ + 1);
      ++at_;
    }
  }

  void Inside_Double() {
    const char c = line_[at_];
    if (c == '"') {
      state_ = Quote_State::OUTSIDE;
      ++at_;
    } else if (c == '\\') {
      if (at_ + 1 >= line_.size()) {
        ++at_;
        return;
      }
      const char next = line_[at_ + 1];
      if (next == '$' || next == '`' || next == '"' || next == '\\' || next == '\n') {
        if (next != '\n') Add(next, true, at_ + 2);
        at_ += 2;
      } else {
        // Before any other character the backslash is itself.
        Add(c, true, at_ + 1);
        ++at_;
      }
    } else if (c == '$' || c == '`') {
      Dollar_Or_Backquote(true);
    } else {
      Add(c, true, at_ + 1);
      ++at_;
    }
  }

  std::string_view line_;
  std::size_t at_ = 0;
  Quote_State state_ = Quote_State::OUTSIDE;
  bool in_word_ = false;
  Typed_Word current_;
  Typed_Word last_;
};

}  // namespace

std::string Quoted_In(Quote_State state, std::string_view name) {
  std::string quoted;
  std::size_t run = 0;  // start of the UTF-8 text not written yet
  auto write_run = [&](std::size_t end) {
    if (end > run) quoted += Quoted_Text(state, name.substr(run, end - run));
  };
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = text::Utf8_Sequence_Length(name, i);
    if (length > 0) {
      i += length;
      continue;
    }
    write_run(i);
    const std::string form = Printf_Byte_Form(name[i]);
    if (state == Quote_State::DOUBLE) {
      quoted += form;
    } else {
      // Outside "...", the substitution goes in a pair of its own.
      quoted += Requoted(state, Quote_State::DOUBLE);
      quoted += form;
      quoted += Requoted(Quote_State::DOUBLE, state);
    }
    run = ++i;
  }
  write_run(name.size());
  return quoted;
}

Typed_Word Last_Typed_Word(std::string_view line) { return Word_Reader(line).Read(); }

Entries_Result List_Entries(std::string_view arg, std::optional<std::u16string> line, const std::string& base) {
  if (text::Trim_Blanks(arg).empty()) throw errors::Range_Error("nothing to complete");
  auto listing = std::make_shared<result::Spawn_Result_Record>();
  listing->Lines = std::make_shared<result::Unbounded_Array>(1);
  const Typed_Word word = Last_Typed_Word(arg);
  // Completing a word that expands would mean running or looking up what it names.
  if (!word.Found || word.Expands) return {std::move(line), std::move(listing)};

  // The directory part as typed is walked (quoted characters stand for
  // themselves); the entry names are filtered by "*" & rest & "*".
  const std::string directory = word.Pattern.substr(0, word.Directory_Pattern_Length);
  const std::string filter = Starred(std::string_view(word.Pattern).substr(word.Directory_Pattern_Length), "*");
  Check_Pattern(filter);
  // Names in the current directory are shown whole; the walk reads it as
  // "." so that the characters of its own name are never taken as a pattern.
  std::string shown;
  if (directory.empty()) {
    shown = base.empty() ? std::filesystem::current_path().string() : base;
    if (!shown.ends_with('/')) shown += '/';
  }
  std::string match;
  Walk(
      directory.empty() ? "./" + filter : directory + filter,
      [&](const std::string& reached) {
        match = reached.substr(reached.rfind('/') + 1);
        listing->Lines->Append(text::Widen(directory.empty() ? shown + match : reached));
      },
      base);
  if (listing->Lines->Length() != 2) return {std::move(line), std::move(listing)};

  // What was typed up to the last "/" stays; the rest becomes the name, in
  // the quoting the line is left in, so a closing quote typed next fits.
  std::string completed(arg.substr(0, word.Directory_End));
  completed += Requoted(word.Directory_State, word.End_State);
  // A name read as an option would not reach the file.
  if (word.Directory_Length == 0 && match.starts_with('-')) completed += "./";
  completed += Quoted_In(word.End_State, match);
  return {text::Widen(completed), std::move(listing)};
}

}  // namespace vx::outils
