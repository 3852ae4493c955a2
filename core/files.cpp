#include "core/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "core/errors.hpp"

namespace vx::files {
Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

std::function<void()>& Mid_Write_Hook() {
  static std::function<void()> hook;
  return hook;
}

void Write_Fully(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errors::Io_Error(errors::System_Message("cannot write " + path.string(), errno), errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}


// Up to Size bytes of Fd into Data; 0 at the end of the file.
std::size_t Read_Some(int fd, char* data, std::size_t size, const std::filesystem::path& path) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR)
      throw errors::Io_Error(errors::System_Message("cannot read " + path.string(), errno), errno);
  }
}

// Removes the temporary file and closes it unless the write got through.
class Temporary_File {
 public:
  explicit Temporary_File(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    const std::string stem = (target.parent_path() / ("." + target.filename().string() + ".")).string() +
                             std::to_string(::getpid()) + ".";
    // Created readable by its owner only: it holds the user's data from the
    // first byte, and a file that exists gives it its own mode before the
    // rename. A name left by a dead process that had our pid is skipped.
    for (int attempt = 0; fd_ < 0; ++attempt) {
      name_ = stem + std::to_string(counter++);
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Private_Mode);
      if (fd_ < 0 && (errno != EEXIST || attempt == 100))
        throw errors::Io_Error(errors::System_Message("cannot create a file beside " + target.string(), errno),
                               errno);
    }
  }
  Temporary_File(const Temporary_File&) = delete;
  Temporary_File& operator=(const Temporary_File&) = delete;
  ~Temporary_File() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(name_.c_str());
  }
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  void Close(const std::filesystem::path& target) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
      throw errors::Io_Error(errors::System_Message("cannot close " + target.string(), errno), errno);
  }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool kept_ = false;
};

bool All_Digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether Entry is a temporary ".<name>.<pid>.<n>" of a name that is Name
// (or, with Family, begins with it), and of a process that is gone, so
// that a write still in progress elsewhere is never touched.
bool Is_Stale_Temporary(std::string_view entry, std::string_view name, bool family) {
  if (!entry.starts_with('.') || !entry.substr(1).starts_with(name)) return false;
  const std::size_t last_dot = entry.rfind('.');
  if (last_dot == std::string_view::npos || last_dot == 0) return false;
  const std::size_t pid_dot = entry.rfind('.', last_dot - 1);
  if (pid_dot == std::string_view::npos || pid_dot < 1 + name.size()) return false;
  const std::string_view own_name = entry.substr(1, pid_dot - 1);
  if (!family && own_name != name) return false;
  const std::string_view pid_text = entry.substr(pid_dot + 1, last_dot - pid_dot - 1);
  if (!All_Digits(pid_text) || !All_Digits(entry.substr(last_dot + 1)) || pid_text.size() > 9) return false;
  const auto pid = static_cast<pid_t>(std::stol(std::string(pid_text)));
  if (pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void Remove_Stale(const std::filesystem::path& directory, std::string_view name, bool family) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (Is_Stale_Temporary(entry->d_name, name, family)) ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

// The file a write to Path replaces: at the end of its symbolic links, so a
// link stays a link, and with a directory part for the temporary.
std::filesystem::path Replaced_File(const std::filesystem::path& path) {
  const std::filesystem::path target = Link_Target(path);
  return target.has_parent_path() ? target : std::filesystem::path(".") / target;
}

bool Protected(const std::filesystem::path& target, const struct stat& status) {
  return (status.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

// Refuses a target the user protected against writing, or that is no file:
// a rename would replace it whatever its mode. A file without any write
// permission counts as read-only even for a user whom the system lets write.
void Check_Writable(const std::filesystem::path& target, const std::filesystem::path& shown,
                    const struct stat& status) {
  if (S_ISDIR(status.st_mode))
    throw errors::Io_Error(errors::System_Message("cannot write " + shown.string(), EISDIR), EISDIR);
  if (Protected(target, status)) throw errors::Io_Error("cannot write " + shown.string() + ": read-only", EACCES);
}

std::filesystem::path& Start() {
  static std::filesystem::path directory;
  return directory;
}
std::once_flag start_once;

}  // namespace

void Write_Atomic(const std::filesystem::path& path, std::string_view bytes, std::optional<mode_t> mode) {
  const std::filesystem::path target = Replaced_File(path);
  struct stat old_status {};
  const bool exists = ::stat(target.c_str(), &old_status) == 0;
  if (exists) Check_Writable(target, path, old_status);
  Temporary_File temporary(target);
  const std::size_t half = bytes.size() / 2;
  Write_Fully(temporary.Fd(), bytes.data(), half, path);
  if (Mid_Write_Hook()) Mid_Write_Hook()();
  Write_Fully(temporary.Fd(), bytes.data() + half, bytes.size() - half, path);
  // An existing file keeps its mode; a new one stays its owner's alone.
  if (mode || exists) {
    if (::fchmod(temporary.Fd(), (mode ? *mode : old_status.st_mode) & 07777) != 0)
      throw errors::Io_Error(errors::System_Message("cannot set the mode of " + path.string(), errno), errno);
  }
  if (::fsync(temporary.Fd()) != 0)
    throw errors::Io_Error(errors::System_Message("cannot flush " + path.string(), errno), errno);
  temporary.Close(path);
  if (::rename(temporary.Name().c_str(), target.c_str()) != 0)
    throw errors::Io_Error(errors::System_Message("cannot replace " + path.string(), errno), errno);
  temporary.Keep();
  Remove_Stale_Temporaries(target);
  const int directory = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

bool Read_Only(const std::filesystem::path& path) {
  const std::filesystem::path target = Replaced_File(path);
  struct stat status {};
  return ::stat(target.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && Protected(target, status);
}

void Remove_Stale_Temporaries(const std::filesystem::path& target) {
  Remove_Stale(target.parent_path(), target.filename().string(), false);
}

void Remove_Stale_Temporaries_Of_Family(const std::filesystem::path& directory, std::string_view name_start) {
  Remove_Stale(directory, name_start, true);
}

void Append_Record(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  // A symbolic link here was planted by someone else: following it would
  // add the record to whatever file it names.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0 && errno == ELOOP)
    throw errors::Io_Error("cannot append to " + path.string() + ": it is a symbolic link", ELOOP);
  if (fd < 0) throw errors::Io_Error(errors::System_Message("cannot append to " + path.string(), errno), errno);
  const Descriptor closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    throw errors::Io_Error(errors::System_Message("cannot append to " + path.string(), errno), errno);
  if (!S_ISREG(status.st_mode))
    throw errors::Io_Error("cannot append to " + path.string() + ": not a regular file", EINVAL);
  if ((status.st_mode & 0222) == 0) throw errors::Io_Error("cannot append to " + path.string() + ": read-only", EACCES);
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) throw errors::Io_Error(errors::System_Message("cannot lock " + path.string(), errno), errno);
  Append_Locked(fd, path, bytes);
}

void Append_Locked(int fd, const std::filesystem::path& path, std::string_view bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    throw errors::Io_Error(errors::System_Message("cannot append to " + path.string(), errno), errno);
  // Under the lock nobody else appends, so the end stays where the record goes.
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                               status.st_size + static_cast<off_t>(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : EIO;
      break;
    }
  }
  if (done == bytes.size()) return;
  // Half a record would be read as a whole one, or shift every later one.
  if (done > 0) {
    while (::ftruncate(fd, status.st_size) != 0)
      if (errno != EINTR)
        throw errors::Io_Error(
            errors::System_Message("cannot append to " + path.string() + " nor cut its partial record back", errno),
            errno);
  }
  throw errors::Io_Error(errors::System_Message("cannot append to " + path.string(), error), error);
}

std::filesystem::path Link_Target(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) break;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

std::string Read_All(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw errors::Name_Error(errors::System_Message("cannot open " + path.string(), error));
  }
  const Descriptor closer{fd};
  // One read into a buffer of the file's size; a file that grows meanwhile,
  // or one without a size (a pipe, /proc), is read on in pieces to its end.
  struct stat status {};
  std::size_t expected = 0;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) expected = static_cast<std::size_t>(status.st_size);
  std::string bytes(expected + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(std::max<std::size_t>(bytes.size() * 2, 65536));
    const std::size_t n = Read_Some(fd, bytes.data() + size, bytes.size() - size, path);
    if (n == 0) break;
    size += n;
  }
  bytes.resize(size);
  return bytes;
}

bool Read_Pieces(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take,
                 std::optional<std::size_t> size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const Descriptor closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (size && static_cast<std::size_t>(status.st_size) != *size) return false;
  std::array<char, 65536> piece{};
  try {
    for (;;) {
      const std::size_t n = Read_Some(fd, piece.data(), piece.size(), path);
      if (n == 0) return true;
      if (!take(std::string_view(piece.data(), n))) return false;
    }
  } catch (const errors::Io_Error&) {
    return false;
  }
}

bool Holds(const std::filesystem::path& path, std::string_view bytes) {
  // Compared piece by piece: the file is never held whole beside Bytes.
  std::size_t done = 0;
  const bool read = Read_Pieces(
      path,
      [&](std::string_view piece) {
        if (piece.size() > bytes.size() - done || piece != bytes.substr(done, piece.size())) return false;
        done += piece.size();
        return true;
      },
      bytes.size());
  return read && done == bytes.size();
}

void Capture_Start_Directory() {
  std::call_once(start_once, [] {
    if (Start().empty()) Start() = std::filesystem::current_path();
  });
}

void Set_Start_Directory(const std::filesystem::path& directory) {
  Start() = std::filesystem::absolute(directory);
}

const std::filesystem::path& Start_Directory() {
  Capture_Start_Directory();
  return Start();
}

std::filesystem::path In_Start_Directory(const std::filesystem::path& path) {
  if (path.is_absolute()) return path;
  return Start_Directory() / path;
}

namespace testing {
void Set_Mid_Write_Hook(std::function<void()> hook) { Mid_Write_Hook() = std::move(hook); }
}  // namespace testing

}  // namespace vx::files
