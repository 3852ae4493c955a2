#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "center/line_buffers.hpp"
#include "console/output_sink.hpp"
#include "console/screen_lock.hpp"
#include "console/window.hpp"
#include "core/strings.hpp"
#include "core/task.hpp"

// The dialog screen: where its eight windows lie, the labels around them, the
// status panel with its counters, and the drawing operations the dialog
// thread combines after each entry. It only draws: the caller holds the
// dialog's lock around every operation but Layout_Dialog_Screen.
namespace vx::center::dialog_view {

using window::Color_Type;

inline constexpr std::int32_t Dialog_Capacity = 2880;
inline constexpr std::int32_t Samples_Capacity = 1024;
inline constexpr std::int32_t Glossary_Capacity = 4096;

// The 45 characters the status line offers as the preferred alphabet.
inline constexpr std::u16string_view Alphabet = u"a\u00e0\u00e2\u00e4e\u00e9\u00e8\u00ea\u00ebi\u00ef\u00eeo\u00f4u\u00f9ybcdfghjklmnpqrstvwxz.;?!'_ -";

inline constexpr std::string_view Dialog_Error = "Error during dialog printing !";
inline constexpr std::string_view Glossary_Error = "Error during glossary printing !";
inline constexpr std::string_view Samples_Error = "Error during samples printing !";

// Frames 1 .. 8 of the dialog screen.
enum Pane : int {
  TITLE_BAR = 1,
  OUTER_FRAME,
  INPUT,
  RESPONSE,
  INTERNAL_DIALOG,
  DIALOG,
  STATUS_PANEL,
  SIDE_PANE
};

// The editing state of the input line, the conversation and the two side
// lists; the dialog thread owns it.
struct Dialog_State {
  explicit Dialog_State(int columns) : Max_Line_Length(columns - 4) {}

  std::u16string Input_Line;
  int Cursor = 1;  // 1 .. length + 1
  int Max_Line_Length;
  int Chars_Typed = 0;  // typed minus removed, since the start
  bool Overwrite = false;
  strings::Wide_String_Set Dialog_Lines{Dialog_Capacity};
  strings::Wide_String_Set Samples_Lines{Samples_Capacity};
  strings::Wide_String_Set Glossary_Lines{Glossary_Capacity};
  bool Show_Glossary = false;
  bool Samples_Loaded = false;
  std::int32_t Dialog_Top = 0;
  int Dialog_Rows = 0;
  std::int32_t Lines_Count = 0;
  std::int32_t Samples_Top = 0;
  std::int32_t Samples_Count = 0;
  std::int32_t Glossary_Top = 0;
  std::int32_t Glossary_Count = 0;
  int Word_Count = 0;
};

// Where the view finds the rest of the program.
struct View_Links {
  // The samples file the initialisation chose (relative: from the start-up
  // directory, then from its data folder).
  std::function<std::string()> Samples_File = [] { return std::string("samples_set.txt"); };
  // The center's escape flag.
  std::function<bool()> Escape = [] { return false; };
  // The glossary file shown in the side pane.
  std::filesystem::path Glossary_File = "data/glossary.txt";
};

// The lock around every drawing on the dialog screen.
using Dialog_Lock = console::Screen_Lock;

// Place of one pane: line, column, lines, columns.
struct Place {
  int Line, Column, Lines, Columns;
  bool operator==(const Place&) const = default;
};
// The place of Pane on a screen of L lines and C columns. The Dialog pane
// is kept on the screen and clear of the status panel.
Place Pane_Place(Pane pane, int lines, int columns);

// The maximum-words setting, read again only when its file has changed.
class Max_Words_Reader {
 public:
  std::int32_t Value();

 private:
  struct Stamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Modified{};
    bool Exists = false;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> seen_;
  std::int32_t value_ = 0;
};

class Dialog_View {
 public:
  // Windows[0 .. 7] are the window records of frames 1 .. 8; they, Layer and
  // State must outlive the view.
  Dialog_View(const window::Window& layer, std::array<window::Window_Record*, 8> windows, int lines, int columns,
              Dialog_State& state, View_Links links = {});

  const window::Window& Layer() const { return layer_; }
  window::Window_Record& Window_Of(Pane pane) const { return *windows_[static_cast<std::size_t>(pane - 1)]; }
  int Lines() const { return lines_; }
  int Columns() const { return columns_; }

  void Layout_Dialog_Screen();
  void Draw_Dialog_Skeleton();
  void Draw_Frame(Pane pane);
  void Put_Status_Panel(bool recount);
  void Put_Escape_Text();
  void Put_Dialog_Pane();
  void Put_Side_Pane(std::int32_t from);
  // The top line of the list the side pane shows.
  std::int32_t& Side_Top();
  std::int32_t Side_Count() const;
  void Load_Side_List();
  void Load_Glossary_List();
  void Load_Samples_List();
  void Put_Input_Text();
  void Put_Cursor();
  void Redraw_Input_Line();
  // One of the line sets of the two answers, drawn in its window from line 0.
  void Put_Answer_Lines(Pane pane, const strings::Wide_String_Set& set);
  // The time in the title bar, the terminal cursor left where it was.
  void Put_Clock(std::chrono::system_clock::time_point now);

  // Appends Line to the conversation and keeps Lines_Count.
  void Append_Dialog_Line(std::u16string_view line);

 private:
  const window::Window& layer_;
  std::array<window::Window_Record*, 8> windows_;
  int lines_;
  int columns_;
  Dialog_State& state_;
  View_Links links_;
  Max_Words_Reader max_words_;
};

// "YYYY-MM-DD HH:MM:SS" of Now at time offset 0.
std::u16string Clock_Image(std::chrono::system_clock::time_point now);

}  // namespace vx::center::dialog_view
