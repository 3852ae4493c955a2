/*
 * Reads the two parameter tables, one for the command line and one for the configuration file, and
 * checks their records field by field. Both are indexed by Parameter_Id_Type and outlive a single
 * test, so the fixture resets them first: the assignment test overwrites a record that the text
 * test expects in its initial form. Further checks cover assignment between records and the
 * conversion between ids and their names.
 */
#include "core/params.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.hpp"

namespace {

using vx::params::Parameter_Id_Type;

class Params_Test : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, but the kits live outside that object
  // and so need this explicit reset.
  void SetUp() override { vx::params::testing::Reset(); }
};

TEST_F(Params_Test, BothKitsStartUnsetAndAgreeInShape) {
  const auto& command_line = vx::params::Command_Line_Kit();
  const auto& config = vx::params::Config_File_Kit();
  EXPECT_FALSE(command_line[Parameter_Id_Type::NULL_PARAMETER]);
  EXPECT_FALSE(config[Parameter_Id_Type::NULL_PARAMETER]);
  int flags = 0;
  for (int i = 1; i < 22; ++i) {
    const auto kind = static_cast<Parameter_Id_Type>(i);
    // ASSERT rather than EXPECT, since the loop below dereferences both records and a null one
    // must end the test here.
    ASSERT_TRUE(command_line[kind] && config[kind]);
    for (const auto* record : {command_line[kind].get(), config[kind].get()}) {
      EXPECT_EQ(record->Kind, kind);
      EXPECT_FALSE(record->Is_Set);
      EXPECT_FALSE(record->Value);
      EXPECT_EQ(record->Spare_Integer, 0);
      EXPECT_EQ(record->Switch->size(), 1u);
      // A type text is present exactly when the parameter takes a value; a plain flag has a null
      // one.
      EXPECT_EQ(record->Type_Text != nullptr, record->Has_Value);
    }
    EXPECT_EQ(command_line[kind]->Has_Value, config[kind]->Has_Value);
    EXPECT_EQ(*command_line[kind]->Switch, *config[kind]->Switch);
    flags += command_line[kind]->Has_Value ? 0 : 1;
  }
  // Ids 1 to 21 make 21 parameters, of which 6 are flags and 15 take a value.
  EXPECT_EQ(flags, 6);
}

TEST_F(Params_Test, TextsThatDiffer) {
  const auto& command_line = vx::params::Command_Line_Kit();
  const auto& config = vx::params::Config_File_Kit();
  using enum Parameter_Id_Type;
  EXPECT_EQ(*command_line[GEOMETRY]->Description, u"Descibe the term geometry ; (ex : 24x80)");
  EXPECT_EQ(command_line[GEOMETRY]->Description->size(), 40u);
  EXPECT_EQ(config[GEOMETRY]->Description->size(), 44u);
  EXPECT_EQ(*command_line[SAMPLES_FILENAME]->Description, u"Samples filename");
  EXPECT_EQ(*config[SAMPLES_FILENAME]->Description, u"Samples_Filename");
  EXPECT_EQ(*command_line[CONVERGED]->Type_Text, u"Real number");
  EXPECT_EQ(*config[CONVERGED]->Type_Text, u"Real");
  EXPECT_EQ(*config[NUM_HIDDEN]->Description, u"Num_hidden");
  EXPECT_EQ(*config[LINE_WIDTH]->Type_Text, u"integer");
  const std::u16string& style = *command_line[STYLE]->Type_Text;
  EXPECT_EQ(style.size(), 131u);
  EXPECT_EQ(std::count(style.begin(), style.end(), u'\n'), 1);
  // "Color_And_White" is 15 characters long, so the one line break must follow it directly.
  EXPECT_EQ(style.find(u'\n'), style.find(u"Color_And_White") + 15);
  EXPECT_EQ(style, *config[STYLE]->Type_Text);
}

TEST_F(Params_Test, AssignmentNeedsTheSameShape) {
  auto& config = vx::params::Config_File_Kit();
  const auto& command_line = vx::params::Command_Line_Kit();
  *config[Parameter_Id_Type::GEOMETRY] = *command_line[Parameter_Id_Type::GEOMETRY];
  // The two descriptions had 40 and 44 characters before the assignment, so equality shows that
  // the text came across.
  EXPECT_EQ(config[Parameter_Id_Type::GEOMETRY]->Description, command_line[Parameter_Id_Type::GEOMETRY]->Description);
  EXPECT_THROW(*config[Parameter_Id_Type::HELP] = *command_line[Parameter_Id_Type::GEOMETRY], vx::errors::Range_Error);
}

TEST_F(Params_Test, Images) {
  EXPECT_EQ(vx::params::Image(Parameter_Id_Type::NUM_HIDDEN), "NUM_HIDDEN");
  EXPECT_EQ(vx::params::Parameter_Value("STYLE"), Parameter_Id_Type::STYLE);
  // An unknown name throws; it is not mapped to the null parameter.
  EXPECT_THROW(vx::params::Parameter_Value("NULL_OPTION"), vx::errors::Range_Error);
}

}  // namespace
