/*
 * Reads a document from disk into a line set and describes it. Load_Document feeds pieces of up to
 * 64 KiB to a Line_Taker, which joins them into lines, checks each one and stops at the first
 * refusal; the set gets its last index only once the whole file has passed. Opened_Descriptor
 * belongs after a successful load, since it takes the size from those lines, and it asks the file
 * system again for the owner and the birth time. Open_Failure_Message words a refusal for the
 * user.
 */
#include "modes/devel/devel_document.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_header.hpp"

namespace vx::center {

namespace fs = std::filesystem;

std::string Path_Image(const fs::path& path) {
  const std::string bytes = path.string();
  try {
    return text::Narrow(text::From_Utf8(bytes));
  } catch (const errors::Data_Error&) {
    return bytes;
  }
}

fs::path Document_Path(const fs::path& working, std::u16string_view name) {
  // Not normalised: "link/.." is the link target's parent to the system, not the link's.
  const fs::path typed(text::To_Utf8(name));
  if (typed.is_absolute()) return typed;
  return working / typed;
}

std::u16string Open_Failure_Message(Open_Refusal refusal, int capacity, int line_limit) {
  const auto number = [](long long n) { return text::Widen(std::to_string(n)); };
  switch (refusal.Failure) {
    case Open_Failure::NOT_FOUND:
      return u"Open document : document not found.";
    case Open_Failure::NOT_UTF8:
      return u"Open document : document not in UTF-8.";
    case Open_Failure::TOO_LONG:
      return u"Open document : document over " + number(capacity) + u" lines.";
    case Open_Failure::LINE_TOO_LONG:
      return u"Open document : line " + number(refusal.Line) + u" over " + number(line_limit) + u" characters.";
    case Open_Failure::UNREADABLE:
      break;
  }
  return u"Open document : document not readable.";
}

namespace {

// A descriptor closed at the end of its scope.
class Open_File {
 public:
  // Close-on-exec keeps the descriptor out of programs the process starts meanwhile.
  explicit Open_File(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  Open_File(const Open_File&) = delete;
  Open_File& operator=(const Open_File&) = delete;
  ~Open_File() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The lines of a document as they are read: each is checked as it ends, so
// the set never holds more than its capacity of lines of at most Limit
// characters.
class Line_Taker {
 public:
  Line_Taker(strings::Wide_String_Set& lines, int limit)
      : lines_(lines), limit_(limit), most_bytes_(3 * static_cast<std::size_t>(std::max(0, limit))) {}

  // Bytes of the file in order; a refusal stops the reading.
  std::optional<Open_Refusal> Take(std::string_view bytes) {
    // A line may span pieces: "ab", a line feed and "cd", then "e" and a line feed, store "ab" and
    // "cde", with "cd" held in pending_ between the calls. Decoding waits for the line's end, so a
    // character cut between two pieces is whole by then.
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      const std::string_view piece = bytes.substr(0, end);
      // A character takes at most 3 bytes for each of its UTF-16 units: a
      // line longer than that is over the limit before it is decoded.
      if (pending_.size() + piece.size() > most_bytes_) return Open_Refusal{Open_Failure::LINE_TOO_LONG, Next_Line()};
      pending_.append(piece);
      if (end == std::string_view::npos) return std::nullopt;
      if (std::optional<Open_Refusal> refused = End_Line()) return refused;
      bytes.remove_prefix(end + 1);
    }
    return std::nullopt;
  }
  // The end of the file: a last line without its line feed is a line too.
  std::optional<Open_Refusal> Finish() {
    // Nothing is pending after a final line feed, so a file that ends in one gets no extra empty
    // line, and an empty file has no lines.
    if (pending_.empty()) return std::nullopt;
    return End_Line();
  }
  int Count() const { return count_; }

 private:
  int Next_Line() const { return count_ + 1; }
  std::optional<Open_Refusal> End_Line() {
    // Must come before the store below: item N is the last one the set may hold.
    if (count_ >= lines_.N) return Open_Refusal{Open_Failure::TOO_LONG, Next_Line()};
    std::u16string line;
    try {
      line = text::From_Utf8(pending_);
    } catch (const errors::Data_Error&) {
      return Open_Refusal{Open_Failure::NOT_UTF8, Next_Line()};
    }
    // The byte bound lets short characters through: with a limit of 100, 101 ASCII letters are
    // well under 300 bytes and are refused only here.
    if (static_cast<long long>(line.size()) > limit_) return Open_Refusal{Open_Failure::LINE_TOO_LONG, Next_Line()};
    lines_.Items[++count_] = strings::New_Wide_Text(std::move(line));
    pending_.clear();
    return std::nullopt;
  }

  strings::Wide_String_Set& lines_;
  const int limit_;
  const std::size_t most_bytes_;
  std::string pending_;
  int count_ = 0;
};

}  // namespace

std::optional<Open_Refusal> Load_Document(const fs::path& path, strings::Wide_String_Set& lines, int line_limit) {
  lines.Set_Free();
  std::error_code error;
  // Links are followed and an error counts as not found. A directory or a pipe is turned away
  // before the open, which could wait on a pipe for its writer.
  if (!fs::is_regular_file(path, error)) return Open_Refusal{Open_Failure::NOT_FOUND};
  const Open_File file(path);
  if (file.Fd() < 0) return Open_Refusal{Open_Failure::UNREADABLE};
  Line_Taker taker(lines, line_limit);
  std::string buffer(64 * 1024, '\0');
  std::optional<Open_Refusal> refused;
  for (;;) {
    const ssize_t got = ::read(file.Fd(), buffer.data(), buffer.size());
    // A signal broke into the read before any byte came, so reading again loses nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      refused = Open_Refusal{Open_Failure::UNREADABLE};
      break;
    }
    if (got == 0) {
      refused = taker.Finish();
      break;
    }
    if ((refused = taker.Take(std::string_view(buffer.data(), static_cast<std::size_t>(got))))) break;
  }
  if (refused) {
    lines.Set_Free();
    return refused;
  }
  lines.Set_Last(taker.Count());
  return std::nullopt;
}

std::string File_Owner(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry is no error: the call returns 0 and leaves found null. The name lies in
  // buffer, so it is copied into the returned string before buffer goes.
  if (::getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return std::to_string(status.st_uid);
}

namespace {

struct Birth {
  docume::Calendar_Time Time{};
  bool Known = false;
};

Birth Birth_Time(const fs::path& path) {
  struct statx status {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) return {};
  const auto at = [](const statx_timestamp& t) {
    return docume::Calendar_Time(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  };
  // A successful call need not supply every time asked for; the mask tells which fields are
  // filled. With neither, Time stays at its default and Known is false.
  if ((status.stx_mask & STATX_BTIME) != 0) return {at(status.stx_btime), true};
  if ((status.stx_mask & STATX_MTIME) != 0) return {at(status.stx_mtime), false};
  return {};
}

}  // namespace

std::int32_t Text_Size(const strings::Wide_String_Set& lines) {
  std::int64_t size = 0;
  for (int i = 1; i <= lines.Last(); ++i)
    if (lines.Items[i]) size += static_cast<std::int64_t>(lines.Items[i]->size());
  // Summed in 64 bits and capped, so a huge set gives INT32_MAX and not a wrapped number.
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
}

docume::Docume_Access Opened_Descriptor(std::u16string_view name, const fs::path& path,
                                        const strings::Wide_String_Set& lines, docume::Calendar_Time now) {
  const std::u16string_view base = Base_Name(name);
  const std::size_t first_dot = base.find(u'.');
  auto document = std::make_shared<docume::Docume_Record>();
  document->Title = strings::New_Text(text::Narrow(base.substr(0, first_dot)));
  document->Name = strings::New_Text(text::Narrow(name));
  document->Path = strings::New_Text(Path_Image(path));
  // Without a dot first_dot is npos, and npos + 1 wraps to 0, which would make the whole name the
  // Unit; hence the test. "main.test.cpp" gives Title "main" and Unit "test.cpp", "Makefile" an
  // empty Unit.
  document->Unit = strings::New_Text(
      text::Narrow(first_dot == std::u16string_view::npos ? std::u16string_view() : base.substr(first_dot + 1)));
  const Birth birth = Birth_Time(path);
  document->Created = birth.Time;
  document->Born_Known = birth.Known;
  document->Modified = now;
  document->Opened = true;
  document->Size = Text_Size(lines);
  document->Owner = strings::New_Text(File_Owner(path));
  return document;
}

}  // namespace vx::center
