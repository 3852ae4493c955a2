/*
 * Drives the real devel mode for gtest cases and lets them look at the screen it produces. A test
 * calls Make first, which builds the screen, console, window layer and center one upon the other,
 * then Enter_Mode, and from there sends keys with Type or through Devel() and reads the outcome
 * from Shown(). Dialog answers have to be queued in dialogs_ before the key that opens the dialog.
 * Make has no default call, so the accessors have no center to work on until a test has called it.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "center/center.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "engine/path_finding.hpp"
#include "modes/devel/devel_mode.hpp"
#include "tests/support/center_fixture.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test {

// Answers the devel dialogs from a script; an absent answer gives up.
class Devel_Dialogs : public center::Line_Dialogs {
 public:
  // Hands out the oldest answer whatever the prompt says, so tests queue answers in the order the
  // dialogs come. It throws at once instead of waiting, so an unplanned dialog cannot hang a test.
  std::u16string Get_Dialog_Line(std::u16string_view, std::u16string_view, int, int, int) override {
    const std::lock_guard lock(mutex_);
    if (answers_.empty()) throw errors::End_Error("no more answers");
    std::u16string answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::u16string Get_Masked_Line(std::u16string_view, std::u16string_view, int, int, int, bool) override {
    return u"";
  }
  void Answer(std::u16string answer) {
    const std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }

 private:
  std::mutex mutex_;
  std::deque<std::u16string> answers_;
};

// A center whose devel mode is the real one, on a screen of a given size
// shown through the emulator, in a home of its own; its helper threads wait
// long unless a test asks them to hurry.
class Devel_Test : public ::testing::Test {
 protected:
  // Periods of ten minutes outlast a test, which leaves drawing to the calls the test makes
  // itself. The highlighter that returns false keeps the external program out of the run.
  static center::devel_mode::Devel_Settings Quiet_Settings() {
    center::devel_mode::Devel_Settings settings;
    settings.Clock.Deamon_Period = std::chrono::minutes(10);
    settings.Clock.Refresh_Limit = std::chrono::milliseconds(20);
    settings.Goal.Period = std::chrono::minutes(10);
    settings.Goal.Request_Limit = std::chrono::milliseconds(50);
    settings.Goal.Periodic_Limit = std::chrono::milliseconds(50);
    settings.Goal_Refresh_Limit = std::chrono::milliseconds(100);
    settings.Highlight = [](const std::filesystem::path&, strings::Wide_String_Set&) { return false; };
    return settings;
  }

  // The default 67x240 lies above the 47x230 that the mode asks for; a test of the refusal passes
  // 46 lines.
  center::Center_Record& Make(int lines = 67, int columns = 240,
                              center::devel_mode::Devel_Settings settings = Quiet_Settings()) {
    screen_ = std::make_unique<Console_Screen>(lines, columns);
    windows_ = std::make_unique<windows_console::Windows_Console>(lines, columns);
    layer_ = std::make_unique<window::Window>(*windows_, Style_Type::COLOR_AND_COLOR);
    // Set before the lambda below copies settings, since a later change would not reach the mode.
    // Dialogs chosen by the caller are kept.
    if (!settings.Dialogs) settings.Dialogs = &dialogs_;
    center_ = std::make_unique<center::Center_Record>(
        *layer_, search_,
        [settings](center::Center_Record& center, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
          if (mode == center::Mode_Type::DEVEL_MODE) return center::devel_mode::Make_Devel(center, settings);
          return center::stand_in_modes::Make_Stand_In(center, mode);
        },
        Fast_Timing(), config::Config_Settings{}, config_out_);
    center::Auth_Record auth;
    auth.Logname = strings::New_Text("tester");
    center_->Set_Auth(auth);
    return *center_;
  }
  // Ends the center while the layer, console, screen and dialogs it was given still exist.
  ~Devel_Test() override { center_.reset(); }

  center::devel_mode::Devel_Proc& Devel() {
    return dynamic_cast<center::devel_mode::Devel_Proc&>(center_->devel_proc());
  }
  // As the console starts the mode, then enters it.
  void Enter_Mode() {
    // A failed ASSERT_EQ leaves just this helper; the calling test goes on.
    ASSERT_EQ(Devel().Start(), task::Call_Status::SERVED);
    ASSERT_EQ(Devel().Suspend(), task::Call_Status::SERVED);
    ASSERT_EQ(Devel().Resume(), task::Call_Status::SERVED);
  }
  void Type(std::u16string_view keys) {
    for (char16_t key : keys) ASSERT_EQ(Devel().Key(key), task::Call_Status::SERVED);
  }
  // F8 as the console does it.
  void Next_State() {
    // Steps 0, 1, 2 and back to 0, so three calls return to the starting state.
    std::uint8_t state = 0;
    ASSERT_EQ(Devel().Get_Editor_State(state), task::Call_Status::SERVED);
    ASSERT_EQ(Devel().Show_Editor_State(state < 2 ? state + 1 : 0), task::Call_Status::SERVED);
  }
  Screen& Shown() { return screen_->Shown(); }

  // Declared first and so destroyed last: the directory outlives the members that work in it.
  Temp_Home home_;
  Devel_Dialogs dialogs_;
  std::unique_ptr<Console_Screen> screen_;
  std::unique_ptr<windows_console::Windows_Console> windows_;
  std::unique_ptr<window::Window> layer_;
  // Has to stay above search_, whose initializer takes this stream; members are initialized in
  // declaration order.
  std::ostringstream config_out_;
  path_finding::Astar_Task search_{path_finding::Astar_Settings{}, config_out_};
  std::unique_ptr<center::Center_Record> center_;
};

}  // namespace vx::test
