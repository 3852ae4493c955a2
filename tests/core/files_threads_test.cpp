#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/files.hpp"
#include "tests/support/temp_home.hpp"

namespace {

// The umask is one for the whole process: an atomic write must never lift
// it, even for an instant, while another thread (or a child it spawns)
// creates files.
TEST(Files_Threads, AtomicWritesNeverLiftTheUmask) {
  vx::test::Temp_Home home;
  // On a memory file system the writes are quick, so many more of them meet
  // the creators in the same time.
  std::filesystem::path where = home.Path();
  std::string memory = "/dev/shm/vx-umask-XXXXXX";
  if (::mkdtemp(memory.data()) != nullptr) where = memory;
  const mode_t old_mask = ::umask(022);
  std::atomic<bool> done{false};
  std::atomic<int> loose{0};
  std::vector<std::thread> creators;
  for (int c = 0; c < 3; ++c)
    creators.emplace_back([&, c] {
      const std::string name = (where / ("plain." + std::to_string(c))).string();
      while (!done) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && (status.st_mode & 022) != 0) ++loose;
        ::close(fd);
        ::unlink(name.c_str());
      }
    });
  for (int i = 0; i < 2000; ++i) vx::files::Write_Atomic(where / ("new." + std::to_string(i)), "x");
  done = true;
  for (std::thread& creator : creators) creator.join();
  ::umask(old_mask);
  struct stat status {};
  const int found = ::stat((where / "new.0").c_str(), &status);
  if (where != home.Path()) std::filesystem::remove_all(where);
  EXPECT_EQ(loose, 0);
  ASSERT_EQ(found, 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "a new file is its owner's alone";
}

}  // namespace
