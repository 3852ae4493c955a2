// A small main program for the pseudo-terminal tests: the center with
// stand-in modes on a LINES x COLUMNS screen, driven the way the real main
// loop drives it. It starts the center in AUTH_MODE, waits on work_proc,
// says why it woke ("main: quit chosen" or "main: end of input"), then
// resumes and halts the center.
//   center_demo [LINES COLUMNS [DELAY_MS]]
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>

#include "center/center.hpp"
#include "center/center_proc.hpp"
#include "center/work_proc.hpp"
#include "console/terminal_session.hpp"
#include "console/window.hpp"
#include "core/files.hpp"
#include "engine/path_finding.hpp"
#include "tests/support/stand_in_modes.hpp"

int main(int argc, char** argv) {
  const int lines = argc > 2 ? std::atoi(argv[1]) : 39;
  const int columns = argc > 2 ? std::atoi(argv[2]) : 207;
  const int delay = argc > 3 ? std::atoi(argv[3]) : 300;
  try {
    vx::files::Capture_Start_Directory();
    vx::console::Terminal_Session session;
    session.Key_Mode();
    const windows_console::Windows_Console windows(lines, columns);
    const vx::window::Window layer(windows, vx::Style_Type::COLOR_AND_COLOR);
    std::ostringstream engine_out;
    vx::path_finding::Astar_Task search({}, engine_out);
    vx::center::Center_Timing timing;
    timing.Denial = std::chrono::milliseconds(delay);
    timing.Notice = std::chrono::milliseconds(delay);
    timing.Mode_Settle = std::chrono::milliseconds(0);
    vx::center::Center_Record center(layer, search, vx::center::stand_in_modes::Make_Stand_In, timing, {}, engine_out);
    center.Session = &session;
    center.center_proc().Start(vx::errors::Mode_Type::AUTH_MODE, u"");
    const vx::center::Wait_Status status = center.work_proc().Wait();
    if (status == vx::center::Wait_Status::QUIT_CHOSEN) {
      const auto user = center.Current_User();
      vx::center::Put_Line("main: quit chosen by " + (user && user->Logname ? *user->Logname : std::string("nobody")));
    } else {
      vx::center::Put_Line("main: end of input");
    }
    center.center_proc().Resume();
    center.center_proc().Halt();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "center_demo: " << error.what() << std::endl;
    return 1;
  }
}
