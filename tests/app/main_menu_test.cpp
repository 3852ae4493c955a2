#include "app/main_menu.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <deque>
#include <sstream>

#include "app/center_port.hpp"
#include "app/sink_stream.hpp"
#include "app/top_level.hpp"
#include "console/output_sink.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::app::Wait_Status;
using vx::errors::Mode_Type;

// Every call the main program makes of the center and of the terminal, in order.
struct Transcript {
  std::vector<std::string> calls;
};

class Fake_Center : public vx::app::Center_Port {
 public:
  explicit Fake_Center(Transcript& log) : log_(log) {}
  void Start(Mode_Type mode, std::u16string_view input) override {
    log_.calls.push_back("Start " + std::to_string(static_cast<int>(mode)) + " " +
                         std::string(input.begin(), input.end()));
  }
  Wait_Status Wait() override {
    log_.calls.push_back("Wait");
    if (waits.empty()) return Wait_Status::END_OF_INPUT;
    const Wait_Status status = waits.front();
    waits.pop_front();
    return status;
  }
  void Resume() override { log_.calls.push_back("Resume"); }
  void Switch_Mode(Mode_Type mode) override {
    log_.calls.push_back("Switch " + std::to_string(static_cast<int>(mode)));
    if (refuse_switch) throw vx::errors::Spec_Error("mode refused");
  }
  void Halt() override { log_.calls.push_back("Halt"); }

  std::deque<Wait_Status> waits;
  bool refuse_switch = false;

 private:
  Transcript& log_;
};

class Fake_Terminal : public vx::app::Terminal_Port {
 public:
  explicit Fake_Terminal(Transcript& log) : log_(log) {}
  void Key_Mode() override { Switch("key"); }
  void Line_Mode() override { Switch("line"); }
  void Restore() override { log_.calls.push_back("restore"); }

  // The terminal hung up: no mode can be set any more.
  bool gone = false;

 private:
  void Switch(const char* mode) {
    log_.calls.push_back(mode);
    if (gone) throw vx::errors::Io_Error("terminal settings: Input/output error", EIO);
  }
  Transcript& log_;
};

class Main_Menu_Test : public ::testing::Test {
 protected:
  Main_Menu_Test() : center_(log_), terminal_(log_), control_(center_, terminal_) {
    previous_sink_ = vx::console::Set_Sink(sink_);
    vx::shared::testing::Reset_All();
    settings_.Logname = "ann";
    settings_.Restart_Program = home_.Path() / "bin" / "vexmor";
    // The start directory is the running program's own tree.
    settings_.Running_Program = settings_.Restart_Program;
    settings_.Wait = [this](std::chrono::milliseconds span) { waits_.push_back(span); };
  }
  ~Main_Menu_Test() override {
    vx::console::Set_Sink(previous_sink_);
    vx::shared::testing::Reset_All();
  }

  // Runs the loop as the program does, inside the center-level handlers,
  // from a center already started.
  int Run(const std::string& keys) {
    control_.Start(Mode_Type::AUTH_MODE, u"");
    log_.calls.clear();
    std::istringstream input(keys);
    vx::app::Sink_Stream out;
    vx::app::Main_Menu_Loop loop(control_, terminal_, input, out, settings_);
    const int status = vx::app::Center_Level(control_, out, [&] {
      end_ = loop.Run();
      return 0;
    });
    compile_flag_ = loop.Compile_Flag();
    out.flush();
    shown_ = sink_->Take();
    return status;
  }

  // A program that logs its working directory and arguments, one per line,
  // and with Echo prints them too.
  void Write_Logging_Program(const std::filesystem::path& path, const std::filesystem::path& log, bool echo = false,
                             const std::string& then = "") {
    std::filesystem::create_directories(path.parent_path());
    vx::test::Write_File(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } | tee -a '" +
                                   log.string() + "'" + (echo ? "" : " >/dev/null") + "\n" + then +
                                   "\nexit ${STUB_STATUS:-0}\n");
    ::chmod(path.c_str(), 0755);
  }

  bool Shown(std::string_view text) const { return shown_.find(text) != std::string::npos; }

  vx::test::Temp_Home home_;
  Transcript log_;
  Fake_Center center_;
  Fake_Terminal terminal_;
  vx::app::Center_Control control_;
  vx::app::Main_Loop_Settings settings_;
  std::shared_ptr<vx::console::Capture_Sink> sink_ = std::make_shared<vx::console::Capture_Sink>();
  std::shared_ptr<vx::console::Output_Sink> previous_sink_;
  std::vector<std::chrono::milliseconds> waits_;
  std::optional<vx::app::Loop_End> end_;
  bool compile_flag_ = false;
  std::string shown_;
};

using Calls = std::vector<std::string>;

TEST_F(Main_Menu_Test, ReallyQuitHaltsTheCenter) {
  center_.waits = {Wait_Status::SIGNALLED};
  EXPECT_EQ(Run("1\n"), 0);
  EXPECT_EQ(end_, vx::app::Loop_End::QUIT);
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "key", "Resume", "Halt", "line"}));
  EXPECT_TRUE(Shown("Main menu"));
  EXPECT_TRUE(Shown("Compile and Restart"));
  EXPECT_FALSE(Shown("End error"));
}

// A terminal closed at the halting menu: its modes cannot be set, and the
// halt runs all the same.
TEST_F(Main_Menu_Test, ATerminalThatIsGoneStopsNoHalt) {
  center_.waits = {Wait_Status::SIGNALLED};
  terminal_.gone = true;
  EXPECT_EQ(Run("1\n"), 0);
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "key", "Resume", "Halt", "line"}));
}

TEST_F(Main_Menu_Test, EveryChoiceButQuitGoesBackToTheCenter) {
  struct Case {
    std::string keys;
    Calls after_menu;
  };
  const Case cases[] = {
      {"3\n", {"Switch 3", "key", "Resume"}},
      {"4\n", {"Switch 3", "key", "Resume"}},
      {"2\n1\n", {"Switch 3", "key", "Resume"}},
      {"2\n3\n", {"Switch 5", "key", "Resume"}},
      // An empty line at the mode menu is no choice: asked again.
      {"2\n\n4\n", {"Switch 6", "key", "Resume"}},
      {"2\n9\nx\n4\n", {"Switch 6", "key", "Resume"}},
  };
  for (const Case& c : cases) {
    log_.calls.clear();
    center_.waits = {Wait_Status::SIGNALLED, Wait_Status::SIGNALLED};
    // The second menu quits.
    EXPECT_EQ(Run(c.keys + "1\n"), 0) << c.keys;
    Calls expected{"Wait", "line"};
    expected.insert(expected.end(), c.after_menu.begin(), c.after_menu.end());
    expected.insert(expected.end(), {"Wait", "line", "key", "Resume", "Halt", "line"});
    EXPECT_EQ(log_.calls, expected) << c.keys;
  }
}

TEST_F(Main_Menu_Test, HelloGreetsAgainInTheStartLanguage) {
  settings_.Language = vx::app::Language_Type::FR;
  center_.waits = {Wait_Status::SIGNALLED, Wait_Status::SIGNALLED};
  EXPECT_EQ(Run("4\n1\n"), 0);
  EXPECT_TRUE(Shown("------------------\n-- Salut \x1b[01;36mann\x1b[00m !  --\n\n\nI come from the France !\n"));
  EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>(24, std::chrono::milliseconds(25)));
}

TEST_F(Main_Menu_Test, AModeThatRefusesToComeBackLeavesTheLoopWaiting) {
  center_.refuse_switch = true;
  center_.waits = {Wait_Status::SIGNALLED, Wait_Status::SIGNALLED};
  EXPECT_EQ(Run("3\n1\n"), 0);
  EXPECT_EQ(log_.calls,
            (Calls{"Wait", "line", "Switch 3", "key", "Resume", "Wait", "line", "key", "Resume", "Halt", "line"}));
  EXPECT_FALSE(Shown("Specification error"));
}

TEST_F(Main_Menu_Test, EndOfInputAtTheMenuEndsNormally) {
  center_.waits = {Wait_Status::SIGNALLED};
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "key", "Resume", "Halt", "line"}));
  EXPECT_TRUE(Shown("Enter Choice:"));
  EXPECT_TRUE(Shown("End error : Program aborted by user\n"));
}

TEST_F(Main_Menu_Test, EndOfInputReportedByTheCenterEndsNormally) {
  center_.waits = {Wait_Status::END_OF_INPUT};
  EXPECT_EQ(Run(""), 0);
  // Still in its key loop: no Resume, only the halt.
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "Halt", "line"}));
  EXPECT_EQ(shown_, "End error : Program aborted by user\n");
}

TEST_F(Main_Menu_Test, NamedErrorsHaltTheCenterAndGoOn) {
  struct Case {
    std::function<void()> raise;
    std::string line;
  };
  const Case cases[] = {
      {[] { throw vx::errors::Spec_Error("bad"); }, "Specification error\n"},
      {[] { throw vx::errors::Impl_Limit("too big"); }, "Implementation limit\n"},
      {[] { throw vx::errors::Name_Error("data/Lexique383.tsv"); }, ""},
      {[] { throw vx::errors::End_Error("a data file ends early"); }, ""},
  };
  for (const Case& c : cases) {
    Transcript log;
    Fake_Center center(log);
    Fake_Terminal terminal(log);
    vx::app::Center_Control control(center, terminal);
    std::ostringstream out;
    EXPECT_ANY_THROW(vx::app::Center_Level(control, out, [&]() -> int {
      c.raise();
      return 0;
    }));
    EXPECT_EQ(out.str(), c.line);
    // Not started yet: the halt alone, once.
    EXPECT_EQ(log.calls, (Calls{"Halt", "line"})) << c.line;
    control.Shutdown();
    EXPECT_EQ(log.calls.size(), 2u);
  }
}

TEST_F(Main_Menu_Test, PlainRestartRunsTheSameArgumentsVerbatim) {
  const auto log = home_.Path() / "restart.log";
  // Ctrl+C while the new copy runs is the new copy's: this one, waiting, lives on.
  Write_Logging_Program(settings_.Restart_Program, log, false, "kill -INT $PPID");
  settings_.Restart_Arguments = {"-q", "-i", "two words", "", "\"quoted\" \\x"};
  center_.waits = {Wait_Status::SIGNALLED};
  // An empty line at the main menu is Compile and Restart.
  EXPECT_EQ(Run("\n"), 0);
  EXPECT_EQ(end_, vx::app::Loop_End::RESTARTED);
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "key", "Resume", "Halt", "line", "restore"}));
  EXPECT_EQ(vx::test::Read_File(log),
            home_.Path().string() + "\n[-q]\n[-i]\n[two words]\n[]\n[\"quoted\" \\x]\n");
  EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)});
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "make.log")) << "no upgrade, no make";
}

TEST_F(Main_Menu_Test, ARestartThatCannotStartIsAnError) {
  center_.waits = {Wait_Status::SIGNALLED};
  std::istringstream input("5\n");
  vx::app::Sink_Stream out;
  control_.Start(Mode_Type::AUTH_MODE, u"");
  vx::app::Main_Menu_Loop loop(control_, terminal_, input, out, settings_);
  EXPECT_THROW(vx::app::Center_Level(control_, out,
                                     [&] {
                                       loop.Run();
                                       return 0;
                                     }),
               vx::errors::Io_Error);
  EXPECT_TRUE(control_.Halted());
}

struct Upgrade_Case {
  std::string keys;
  bool upgraded;
  std::string version;  // stored afterwards
  bool input_ends = false;
  bool terminal = false;
  int questions = 1;  // times the upgrade question is asked
};

int Count(const std::string& text, std::string_view part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Main_Menu_Test, TheUpgradeQuestion) {
  const Upgrade_Case cases[] = {
      {"y\n0.8.0b\ny\n", true, "0.8.0b"},
      {"o\n1.8.0b\no\n", true, "1.8.0b"},
      // Only lower-case y and o agree; an empty answer is a no.
      {"Y\n", false, "0.7.5a"},
      {"n\n", false, "0.7.5a"},
      {"\n", false, "0.7.5a"},
      // A confirmation that disagrees asks the question again.
      {"y\n0.9.0a\nn\ny\n0.8.0b\ny\n", true, "0.8.0b", false, false, 2},
      {"y\n0.8.0b\nn\nn\n", false, "0.7.5a", false, false, 2},
      // An empty confirmation asks for the confirmation again.
      {"y\n0.8.0b\n\n\ny\n", true, "0.8.0b"},
      // A text that is no version: its message, kept until Enter, no upgrade.
      {"y\n0.8.0\ny\n\n", false, "0.7.5a"},
      {"y\n0.8.0B\ny\n\n", false, "0.7.5a"},
      // The end of a file or pipe: no upgrade.
      {"", false, "0.7.5a", true},
      {"y\n", false, "0.7.5a", true},
      {"y\n0.8.0b\n", false, "0.7.5a", true},
      // Ctrl+D at a terminal asks again; twice in a row, no upgrade.
      {"y\n", false, "0.7.5a", true, true, 2},
      {"", false, "0.7.5a", true, true, 2},
  };
  for (const Upgrade_Case& c : cases) {
    SCOPED_TRACE(c.keys);
    vx::shared::testing::Reset_All();
    std::filesystem::remove(vx::shared::Version().Path());
    log_.calls.clear();
    settings_.Input_Is_Terminal = c.terminal;
    center_.waits = {Wait_Status::SIGNALLED, Wait_Status::SIGNALLED};
    // Devel mode from the mode menu; then the next menu quits.
    testing::internal::CaptureStdout();
    const int status = Run("2\n2\n" + c.keys + (c.input_ends ? "" : "1\n"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(compile_flag_, c.upgraded);
    EXPECT_EQ(vx::shared::Version().Read().Image(), c.version);
    EXPECT_EQ(Count(shown_, "Would you like upgrade this project ? (y/o or n) : "), c.questions);
    EXPECT_EQ(c.keys.find("0.8.0\n") != std::string::npos || c.keys.find("0.8.0B") != std::string::npos,
              printed.find("Exception in To_Version when updating version.\n") != std::string::npos);
    EXPECT_EQ(c.keys.find("0.8.0\n") != std::string::npos || c.keys.find("0.8.0B") != std::string::npos,
              Shown("is not a version such as 0.7.6a: the version stays as it is.\nPress 'enter' to continue."));
    EXPECT_EQ(Shown("please, wait...\n"), c.upgraded);
    EXPECT_EQ(Shown("Done.\n"), c.upgraded);
    // Whatever the answers, the devel mode comes next.
    EXPECT_NE(std::find(log_.calls.begin(), log_.calls.end(), "Switch 4"), log_.calls.end());
  }
}

TEST_F(Main_Menu_Test, EndOfInputInTheUpgradeDialog) {
  // The input ends in the dialog: no upgrade, straight to the devel mode,
  // and the ended input then ends the program normally.
  center_.waits = {Wait_Status::SIGNALLED};
  EXPECT_EQ(Run("2\n2\ny\n"), 0);
  EXPECT_FALSE(compile_flag_);
  EXPECT_EQ(log_.calls, (Calls{"Wait", "line", "Switch 4", "key", "Resume", "Wait", "line", "Halt", "line"}));
}

TEST_F(Main_Menu_Test, CompileAndRestartAfterAnUpgrade) {
  const auto make_log = home_.Path() / "make.log";
  const auto stubs = home_.Path() / "stubs";
  Write_Logging_Program(stubs / "make", make_log, true);
  Write_Logging_Program(settings_.Restart_Program, home_.Path() / "restart.log");
  const std::string old_path = std::getenv("PATH");
  ::setenv("PATH", (stubs.string() + ":" + old_path).c_str(), 1);
  ::setenv("STUB_STATUS", "2", 1);
  // The user went elsewhere meanwhile; make still runs in the start-up directory.
  const auto elsewhere = home_.Path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  center_.waits = {Wait_Status::SIGNALLED, Wait_Status::SIGNALLED};
  testing::internal::CaptureStdout();
  const int status = [&] {
    control_.Start(Mode_Type::AUTH_MODE, u"");
    std::istringstream input("2\n2\ny\n0.8.0b\ny\n5\n\n");
    vx::app::Sink_Stream out;
    vx::app::Main_Menu_Loop loop(control_, terminal_, input, out, settings_);
    return vx::app::Center_Level(control_, out, [&] {
      std::filesystem::current_path(elsewhere);
      return loop.Run() == vx::app::Loop_End::RESTARTED ? 0 : 1;
    });
  }();
  testing::internal::GetCapturedStdout();
  ::setenv("PATH", old_path.c_str(), 1);
  ::unsetenv("STUB_STATUS");
  std::filesystem::current_path(home_.Path());
  EXPECT_EQ(status, 0);
  const std::string here = home_.Path().string();
  EXPECT_EQ(vx::test::Read_File(make_log), here + "\n[all]\n" + here + "\n[update]\n");
  // A failing make is told, with what it printed.
  const std::string shown = sink_->Take();
  EXPECT_NE(shown.find("make all ended with status 2\n" + here + "\n[all]\n"), std::string::npos) << shown;
  EXPECT_TRUE(std::filesystem::exists(home_.Path() / "vx.shared.start_date"));
  EXPECT_NE(shown.find("make update ended with status 2\n"), std::string::npos);
  // The failure stays on show until Enter, before the halt and the restart.
  const std::size_t press = shown.find("Press 'enter' to continue.");
  ASSERT_NE(press, std::string::npos) << shown;
  EXPECT_GT(press, shown.find("make update ended with status 2\n"));
  EXPECT_EQ(vx::shared::Version().Read().Image(), "0.8.0b");
  EXPECT_TRUE(std::filesystem::exists(home_.Path() / "restart.log"));
}

}  // namespace
