#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/shared.hpp"
#include "tests/support/temp_home.hpp"

namespace {

// Readers of the version (the clock display) run while the main thread
// assigns it: each read sees one whole version, never a mix of two.
TEST(Shared_Threads, ReadersSeeWholeVersions) {
  vx::test::Temp_Home home;
  vx::shared::testing::Reset_All();
  vx::Version_Record a;
  a.Major = 1;
  a.Minor = 1;
  a.Revision = 1;
  a.Release = vx::Release_Type::a;
  vx::Version_Record b;
  b.Major = 2;
  b.Minor = 2;
  b.Revision = 2;
  b.Release = vx::Release_Type::b;
  vx::shared::Assign_Version(a);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!done) {
        const vx::Version_Record seen = vx::shared::Version().Read();
        if (!(seen == a) && !(seen == b)) ++torn;
      }
    });
  for (int i = 0; i < 200; ++i) vx::shared::Assign_Version(i % 2 ? a : b);
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn, 0);
  vx::shared::testing::Reset_All();
}

}  // namespace
