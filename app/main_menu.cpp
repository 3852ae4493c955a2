#include "app/main_menu.hpp"

#include <chrono>
#include <optional>

#include "app/rebuild.hpp"
#include "app/top_level.hpp"
#include "app/vexmor_main.hpp"
#include "console/get_line.hpp"
#include "console/input_source.hpp"
#include "console/menu_handler.hpp"
#include "console/shown_text.hpp"
#include "console/terminal_door.hpp"
#include "core/shared.hpp"
#include "system/compil.hpp"

namespace vx::app {

namespace {

using dovevero::menu_handler::Menu_Handler;
using dovevero::menu_handler::Menu_Record;
using errors::Mode_Type;

constexpr int Menu_Choices_Max = 20;
constexpr int Menu_Text_Max = 75;

// The upgrade dialog gives up: the user asked for no upgrade, or the input
// cannot answer any more.
struct No_Upgrade {};

bool Agrees(const std::string& answer) { return !answer.empty() && (answer[0] == 'y' || answer[0] == 'o'); }

}  // namespace

Main_Menu_Loop::Main_Menu_Loop(Center_Control& center, Terminal_Port& terminal, std::istream& input,
                               std::ostream& out, Main_Loop_Settings settings)
    : center_(center), terminal_(terminal), input_(input), out_(out), settings_(std::move(settings)) {}

Loop_End Main_Menu_Loop::Run() {
  for (;;) {
    switch (center_.Wait()) {
      case Wait_Status::SIGNALLED:
        break;
      case Wait_Status::END_OF_INPUT:
        // The halt's lines go on a clean screen, not into the center's last drawing.
        Clear_Terminal_Screen(out_);
        throw Input_Ended();
      case Wait_Status::ENDED:
        throw errors::Use_Error("the center ended before its halting menu was quit");
    }
    const Menu_Handler handler(Menu_Choices_Max, Menu_Text_Max, input_);
    Menu_Record menu(handler, 5);
    menu.Set_Header("Main menu");
    menu.Set_Choice(1, "Realy Quit");
    menu.Set_Choice(2, "Choose new mode");
    menu.Set_Choice(3, "Do nothing");
    menu.Set_Choice(4, "hello !");
    menu.Set_Choice(5, "Compile and Restart");
    menu.Has_Default = true;
    menu.Default_Choice = 5;
    out_.flush();
    int choice = 0;
    try {
      choice = handler.Get_Choice(menu);
    } catch (const errors::End_Error&) {
      throw Input_Ended();
    }
    switch (choice) {
      case 1:
        center_.Shutdown();
        return Loop_End::QUIT;
      case 2:
        Choose_Mode();
        break;
      case 3:
        Back_To(Mode_Type::DIALOG_MODE);
        break;
      case 4:
        Console_Greeting(out_, settings_.Language, settings_.Logname, settings_.Wait, false);
        Back_To(Mode_Type::DIALOG_MODE);
        break;
      default:
        Compile_And_Restart();
        return Loop_End::RESTARTED;
    }
  }
}

void Main_Menu_Loop::Choose_Mode() {
  const Menu_Handler handler(Menu_Choices_Max, Menu_Text_Max, input_);
  Menu_Record menu(handler, 4);
  menu.Set_Header("Mode menu");
  menu.Set_Choice(1, "Dialog mode");
  menu.Set_Choice(2, "Devel mode");
  menu.Set_Choice(3, "Organizer mode");
  menu.Set_Choice(4, "Multi mode");
  menu.Has_Default = false;
  int choice = 0;
  try {
    choice = handler.Get_Choice(menu);
  } catch (const errors::End_Error&) {
    throw Input_Ended();
  }
  const auto mode = static_cast<Mode_Type>(choice + 2);
  if (mode == Mode_Type::DEVEL_MODE)
    Upgrade_Question();
  else
    Back_To(mode);
}

void Main_Menu_Loop::Back_To(Mode_Type mode) {
  out_.flush();
  // The mode first, then the keyboard: keys typed after the answer reach the
  // mode chosen, not the one before it.
  try {
    center_.Switch_Mode(mode);
  } catch (const errors::Spec_Error&) {
    // The mode refused to come back; the center goes on and so does the loop.
  }
  center_.Resume();
}

std::string Main_Menu_Loop::Read_Line() {
  out_.flush();
  try {
    return dovevero::Get_Line(input_);
  } catch (const errors::End_Error&) {
    throw Input_Ended();
  }
}

void Main_Menu_Loop::Wait_For_Enter() {
  out_ << "Press 'enter' to continue." << std::flush;
  try {
    Read_Line();
  } catch (const Input_Ended&) {
    // A signal halts the program, never restarts it.
    if (console::Input_Interrupt() != 0) throw;
    // Nobody left to read it; the next read ends the loop.
    out_ << '\n';
  }
}

void Main_Menu_Loop::Upgrade_Question() {
  int ends_in_a_row = 0;
  // A line, or nothing after Ctrl+D at a terminal, which asks again from the
  // start; at the end of a file or pipe, or at a second Ctrl+D, no upgrade.
  auto ask = [&](std::string_view prompt) -> std::optional<std::string> {
    out_ << prompt;
    try {
      std::string line = Read_Line();
      ends_in_a_row = 0;
      return line;
    } catch (const Input_Ended&) {
      input_.clear();
      out_ << '\n';
      if (!settings_.Input_Is_Terminal || ++ends_in_a_row >= 2) throw No_Upgrade();
      return std::nullopt;
    }
  };
  try {
    for (;;) {
      out_ << '\n';
      const std::optional<std::string> answer = ask("Would you like upgrade this project ? (y/o or n) : ");
      if (!answer) continue;
      if (!Agrees(*answer)) break;
      const std::optional<std::string> version_text = ask("Enter the new version : ");
      if (!version_text) continue;
      out_ << "The new version is " << console::Shown_Outside(*version_text) << '\n';
      std::optional<std::string> confirmation;
      do {
        confirmation = ask("This informations are exect (y/o or n) or Ctrl+D to abort : ");
      } while (confirmation && confirmation->empty());
      if (!confirmation || !Agrees(*confirmation)) continue;
      // A text that is no version changes nothing: no start date, no stored version.
      out_.flush();
      Version_Record version;
      try {
        version = To_Version(*version_text);
      } catch (const errors::Range_Error&) {
        console::terminal_door::Out().flush();
        out_ << console::Shown_Outside(*version_text) << " is not a version such as 0.7.6a: the version stays as it is." << '\n';
        Wait_For_Enter();
        break;
      }
      out_ << "please, wait..." << std::endl;
      try {
        compil::Find_Sources();
        console::terminal_door::Out().flush();
        out_ << "Done." << std::endl;
        compil::Set_Start_Date(std::chrono::system_clock::now());
        shared::Assign_Version(version);
      } catch (const std::exception& error) {
        // A full disk or a read-only file ends the upgrade, not the program.
        console::terminal_door::Out().flush();
        out_ << "The upgrade is dropped:" << '\n' << console::Shown_Outside(error.what()) << '\n';
        Wait_For_Enter();
        break;
      }
      compile_flag_ = true;
      break;
    }
  } catch (const No_Upgrade&) {
    // Straight on to the devel mode.
  }
  Back_To(Mode_Type::DEVEL_MODE);
}

void Main_Menu_Loop::Compile_And_Restart() {
  std::filesystem::path program = settings_.Restart_Program;
  // A start directory that is not this program's tree may hold anything
  // under bin/vexmor: neither built nor run.
  if (!Is_Same_Program(settings_.Restart_Program, settings_.Running_Program)) {
    out_ << "\n"
         << console::Shown_Outside(settings_.Restart_Program.string())
         << " is not this program: no rebuild, the program starts again as it is." << '\n';
    Wait_For_Enter();
    program = settings_.Running_Program;
  } else if (compile_flag_ && !Rebuild_Sources(out_, settings_.Columns)) {
    Wait_For_Enter();
  }
  out_.flush();
  center_.Shutdown();
  // The new copy gets the terminal as the user had it, not in our modes.
  terminal_.Restore();
  Run_Restart(program, settings_.Restart_Arguments);
  settings_.Wait(std::chrono::seconds(1));
}

}  // namespace vx::app
