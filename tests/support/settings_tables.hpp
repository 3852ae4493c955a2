#pragma once

#include <gtest/gtest.h>

#include "core/option.hpp"
#include "core/params.hpp"

namespace vx::test {

// The option and parameter tables are process-wide: each test starts and
// ends with them as a fresh process has them.
class Settings_Tables_Test : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    vx::option::testing::Reset();
    vx::params::testing::Reset();
  }
};

}  // namespace vx::test
