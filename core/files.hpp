#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vx::files {

// Closes a descriptor at the end of its scope, whatever way the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The mode of every file the program creates to hold the user's data.
inline constexpr mode_t Private_Mode = 0600;

// Replaces the file at Path with Bytes so that a crash at any moment leaves
// either the old file or the new one, never a short one: a temporary file in
// the same directory is written in full, flushed to disk, renamed over Path,
// and the directory is flushed. On failure the old file stays, the temporary
// is removed and Io_Error is raised. A symbolic link at Path is written
// through (Link_Target): the link stays and its target gets the bytes. A
// target that is read-only (no write permission, or one the system refuses)
// is refused with "read-only", a directory with its reason. Without a mode,
// an existing file keeps its mode and a new one is Private_Mode; with one,
// the file gets exactly that mode.
// Temporaries of Path left by writers that died before their rename, and
// whose process no longer runs, are removed after a successful write.
void Write_Atomic(const std::filesystem::path& path, std::string_view bytes,
                  std::optional<mode_t> mode = std::nullopt);

// Whether Write_Atomic would refuse the existing file at Path as read-only.
bool Read_Only(const std::filesystem::path& path);

// Removes the temporaries ".<name>.<pid>.<n>" that writers of Target killed
// before their rename left beside it, when their process no longer runs.
void Remove_Stale_Temporaries(const std::filesystem::path& target);
// The same for every file in Directory whose name begins with Name_Start
// (the persistent variables "vx.shared.*").
void Remove_Stale_Temporaries_Of_Family(const std::filesystem::path& directory, std::string_view name_start);

// Appends one record to an append-only log (glossary, listing, users) with a
// single O_APPEND write under the file's exclusive lock (flock), so concurrent
// writers never interleave a record and a crash never leaves half of one. A
// new file is created with Mode (less the umask); an existing file keeps its
// mode. A symbolic link at Path is refused (the program never makes one), as
// are a read-only file and anything but a regular file. Io_Error on failure,
// the file then as it was before.
void Append_Record(const std::filesystem::path& path, std::string_view bytes, mode_t mode = Private_Mode);

// The same append to a file that the caller opened for writing (Fd) and
// holds the exclusive lock of; Path names it in the error. A write that
// stops short (a full disk, a file-size limit) is cut back to the size the
// file had, so a record is whole or absent, and Io_Error is raised.
void Append_Locked(int fd, const std::filesystem::path& path, std::string_view bytes);

// Where a write to Path lands: the end of a chain of symbolic links (at most
// 40), so a link stays a link; Path itself when it is none.
std::filesystem::path Link_Target(const std::filesystem::path& path);

// Reads a whole file; Name_Error when it cannot be opened, Io_Error when it
// cannot be read (a directory), both with the system's reason.
std::string Read_All(const std::filesystem::path& path);

// Hands the regular file at Path to Take in pieces of at most 64 KiB, in
// order, while Take returns true; true when the end was reached. False,
// without a call, for a file that cannot be read or whose size is not Size.
bool Read_Pieces(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take,
                 std::optional<std::size_t> size = std::nullopt);

// True when the regular file at Path holds exactly Bytes; false when it does
// not, or cannot be read. A file of another size is not read at all.
bool Holds(const std::filesystem::path& path, std::string_view bytes);

// The directory the program started in, captured once. Files the program
// keeps "in the current directory" live here, whatever the user later cd's to.
void Capture_Start_Directory();
void Set_Start_Directory(const std::filesystem::path& directory);
const std::filesystem::path& Start_Directory();

// A relative path resolved against the start-up directory; absolute paths pass.
std::filesystem::path In_Start_Directory(const std::filesystem::path& path);

namespace testing {
// Called by Write_Atomic after the first half of the bytes reached the
// temporary file; tests use it to fail or die in the middle of a write.
void Set_Mid_Write_Hook(std::function<void()> hook);
}  // namespace testing

}  // namespace vx::files
