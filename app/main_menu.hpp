#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/center_port.hpp"
#include "app/greeting.hpp"
#include "core/errors.hpp"

// The main thread's part once the center runs: the "Main menu" shown after
// each Quit of the halting menu, the project upgrade asked before the devel
// mode, and the rebuild and restart.
namespace vx::app {

// The keyboard reached its end at a prompt of the main thread (or the
// center reported it): the program ends normally.
class Input_Ended : public errors::End_Error {
 public:
  Input_Ended() : errors::End_Error("end of input") {}
};

struct Main_Loop_Settings {
  Language_Type Language = Language_Type::EN;
  std::string Logname;
  // Ctrl+D at a terminal can be followed by more input; at the end of a
  // file or a pipe nothing ever comes again.
  bool Input_Is_Terminal = false;
  // The restart: this program again, with the arguments it was given. The
  // tree's program is rebuilt and started only when it is the running one;
  // else the running program starts again as it is.
  std::filesystem::path Restart_Program;
  std::filesystem::path Running_Program;
  std::vector<std::string> Restart_Arguments;
  // The screen's width, to which the build's progress line is cut.
  int Columns = 80;
  Pause Wait = Sleep_Pause;
};

enum class Loop_End : std::uint8_t { QUIT, RESTARTED };

class Main_Menu_Loop {
 public:
  Main_Menu_Loop(Center_Control& center, Terminal_Port& terminal, std::istream& input, std::ostream& out,
                 Main_Loop_Settings settings);

  // Until "Realy Quit" or a restart; the center is halted when it returns.
  // Input_Ended at the end of the input.
  Loop_End Run();

  bool Compile_Flag() const { return compile_flag_; }

 private:
  // One pass: the menu after a Quit; true when the loop ends.
  bool Serve_Menu();
  void Choose_Mode();
  void Upgrade_Question();
  void Compile_And_Restart();
  void Back_To(errors::Mode_Type mode);
  // A line of the keyboard; Input_Ended at its end.
  std::string Read_Line();
  // Keeps a message on show until the user has read it: the next screen
  // would cover it.
  void Wait_For_Enter();

  Center_Control& center_;
  Terminal_Port& terminal_;
  std::istream& input_;
  std::ostream& out_;
  Main_Loop_Settings settings_;
  bool compile_flag_ = false;
};

}  // namespace vx::app
