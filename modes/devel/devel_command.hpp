#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/attrib.hpp"
#include "core/result.hpp"
#include "core/strings.hpp"
#include "modes/shell/builtins.hpp"

// The devel editor's Command state: a one-line shell in the command frame.
// It keeps the line, its cursor, the history of built-in lines, the output
// of the last command and the listing of the last completion; it draws
// nothing and says after each key how much of the screen shows something new.
namespace vx::center {

// The log of the devel commands, in the home directory.
inline constexpr std::string_view Devel_Log_Name = ".Out_File.txt";

// What a key changed on the screen, from least to most.
enum class Command_Redraw : std::uint8_t {
  NONE,         // nothing drawn (the cursor alone may have moved)
  LINE,         // the command frame
  OUTPUT_PAGE,  // the output frame, from the paging offset
  VIEW,         // the output view and the command frame
  SCREEN,       // the whole screen, the four right-hand panels left blank
  SCREEN_PANELS // the whole screen with every panel
};

// What the Command state needs of the center (Run: Run_Shell_Line with the devel log by default).
using Command_Services = Shell_Hooks;

class Devel_Command {
 public:
  static constexpr int History_Capacity = 2048;

  // Text_Width: the longest line (columns / 2 - 5); Output_Page: the paging
  // height ((lines - 17) / 8 * 3).
  Devel_Command(int text_width, int output_page, Command_Services services);

  // A key of the Command state: characters, DEL, TAB, Ctrl+L, Enter; other
  // control characters change nothing.
  Command_Redraw Key(char16_t key, bool overwrite);
  Command_Redraw Key_Page_Down();
  Command_Redraw Key_Page_Up();
  Command_Redraw Key_Up();
  Command_Redraw Key_Down();
  Command_Redraw Key_Left();
  Command_Redraw Key_Right();
  Command_Redraw Key_Home();
  Command_Redraw Key_End();
  // The output frame's window size: each command's output opens on its last
  // page, so the newest lines are in sight (Page Up goes back).
  void Set_Output_Frame(int height, int width) {
    frame_height_ = height;
    frame_width_ = width;
  }

  const std::u16string& Line() const { return line_; }
  // 1 .. length + 1.
  int Cursor() const { return cursor_; }
  int Text_Width() const { return text_width_; }
  // The output of the last command (none before the first Enter).
  const std::shared_ptr<result::Spawn_Result_Record>& Result() const { return result_; }
  // The listing of the last completion that did not complete the line.
  const std::shared_ptr<result::Spawn_Result_Record>& Listing() const { return listing_; }
  int Output_Offset() const { return output_offset_; }
  // "sh Success", "sh Error :  1": the run status of the result, if any.
  std::optional<std::u16string> Message() const;
  const strings::Wide_String_Set& History() const { return history_; }

 private:
  Command_Redraw Type(char16_t key, bool overwrite);
  Command_Redraw Erase(bool overwrite);
  Command_Redraw Complete();
  Command_Redraw Enter();
  void Run_Built_In(int kind);
  void Bell() const;
  std::filesystem::path Working_Directory() const;
  std::filesystem::path Home() const;
  void Take_History_Line(int number);

  const int text_width_;
  const int output_page_;
  Command_Services services_;
  std::u16string line_;
  int cursor_ = 1;
  strings::Wide_String_Set history_{History_Capacity};
  int history_count_ = 0;
  int history_index_ = 1;
  int output_offset_ = 0;
  int frame_height_ = 0;
  int frame_width_ = 0;
  std::shared_ptr<result::Spawn_Result_Record> result_;
  std::shared_ptr<result::Spawn_Result_Record> listing_;
};

}  // namespace vx::center
