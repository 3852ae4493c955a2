/*
 * Checks how a Hander sets up its two networks from the program name, that the program shares a
 * single instance, and that a new record's output lock is free.
 */
#include "language/hander.hpp"

#include <gtest/gtest.h>

#include "language/cyborg.hpp"
#include "tests/support/temp_home.hpp"

namespace {

TEST(Hander, NamesItsTwoNetworksAfterTheProgram) {
  vx::test::Temp_Home home;
  vx::hander::Hander hander("prog");
  const auto& train = hander.Neural_Train.Settings();
  const auto& retrain = hander.Neural_Retrain.Settings();
  EXPECT_EQ(train.Weights_Filename, "prog.wgt1");
  EXPECT_EQ(retrain.Weights_Filename, "prog.wgt2");
  EXPECT_EQ(hander.Neural_Retrain.Weights_Path(), home.Path() / "prog.wgt2");
  EXPECT_EQ(train.Num_Patterns, 112);
  EXPECT_EQ(retrain.Num_Patterns, 2);
  for (const auto* settings : {&train, &retrain}) {
    EXPECT_EQ(settings->Num_Inputs, 800);
    EXPECT_EQ(settings->Num_Outputs, 800);
  }
}

TEST(Hander, TheProgramHasOneHanderNamedVexmor) {
  vx::hander::Hander& first = vx::cyborg::Hander();
  // Comparing addresses shows that both calls return one object, not two equal ones.
  EXPECT_EQ(&first, &vx::cyborg::Hander());
  EXPECT_EQ(first.Neural_Train.Settings().Weights_Filename, "vexmor.wgt1");
  EXPECT_EQ(first.Neural_Retrain.Settings().Weights_Filename, "vexmor.wgt2");
}

TEST(Hander, RecordsStartWithTheirOutputLockAvailable) {
  vx::cyborg::Cyborg_Record record;
  vx::hander::Hander_Record& root = record;
  // ASSERT, because the release below is right only after a successful acquire. The second attempt
  // must fail, so one holder uses the lock up.
  ASSERT_TRUE(root.Output_Lock.try_acquire());
  EXPECT_FALSE(root.Output_Lock.try_acquire());
  root.Output_Lock.release();
}

}  // namespace
