// The component chain with the real center and its threads: every way out
// halts them, and nothing is left waiting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/center_port.hpp"
#include "app/component_chain.hpp"
#include "app/main_menu.hpp"
#include "app/sink_stream.hpp"
#include "app/top_level.hpp"
#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "engine/engine.hpp"
#include "tests/support/temp_home.hpp"

namespace {

// Ignores each mode change, so the tests run without a real terminal.
class No_Terminal : public vx::app::Terminal_Port {
 public:
  void Key_Mode() override {}
  void Line_Mode() override {}
  void Restore() override {}
};

// Captures console output for each test. The sink and the input are process-wide, so the
// destructor clears the input and puts the previous sink back; otherwise a later test would write
// into this one's capture.
class Chain_Test : public ::testing::Test {
 protected:
  Chain_Test() {
    previous_sink_ = vx::console::Set_Sink(sink_);
    ::setenv("LOGNAME", "tester", 1);
  }
  ~Chain_Test() override {
    vx::console::Set_Input(nullptr);
    vx::console::Set_Sink(previous_sink_);
  }

  vx::test::Temp_Home home_;
  No_Terminal terminal_;
  std::shared_ptr<vx::console::Capture_Sink> sink_ = std::make_shared<vx::console::Capture_Sink>();
  std::shared_ptr<vx::console::Output_Sink> previous_sink_;
};

TEST_F(Chain_Test, AnErrorBeforeTheCenterStartsHaltsIt) {
  vx::app::Start_Values values;
  {
    // Declared before the center, the chain is destroyed after it, so the center it hands out
    // outlives its control. The inner block ends before the sink is read, so text written during
    // destruction is captured too.
    vx::app::Component_Chain chain(values, nullptr);
    EXPECT_EQ(chain.Stage(), 12);
    vx::app::Center_Control center(chain.Center(), terminal_);
    std::ostringstream out;
    // As an unreadable lexicon would, while the center waits for its start.
    EXPECT_THROW(vx::app::Center_Level(center, out,
                                       []() -> int { throw vx::errors::Name_Error("data/Lexique383.tsv"); }),
                 vx::errors::Name_Error);
    EXPECT_TRUE(center.Halted());
  }
  const std::string shown = sink_->Take();
  EXPECT_NE(shown.find("Center halted."), std::string::npos) << shown;
  // Never started: the center's own search relay was not asked to halt.
  EXPECT_EQ(shown.find("Haltin Astar process..."), std::string::npos) << shown;
}

// The screen is global and outlives the chain, so the test ends by elaborating it again; otherwise
// 229 columns and 39 lines would carry over to later tests.
TEST_F(Chain_Test, TheOrganizerScreenTakesTheGeometryOfTheChain) {
  vx::app::Start_Values values;
  values.Lines = 39;
  values.Columns = 229;
  {
    vx::app::Component_Chain chain(values, nullptr);
    EXPECT_EQ(vx::engine::Default_Screen()->Layout().Columns(), 229);
    EXPECT_EQ(vx::engine::Default_Screen()->Layout().Lines(), 39);
  }
  vx::engine::Elaborate(67, 240);
}

TEST_F(Chain_Test, TheEndOfTheKeyboardAtTheLoginEndsNormally) {
  std::filesystem::copy(VEXMOR_DATA, home_.Path() / "data", std::filesystem::copy_options::recursive);
  // An empty source puts the keyboard at its end from the first read.
  vx::console::Set_Input(std::make_shared<vx::console::Text_Source>(u""));
  vx::app::Start_Values values;
  // Neither this -1 nor the 1 returned after loop.Run is the expected 0, so the check fails if the
  // status is never assigned or if that 1 is passed through.
  int status = -1;
  {
    vx::app::Component_Chain chain(values, nullptr);
    vx::app::Center_Control center(chain.Center(), terminal_);
    vx::app::Sink_Stream out;
    std::istringstream input;
    vx::app::Main_Loop_Settings settings;
    // Pauses return at once, both in the loop and in the greeting, which is given the same
    // function.
    settings.Wait = [](std::chrono::milliseconds) {};
    status = vx::app::Center_Level(center, out, [&] {
      chain.Initialize_Center();
      chain.Draw_Greeting("tester", settings.Wait);
      center.Start(vx::errors::Mode_Type::AUTH_MODE, u"");
      vx::app::Main_Menu_Loop loop(center, terminal_, input, out, settings);
      loop.Run();
      return 1;
    });
  }
  EXPECT_EQ(status, 0);
  const std::string shown = sink_->Take();
  const std::size_t end = shown.find("End error : Program aborted by user\n");
  // Stops the test here when the message is absent, since the next search starts at this position.
  // Starting there proves the order: the halt must be reported after the error, and an earlier
  // halt message would not count.
  ASSERT_NE(end, std::string::npos) << shown;
  EXPECT_NE(shown.find("Center halted.", end), std::string::npos) << shown;
  EXPECT_NE(shown.find("Hello \x1b[01;36mtester\x1b[00m !"), std::string::npos);
  // No weights file in a fresh tree: the greeting says what the dialog lacks.
  EXPECT_NE(shown.find("vexmor.wgt1 is missing: the dialog cannot answer until the network is trained"),
            std::string::npos);
}

}  // namespace
