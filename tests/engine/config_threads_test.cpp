/*
 * Starts and stops a configuration record together with its search thread and, in the last case, a
 * server with its engine and kernel. Each case declares the search before the record that refers
 * to it, so the record is destroyed first. Halting config_proc also ends the search; with a server
 * present, the request first travels down through server and engine before any of them reports
 * that it has halted. The cases follow this through the text written to the streams they hand in.
 */
#include "engine/config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/params.hpp"
#include "engine/intell.hpp"

namespace {

using namespace std::chrono_literals;
using vx::task::Call_Status;
using vx::config::Config_Record;
using vx::config::Config_Settings;
using vx::path_finding::Astar_Settings;
using vx::path_finding::Astar_Task;

// Millisecond pauses keep a case from waiting on the search's default timing.
Astar_Settings Quick_Search() {
  Astar_Settings settings;
  settings.Step_Period = 1ms;
  settings.Start_Pause = 1ms;
  return settings;
}

Config_Settings Quick_Config() {
  Config_Settings settings;
  settings.Server.Wake = 5ms;
  return settings;
}

// Blank lines inside the text are kept, but a final newline adds no empty line, and the exact line
// count checked later relies on both.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Returns the index of the first match. For an absent line it records a failure and returns the
// number of lines, so the case carries on.
std::size_t Place(const std::vector<std::string>& lines, const std::string& line) {
  const auto at = std::find(lines.begin(), lines.end(), line);
  EXPECT_NE(at, lines.end()) << line;
  return static_cast<std::size_t>(at - lines.begin());
}

TEST(Config_Record, HaltWithoutAServer) {
  std::ostringstream search_out;
  std::ostringstream out;
  Astar_Task search(Quick_Search(), search_out);
  {
    // The inner block destroys the record before its output is read, while the search object lives
    // on and can still be asked for a path.
    Config_Record config(search, Quick_Config(), out);
    EXPECT_EQ(config.the_server(), nullptr);
    bool stopped = false;
    ASSERT_EQ(config.config_proc.Halt(stopped), Call_Status::SERVED);
    EXPECT_TRUE(stopped);
  }
  // Without a server this text reads confitg, while the shutdown with a server prints config. Both
  // are compared letter by letter.
  EXPECT_EQ(out.str(), "Halting confitg\nConfig halted\n");
  vx::search::Element_Lists path;
  bool done = false;
  EXPECT_EQ(search.Get_Path(path, done, 10s), Call_Status::TERMINATED) << "the search thread has ended";
  EXPECT_EQ(search_out.str(), "\nAstar task halted.\n");
}

TEST(Config_Record, IdleEntriesDoNothingAndHaltWorksFromTheWorkingLoop) {
  std::ostringstream out;
  Astar_Task search(Quick_Search(), out);
  Config_Record config(search, Quick_Config(), out);
  EXPECT_EQ(config.config_proc.Start(), Call_Status::SERVED);
  // After Start, the numbers 3 to 22 are served without a visible effect; 23 is the first one
  // beyond the range.
  for (int number = 3; number <= 22; ++number) EXPECT_EQ(config.config_proc.Call_Entry(number), Call_Status::SERVED);
  EXPECT_THROW(config.config_proc.Call_Entry(23), vx::errors::Range_Error);
  bool stopped = false;
  EXPECT_EQ(config.config_proc.Halt(stopped), Call_Status::SERVED);
  EXPECT_TRUE(stopped);
}

TEST(Config_Record, GeometryIsReadAndCheckedBeforeAnyServer) {
  struct Case {
    const char16_t* geometry;  // null: not set
    bool fails;
    std::int64_t lines;
    std::int64_t columns;
  };
  // An unset geometry gives 67 by 240. A refused one stores neither number: with 83x240 the
  // columns would be acceptable, yet the record still shows 1 and 0.
  const std::vector<Case> cases = {
      {nullptr, false, 67, 240}, {u"50x210", false, 50, 210}, {u"83x240", true, 1, 0}, {u"67x321", true, 1, 0}};
  for (const Case& c : cases) {
    // The parameters live outside the record, so they are reset for each case and once more at the
    // end; otherwise a geometry could leak into the next test.
    vx::params::testing::Reset();
    std::ostringstream out;
    Astar_Task search(Quick_Search(), out);
    Config_Record config(search, Quick_Config(), out);
    config.Kit.Params = vx::params::Config_File_Kit();
    if (c.geometry != nullptr) {
      auto& geometry = *config.Kit.Params[vx::params::Parameter_Id_Type::GEOMETRY];
      geometry.Is_Set = true;
      geometry.Value = std::make_shared<std::u16string>(c.geometry);
    }
    if (c.fails) {
      // Passing true asks for a server, so the null pointer afterwards proves that the check
      // throws before one is made. The accepted cases pass false and just take over the geometry.
      EXPECT_THROW(config.Create_Server(config, true, 4), vx::errors::Range_Error);
      EXPECT_EQ(config.the_server(), nullptr);
    } else {
      config.Create_Server(config, false, 4);
      EXPECT_EQ(config.the_server(), nullptr);
    }
    EXPECT_EQ(config.Config_Lines(), c.lines);
    EXPECT_EQ(config.Config_Columns(), c.columns);
  }
  vx::params::testing::Reset();
}

TEST(Config_Record, FullShutdownWithAServer) {
  std::ostringstream out;
  std::ostringstream search_out;
  Astar_Task search(Quick_Search(), search_out);
  {
    Config_Record config(search, Quick_Config(), out);
    config.Kit.Params = vx::params::Config_File_Kit();
    config.Create_Server(config, true, 4);
    const auto server = config.the_server();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->N, 4);
    for (int number : {4, 6, 15, 24}) EXPECT_EQ(server->engine_proc.Call_Entry(number), Call_Status::SERVED);
    // The engine's numbers have gaps: 5 is refused although 4 and 6 are served.
    EXPECT_THROW(server->engine_proc.Call_Entry(5), vx::errors::Range_Error);
    EXPECT_EQ(server->engine_proc.Entry_25({"a", "b", "c", "d", "e", "f", "g"}), Call_Status::SERVED);
    for (int number = 1; number <= 8; ++number) EXPECT_EQ(server->kernel_proc.Call_Entry(number), Call_Status::SERVED);
    bool stopped = false;
    ASSERT_EQ(config.config_proc.Halt(stopped), Call_Status::SERVED);
    EXPECT_TRUE(stopped);
  }
  const std::vector<std::string> lines = Lines(out.str());
  // Ten lines are looked up below, and the eleventh is the empty one in front of the Astar
  // message.
  ASSERT_EQ(lines.size(), 11U) << out.str();
  const std::size_t going_config = Place(lines, "Config : Going to shutdow the server");
  const std::size_t going_server = Place(lines, "Server : Going to shutdow the Engine");
  const std::size_t going_engine = Place(lines, "Engine : Going to halting the Astar process");
  const std::size_t halting_engine = Place(lines, "Halting Engine");
  const std::size_t engine_halted = Place(lines, "Engine halted");
  const std::size_t halting_server = Place(lines, "Halting Server");
  const std::size_t server_halted = Place(lines, "Server halted");
  const std::size_t halting_config = Place(lines, "Halting config");
  const std::size_t config_halted = Place(lines, "Config halted");
  const std::size_t astar_halted = Place(lines, "Engine : Astar processk halted.");
  EXPECT_EQ(lines[astar_halted - 1], "");
  // Only pairs with a fixed order are compared. Engine halted and Halting Server, for instance,
  // both follow Halting Engine but may come in either order, so no check relates them.
  EXPECT_LT(going_config, going_server);
  EXPECT_LT(going_server, going_engine);
  EXPECT_LT(going_engine, astar_halted);
  EXPECT_LT(going_engine, halting_engine);
  EXPECT_LT(halting_engine, engine_halted);
  EXPECT_LT(halting_engine, halting_server);
  EXPECT_LT(halting_server, server_halted);
  EXPECT_LT(halting_server, halting_config);
  EXPECT_LT(halting_config, config_halted);
  EXPECT_LT(server_halted, config_halted);
  // The record's search reports on its own stream, apart from the engine's Astar line in the
  // shared output, so both are seen to end.
  EXPECT_EQ(search_out.str(), "\nAstar task halted.\n");
}

}  // namespace
