/*
 * Checks that the interface record reads the same settings as the application record, through
 * parameter records that both share. A test sets the command line, calls Initialize and then asks
 * for lines, columns or single parameters. Initialize has to come first, because until then the
 * entries are absent and asking raises Reference_Error.
 */
#include "core/interf.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/errors.hpp"
#include "tests/support/settings_tables.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::params::Parameter_Id_Type;

class Interf_Test : public vx::test::Settings_Tables_Test {
 protected:
  vx::test::Temp_Home home_;
  vx::interf::Interf_Record record_;
};

TEST_F(Interf_Test, SameSettingsAsTheApplicationRecord) {
  vx::option::Set_Arguments({"-q", "-g", "24x80"});
  std::ostringstream out;
  record_.Initialize(out);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(record_.Lines(), 24);
  EXPECT_EQ(record_.Columns(), 80);
  EXPECT_TRUE(record_.Get_Parameter(Parameter_Id_Type::QUIET).Is_Set);

  // Both objects refer to the same shared records.
  vx::applic::Applic_Record applic;
  applic.Initialize(out);
  // Comparing the addresses shows that both kits hold one object and not two equal copies.
  EXPECT_EQ(applic.Kit.Params[Parameter_Id_Type::GEOMETRY].get(), record_.Kit.Params[Parameter_Id_Type::GEOMETRY].get());

  std::ostringstream mine;
  std::ostringstream theirs;
  vx::interf::Print_Parameters(record_, mine);
  vx::applic::Print_Parameters(applic, theirs);
  EXPECT_EQ(mine.str(), theirs.str());
  EXPECT_EQ(mine.str(), "QUIET setted without parameter.\nGEOMETRY setted with parameter : 24x80 ; \n");
  std::ostringstream help;
  record_.Help(help);
  // rfind from position 0 looks at the start of the text and nowhere else, so the rest of the help
  // may change freely.
  EXPECT_EQ(help.str().rfind("Help: roroza [ Options [ Parameters ] ]\n", 0), 0u);
}

TEST_F(Interf_Test, NoGeometryGivesTheDefaults) {
  std::ostringstream out;
  record_.Initialize(out);
  EXPECT_EQ(record_.Lines(), 67);
  EXPECT_EQ(record_.Columns(), 240);
}

TEST_F(Interf_Test, AnErrorAnnouncesTheInterface) {
  // x is no known switch. The parser reports it on standard output, which is captured to keep it
  // out of the test log, while out receives just the announcement.
  vx::option::Set_Arguments({"-q", "-x"});
  std::ostringstream out;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(record_.Initialize(out), vx::errors::Invalid_Switch);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.str(), "Exception in initialization of Interface.\n");
}

TEST_F(Interf_Test, BeforeInitializeEveryEntryIsAbsent) {
  EXPECT_THROW(record_.Lines(), vx::errors::Reference_Error);
  EXPECT_THROW(record_.Get_Parameter(Parameter_Id_Type::HELP), vx::errors::Reference_Error);
}

}  // namespace
