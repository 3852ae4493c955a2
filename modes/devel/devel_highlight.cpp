#include "modes/devel/devel_highlight.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"

namespace vx::center {

namespace {

// The capture of the runner (the highlighter's messages) gets a name of its
// own, so it never meets the devel command log.
constexpr std::string_view Message_Capture = ".highlight_messages.txt";

std::filesystem::path Temporary_Directory() {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : directory;
}

// A new empty file only this user can read, removed with the object.
class Private_File {
 public:
  Private_File() {
    std::string pattern = (Temporary_Directory() / "vexmor-highlight-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return;
    ::close(fd);
    path_ = pattern;
  }
  Private_File(const Private_File&) = delete;
  Private_File& operator=(const Private_File&) = delete;
  ~Private_File() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A new directory only this user can enter, removed with what it holds.
class Private_Directory {
 public:
  Private_Directory() {
    std::string pattern = (Temporary_Directory() / "vexmor-excerpt-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  Private_Directory(const Private_Directory&) = delete;
  Private_Directory& operator=(const Private_Directory&) = delete;
  ~Private_Directory() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string Excerpt_Bytes(const strings::Wide_String_Set& lines) {
  std::string bytes;
  for (int i = 1; i <= lines.Last(); ++i) {
    if (lines.Items[i]) bytes += text::To_Utf8(*lines.Items[i]);
    bytes.push_back('\n');
  }
  return bytes;
}

// Colours the excerpt in a file of the document's name in a private directory.
bool Highlight_Excerpt_Copy(const Highlight_Function& highlight, const Highlight_Excerpt& excerpt,
                            strings::Wide_String_Set& lines) {
  const Private_Directory directory;
  if (!directory.Made() || !excerpt.Lines) return false;
  std::filesystem::path name = excerpt.Name.filename();
  if (name.empty() || name == "." || name == "..") name = "document";
  const std::filesystem::path copy = directory.Path() / name;
  files::Write_Atomic(copy, Excerpt_Bytes(*excerpt.Lines));
  return highlight(copy, lines);
}

}  // namespace

bool Highlight_File(const std::filesystem::path& path, strings::Wide_String_Set& lines) {
  lines.Set_Free();
  const Private_File output;
  if (!output.Made()) return false;
  const std::vector<std::string> arguments = {"-O", "ANSI", "--force", "-i", path.string(), "-o", output.Path()};
  const result::Spawn_Result_Record run = operat::Execute_Program("highlight", arguments, Message_Capture);
  if (!run.Success || run.Return_Code != 0) return false;
  try {
    const std::string bytes = files::Read_All(output.Path());
    int index = 0;
    text::For_Each_Line(bytes, [&](std::string_view line) {
      // A file longer than the set keeps its first lines.
      if (index < lines.N) lines.Items[++index] = strings::New_Wide_Text(text::From_Utf8(line));
    });
    lines.Set_Last(index);
  } catch (const std::exception&) {
    lines.Set_Free();
    return false;
  }
  return true;
}

Highlight_Worker::Highlight_Worker(Highlight_Function highlight)
    : highlight_(highlight ? std::move(highlight) : Highlight_File) {
  task_.Start([this] { Body(); });
}

bool Highlight_Worker::Request(Highlight_Excerpt excerpt, std::uint64_t revision) {
  // Only this thread sets the flag and only the worker clears it: a clear
  // flag means the worker is back in (or on its way to) its wait.
  if (running_.load()) return false;
  running_.store(true);
  const task::Call_Status status = task_.Call(Entry::Run, [&] {
    excerpt_ = std::move(excerpt);
    revision_ = revision;
  });
  if (status != task::Call_Status::SERVED) running_.store(false);
  return status == task::Call_Status::SERVED;
}

void Highlight_Worker::Wait() { task_.Call(Entry::Wait, [] {}); }

std::optional<Highlighted> Highlight_Worker::Take() {
  const std::lock_guard lock(mutex_);
  std::optional<Highlighted> result = std::move(done_);
  done_.reset();
  return result;
}

void Highlight_Worker::Body() {
  for (;;) {
    if (task_.Accept({Entry::Run, Entry::Wait}) != Entry::Run) continue;
    const int count = excerpt_.Lines ? excerpt_.Lines->Last() : 0;
    Highlighted result{revision_, excerpt_.First, count, nullptr};
    try {
      auto lines = std::make_shared<strings::Wide_String_Set>(std::max(count, 1));
      if (Highlight_Excerpt_Copy(highlight_, excerpt_, *lines)) result.Lines = std::move(lines);
    } catch (const std::exception&) {
      // A highlighter that fails leaves the plain lines.
    }
    excerpt_.Lines.reset();
    {
      const std::lock_guard lock(mutex_);
      done_ = std::move(result);
    }
    running_.store(false);
  }
}

}  // namespace vx::center
