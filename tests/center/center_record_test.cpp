/*
 * Builds center records over a small console window and checks what they hold before and after the
 * settings are read, and what their constructor refuses. Each test makes its own record from the
 * fixture's layer and search plus a factory that supplies the modes. A bad geometry shows up when
 * a size is asked for, whereas a console that is too low or a missing mode already throws during
 * construction. The last test puts a capturing sink in place of the current one to see how control
 * characters are written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "center/center.hpp"
#include "center/frames.hpp"
#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/option.hpp"
#include "tests/support/settings_tables.hpp"
#include "tests/support/stand_in_modes.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::center::Center_Record;
using vx::center::frames::Frame_Record;

// Members are built in the order they are declared, so windows_ must stay above layer_ and
// engine_out_ above search_, which take them as constructor arguments.
class Center_Record_Test : public vx::test::Settings_Tables_Test {
 protected:
  vx::test::Temp_Home home_;
  windows_console::Windows_Console windows_{39, 207};
  vx::window::Window layer_{windows_, vx::Style_Type::COLOR_AND_COLOR};
  std::ostringstream engine_out_;
  vx::path_finding::Astar_Task search_{vx::path_finding::Astar_Settings{}, engine_out_};
};

TEST_F(Center_Record_Test, GeometryDefaultsBeforeAndAfterTheSettingsAreRead) {
  Center_Record center(layer_, search_, vx::center::stand_in_modes::Make_Stand_In, {}, {}, engine_out_);
  EXPECT_EQ(center.Lines(), 67);
  EXPECT_EQ(center.Columns(), 240);
  std::ostringstream out;
  center.Initialize(out);
  EXPECT_EQ(center.Lines(), 67);
  EXPECT_EQ(center.Columns(), 240);
}

TEST_F(Center_Record_Test, GeometryFromTheSettingsWithinItsRanges) {
  struct Case {
    const char* geometry;
    int lines;    // 0: a range error
    int columns;  // 0: a range error
  } const cases[] = {
      {"39x207", 39, 207}, {"82x320", 82, 320}, {"1x1", 1, 1}, {"83x240", 0, 240},
      {"67x321", 67, 0},   {"0x240", 0, 240},   {"axb", 0, 0},
  };
  for (const Case& c : cases) {
    Reset();
    vx::option::Set_Arguments({"-g", c.geometry});
    Center_Record center(layer_, search_, vx::center::stand_in_modes::Make_Stand_In, {}, {}, engine_out_);
    std::ostringstream out;
    // Initialize gets through every row, even "axb": the range error comes later, when Lines or
    // Columns is called. The two are checked apart, so "83x240" refuses its lines and still gives
    // 240 columns.
    center.Initialize(out);
    if (c.lines)
      EXPECT_EQ(center.Lines(), c.lines) << c.geometry;
    else
      EXPECT_THROW(center.Lines(), vx::errors::Range_Error) << c.geometry;
    if (c.columns)
      EXPECT_EQ(center.Columns(), c.columns) << c.geometry;
    else
      EXPECT_THROW(center.Columns(), vx::errors::Range_Error) << c.geometry;
  }
}

TEST_F(Center_Record_Test, InitialState) {
  Center_Record center(layer_, search_, vx::center::stand_in_modes::Make_Stand_In, {}, {}, engine_out_);
  EXPECT_EQ(center.Mode.load(), vx::errors::Mode_Type::AUTH_MODE);
  EXPECT_EQ(center.Previous_Mode.load(), vx::errors::Mode_Type::NULL_MODE);
  EXPECT_EQ(center.Term.load(), vx::Term_Type::LINUX);
  EXPECT_FALSE(center.Logged_In.load());
  EXPECT_EQ(center.Current_User(), nullptr);
  EXPECT_EQ(center.Prompt, u"Subject         ");
  EXPECT_EQ(center.Samples_File, "samples_set.txt");
  EXPECT_EQ(center.User_Objects_File, "user_objects_file.txt");
  EXPECT_EQ(center.AI_Objects_File, "ai_objects_file.txt");
  EXPECT_TRUE(center.Goal_Path().Done);
  EXPECT_TRUE(center.Goal_Path().Objects.Is_Empty());
  EXPECT_EQ(center.Auth().Digest.size(), 40u);
  // The quit mode has no thread behind it, so callers of Mode_Thread must expect a null pointer.
  EXPECT_EQ(center.Mode_Thread(vx::errors::Mode_Type::QUIT_MODE), nullptr);
  EXPECT_EQ(center.Mode_Thread(vx::errors::Mode_Type::DIALOG_MODE), &center.dialog_proc());
}

TEST_F(Center_Record_Test, FramesStartWithTheirDefaults) {
  const Frame_Record frame;
  EXPECT_EQ(frame.Edge_Color, ansi_console::Color_Type::BLUE);
  EXPECT_EQ(frame.Box_Color, ansi_console::Color_Type::WHITE);
  EXPECT_EQ(frame.Line, 1);
  EXPECT_EQ(frame.Column, 1);
  EXPECT_EQ(frame.Lines, 67);
  EXPECT_EQ(frame.Columns, 240);
  EXPECT_EQ(frame.Window, vx::window::Window_Record{});
  EXPECT_EQ(frame, Frame_Record{});

  Center_Record center(layer_, search_, vx::center::stand_in_modes::Make_Stand_In, {}, {}, engine_out_);
  // Frames are numbered from 1, so 0 is outside the range just as 35 is.
  for (int n = 1; n <= vx::center::frames::Frame_Count; ++n) EXPECT_EQ(center.Screen_Frame(n), frame);
  EXPECT_THROW(center.Screen_Frame(0), vx::errors::Range_Error);
  EXPECT_THROW(center.Screen_Frame(35), vx::errors::Range_Error);
}

TEST_F(Center_Record_Test, AScreenTooSmallForTheLoginIsRefused) {
  windows_console::Windows_Console tiny{7, 207};
  const vx::window::Window layer{tiny, vx::Style_Type::COLOR_AND_COLOR};
  EXPECT_THROW(Center_Record(layer, search_, {}, {}, {}, engine_out_), vx::errors::Range_Error);
}

// The center makes no mode of its own: a factory that leaves one out is refused.
TEST_F(Center_Record_Test, AModeTheFactoryLeavesOutIsRefused) {
  const vx::center::Mode_Factory without_devel = [](Center_Record& center, vx::errors::Mode_Type mode) {
    return mode == vx::errors::Mode_Type::DEVEL_MODE ? nullptr : vx::center::stand_in_modes::Make_Stand_In(center, mode);
  };
  EXPECT_THROW(Center_Record(layer_, search_, without_devel, {}, {}, engine_out_), vx::errors::Spec_Error);
}

}  // namespace

namespace {

// The center's output lines name files and lines read from them: a title
// change, a bell or a clear among them reaches the terminal as stand-ins.
TEST(Center_Put_Line, OutsideTextIsShownNotObeyed) {
  const auto sink = std::make_shared<vx::console::Capture_Sink>();
  // Set_Sink hands back the sink it replaces, which is put back before the comparison so that
  // later tests write where they did before.
  const auto previous = vx::console::Set_Sink(sink);
  vx::center::Put_Line("Replay of \"x\x1b]2;T\x07\x1b[2Jy\"");
  vx::console::Set_Sink(previous);
  // Each control character becomes a caret and the character 0x40 away: 0x1b turns into ^[ and
  // 0x07 into ^G. The newline at the end comes from Put_Line itself and stays a real one.
  EXPECT_EQ(sink->Take(), "Replay of \"x^[]2;T^G^[[2Jy\"\n");
}

}  // namespace
