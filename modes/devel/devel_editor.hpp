#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "center/line_buffers.hpp"
#include "console/window.hpp"
#include "core/docume.hpp"
#include "core/strings.hpp"
#include "modes/devel/devel_highlight.hpp"
#include "modes/devel/devel_writer.hpp"

// The devel editor: one document, its lines and cursor, and what the keys of
// the Document state do to them. It has no thread and never reads the
// keyboard except through the line dialogs it is given; it draws its text
// window through the window layer, and the devel mode lends it everything
// else on the screen (panels, the screen lock, its helper threads).
namespace vx::center {

enum class Editor_State_Type : std::uint8_t { COMMAND_STATE, DOCUMENT_STATE, SEARCH_STATE };

// "Is Command mode ", "Is Document mode", "Is Search mode  ".
std::u16string_view State_Label(Editor_State_Type state);

// The framed one-line dialogs the New and Open keys ask their questions in,
// placed with their top-left corner at (Line, Column). Both raise
// vx::errors::End_Error when the user gives up.
class Line_Dialogs {
 public:
  virtual ~Line_Dialogs() = default;
  virtual std::u16string Get_Dialog_Line(std::u16string_view title, std::u16string_view prompt, int maximum,
                                         int line, int column) = 0;
  // Used as a message box: Title is the message, Prompt the way on.
  virtual std::u16string Get_Masked_Line(std::u16string_view title, std::u16string_view prompt, int maximum,
                                         int line, int column, bool visible) = 0;
  // The message box drawn only, for when the keyboard is not the editor's;
  // the next key answers it.
  virtual void Show_Message(std::u16string_view /*title*/, std::u16string_view /*prompt*/, int /*maximum*/,
                            int /*line*/, int /*column*/) {}
};

// The center's own line dialogs on the screen of Layer, which must outlive it.
class Console_Line_Dialogs : public Line_Dialogs {
 public:
  explicit Console_Line_Dialogs(const window::Window& layer) : layer_(layer) {}
  std::u16string Get_Dialog_Line(std::u16string_view title, std::u16string_view prompt, int maximum, int line,
                                 int column) override;
  std::u16string Get_Masked_Line(std::u16string_view title, std::u16string_view prompt, int maximum, int line,
                                 int column, bool visible) override;
  void Show_Message(std::u16string_view title, std::u16string_view prompt, int maximum, int line,
                    int column) override;

 private:
  const window::Window& layer_;
};

class Devel_Editor;

// What the devel mode lends the editor. Seize and Release bracket every
// drawing (the devel screen lock); the helper calls come only outside them.
class Editor_Host {
 public:
  virtual ~Editor_Host() = default;
  virtual void Seize() {}
  virtual void Release() {}
  // The document panel in its frame, after every key that commits.
  virtual void Draw_Document_Panel(const Devel_Editor&) {}
  // Every frame and panel with the state label, after Ctrl+L and after the
  // dialogs, which leave the screen cleared; the editor then draws its text.
  virtual void Draw_Screen(const Devel_Editor&) {}
  // After every key, under the lock: the editor's state changes only on the
  // devel thread, so the threads that draw the cursor take a copy here.
  virtual void Cursor_Changed(const Devel_Editor&) {}
  // The clock and goal-path threads: paused while a dialog owns the screen,
  // refreshed after a key.
  virtual void Pause_Helpers() {}
  virtual void Resume_Helpers() {}
  virtual void Refresh_Helpers() {}
  // Keys typed already and not yet read (a paste): the drawing of a key is
  // then left to the last of them.
  virtual bool Keys_Waiting() { return false; }
};

// Prints items First + 1 .. of a set inside a window, wrapped (the center's
// Put_Lines by default).
using Put_Lines_Function =
    std::function<Lines_Printed(const strings::Wide_String_Set&, const window::Window_Record&, int first)>;

struct Editor_Services {
  Line_Dialogs* Dialogs = nullptr;  // needed by New and Open
  Editor_Host* Host = nullptr;      // none: no panels, no lock, no helpers
  // The following default to the center's Put_Lines, the system clock, the
  // start-up directory, an empty login name and Highlight_File.
  Put_Lines_Function Put_Lines;
  std::function<docume::Calendar_Time()> Clock;
  // The shell's working directory, against which typed names resolve.
  std::function<std::filesystem::path()> Working_Directory;
  // The logged-in user's login name (8-bit): greeting, copyright, owner.
  std::function<std::string()> Logname;
  Highlight_Function Highlight;
};

// The cursor in the document: Top_Line lines are scrolled above the text
// window; Line_Cursor characters of line Current_Line stand before the
// cursor, which is at (Cursor_Row, Cursor_Column) of the window.
struct Document_Cursor {
  int Top_Line = 0;
  int Current_Line = 1;
  std::u16string Line_Text;
  int Line_Cursor = 0;
  int Line_Length = 0;  // visible columns of Line_Text
  int Cursor_Row = 1;
  int Cursor_Column = 1;
  bool operator==(const Document_Cursor&) const = default;
};

class Devel_Editor {
 public:
  static constexpr int Max_Line_Length = 256;
  static constexpr int Default_Capacity = 16384;
  // Lines coloured above the view, for the comments and strings opened there.
  static constexpr int Highlight_Margin = 300;

  // The text window's geometry comes from the layer's screen size: Text_Width
  // = columns / 2 - 5, Text_Height = ((lines - 19) / 8) * 5 - 3, both at
  // least 1. Range_Error for a capacity outside 27 (the help text) .. 132072.
  Devel_Editor(const window::Window& layer, Editor_Services services, int line_capacity = Default_Capacity);
  Devel_Editor(const Devel_Editor&) = delete;
  Devel_Editor& operator=(const Devel_Editor&) = delete;

  // Keys of the Document state. Editing keys and the other control keys
  // end by handing a changed document to its writer and showing the edited
  // rows in the colours they had; the highlighter's follow once the keys
  // pause (Idle), for the rows around the view. While more
  // keys are waiting (Editor_Host::Keys_Waiting) a key draws nothing: the
  // last of them draws, or Draw_Due when they do not come.
  void Key(char16_t key);
  void Key_Down();
  void Key_Right();
  void Key_Left();
  void Key_Home();

  // The state only, with the document's Opened flag: set on entering the
  // Document state with a named document, cleared on entering the others.
  void Enter_State(Editor_State_Type state);
  Editor_State_Type State() const { return state_; }
  bool Overwrite() const { return overwrite_; }
  void Set_Overwrite(bool overwrite) { overwrite_ = overwrite; }

  // Draws the text window with the document (highlighted where the last
  // run of the highlighter still holds, plain elsewhere) or, with no
  // document open, the help text. Called by the editor's own keys and by the
  // devel mode's redraws, under the screen lock.
  void Show_Text();
  // The work left for when the keys pause: a finished highlighter run
  // shown if the document has not changed since, the next run started on
  // the saved file. True while some of it is still under way (the caller
  // comes back a little later).
  bool Idle();
  // A key's drawing left to the keys waiting after it (Drawing_Due), made now.
  bool Drawing_Due() const { return drawing_due_; }
  void Draw_Due();
  // Waits for the writer: suspend, halt and the end.
  void Finish_Saves();
  // Leaving the mode: once the writer is done, a document whose last lines
  // are not on disk is named with the reason, and the user chooses to retry
  // (as often as wanted) or to go on. Run while the keyboard is the editor's.
  void Confirm_Leaving();
  // "<file> (<reason>)" for a document whose last lines are not on disk
  // (call after Finish_Saves); nothing when the file holds them.
  std::optional<std::u16string> Not_Saved() const;
  // Hands the lines to the writer again and waits for it; true once the
  // file holds them.
  bool Retry_Save();
  // The last write failed and the file is behind the lines: the document
  // panel carries a mark.
  bool Save_Failed() const;
  // A failed write seen when the keys paused is shown at once in a box the
  // next key answers (Enter closes it; other keys go to the box as they
  // would had it been asked then).
  bool Failure_Box_Shown() const { return failure_box_.has_value(); }
  void Answer_Failure_Box(char16_t key);
  // A write or a run of the highlighter under way.
  bool Working() const { return writer_.Busy() || highlighter_.Running(); }
  // Waits for the writer and the highlighter, reports a failed write and
  // does the idle work until none is left (tests, and callers that want the
  // colours at once).
  void Settle();
  // The text window drawn again from the lines already prepared (cursor moves).
  void Redraw_Text();
  // The place of the text window; by default the one of the devel screen.
  const std::optional<window::Window_Record>& Text_Frame() const { return text_frame_; }
  void Set_Text_Frame(const window::Window_Record& frame) { text_frame_ = frame; }

  const docume::Docume_Access& Document() const { return document_; }
  bool Document_Open() const { return document_open_; }
  // The file the document is saved to (the typed name resolved).
  const std::filesystem::path& Document_Path() const { return document_path_; }
  const strings::Wide_String_Set& Document_Lines() const { return document_lines_; }
  const strings::Wide_String_Set& View_Lines() const { return view_lines_; }
  int Shown_Lines() const { return shown_lines_; }
  // Lines typed that the file does not hold yet (a write in flight, or the
  // last one failed).
  bool Unsaved() const;

  // The cursor; the devel mode moves it for Up and End and then calls
  // Place_Cursor, which scrolls and sets the row and column from the line
  // and character positions.
  const Document_Cursor& Cursor() const { return cursor_; }
  Document_Cursor& Cursor() { return cursor_; }
  void Place_Cursor();
  // The character of the current line one screen row above the cursor (Rows
  // -1) or below it (+1), as the line is wrapped on the screen; nothing when
  // the line has no such row.
  std::optional<int> Cursor_A_Row_Away(int rows) const;

  int Text_Width() const { return text_width_; }
  int Text_Height() const { return text_height_; }
  int Line_Capacity() const { return document_lines_.N; }

 private:
  class Screen_Hold;

  void Insert(char16_t key);
  void Tab();
  void Enter();
  void Backspace();
  void Refresh_Screen();
  void New_File();
  void Open_File();

  // Hands a changed document to the writer (unless Save is false), reports
  // a failed write, draws the document panel and the text.
  void Commit(bool save = true);
  // The drawing of Commit: the panel, the text (only the edited row when
  // that is all that changed), the helpers.
  void Draw_Commit();
  // The one row of the line a key edited, drawn again; false when more of
  // the window moved (it is then drawn whole).
  bool Redraw_Edited_Row();
  Lines_Printed Print_Lines(const strings::Wide_String_Set& lines, const window::Window_Record& frame, int from);
  // Whether Line takes exactly one row of the text window.
  bool One_Row(const strings::Wide_Text_Access& line) const;
  // The screen cleared: the text window is drawn whole next time.
  void Clear_Screen();
  // The document as the writer takes it, on the writer's thread.
  Document_Copy Copy_Document() const;
  // The characters of the lines, line ends left out.
  std::int32_t Text_Size();
  // A key the document cannot take: the bell, and the panels as they were.
  void Refuse();
  // The edited line back into view, the cursor placed, then Commit.
  void Show_Edit();
  // The lines handed to the writer when the file is behind them; Retry
  // hands them again after a failure.
  void Submit_If_Changed(bool retry = false);
  // The failure of the newest write, once; empty when it went well.
  std::optional<std::u16string> New_Failure();
  void Report_Failure();
  bool File_Holds(std::uint64_t revision) const;
  bool Showing_Document() const;
  bool Highlight_Due() const;
  // The document's lines a run of the highlighter colours, first and last.
  std::pair<int, int> Highlight_Range() const;
  void Request_Highlight();
  // The view made afresh of the plain lines.
  void Reset_View();
  void Apply_Highlight(const Highlighted& result);
  bool Keep_Unsaved_Lines();
  // Message in a box centred on the screen at Line, read until Enter, or
  // only drawn when Wait is false.
  void Message_Box(std::u16string_view message, int line, bool wait = true);
  // The box of a failure seen when the keys paused, drawn at once.
  void Show_Failure_At_Once(const std::u16string& failure);
  // The helpers paused and the screen cleared for a file dialog; false (the
  // editor back as it was) when there is none or the unsaved lines stay.
  bool Begin_File_Dialog();
  // One line asked in a box of Width centred on the screen, cleared after.
  std::u16string Ask(std::u16string_view title, std::u16string_view prompt, int width);
  void After_Dialog();

  std::u16string Line_At(int index) const;
  void Store_Line(int index, std::u16string text);
  void Insert_Line_After(int index, std::u16string text);
  void Remove_Line(int index);
  void Take_Line();
  void Bell() const;
  void After_Move(bool save_cursor);

  docume::Calendar_Time Now() const;
  std::filesystem::path Working_Directory() const;
  std::string Logname() const;

  const window::Window& layer_;
  Editor_Services services_;
  int screen_lines_;
  int screen_columns_;
  int text_width_;
  int text_height_;
  std::optional<window::Window_Record> text_frame_;

  Editor_State_Type state_ = Editor_State_Type::COMMAND_STATE;
  bool overwrite_ = false;
  docume::Docume_Access document_;
  bool document_open_ = false;
  // The file was read-only when it was opened: edits stay in memory and are
  // never written over it.
  bool read_only_ = false;
  std::filesystem::path document_path_;
  strings::Wide_String_Set document_lines_;
  strings::Wide_String_Set view_lines_;
  int shown_lines_ = 0;
  Document_Cursor cursor_;

  // Every change of the document's lines counts one revision; the file holds
  // Saved_Revision (or what the writer wrote since).
  std::uint64_t revision_ = 0;
  std::optional<std::uint64_t> saved_revision_;
  std::uint64_t fresh_revision_ = 0;  // the lines as New or Open left them
  std::optional<std::uint64_t> submitted_revision_;
  std::uint64_t reported_failure_ = 0;  // the revision whose failed write was shown
  bool retry_ = false;                  // a failure was shown: the next key writes again
  std::optional<std::u16string> failure_box_;  // drawn at once, waiting for the next key
  bool marked_ = false;                        // the panel's mark as last drawn
  // The view follows every edit of the lines, edited lines plain, while
  // View_Valid; the highlighter's colours stand for Highlight_Revision.
  bool view_valid_ = false;
  std::optional<std::uint64_t> highlight_revision_;
  int highlight_first_ = 1, highlight_last_ = 0;  // the lines coloured for Highlight_Revision

  // The writer copies the lines on its own thread: every change of the
  // lines, the path or the revision is made under this lock, a key's edit
  // whole, so a copy never holds half of a key.
  mutable std::mutex lines_mutex_;

  // What the text window shows, so that a key that changed one line of one
  // row redraws that row only: the top line of the last drawing of the
  // document (none: draw it whole), the line edited since, and whether it
  // took one row before the edit.
  std::optional<int> drawn_top_;
  std::optional<int> edited_line_;
  bool edited_was_one_row_ = false;
  bool drawing_due_ = false;  // a key's drawing left to the keys waiting
  // The characters of the document's lines; none: count them again.
  std::optional<std::int64_t> text_size_;

  // Threads last: they end before the lines they were given go.
  Highlight_Worker highlighter_;
  Document_Writer writer_;
};

}  // namespace vx::center
