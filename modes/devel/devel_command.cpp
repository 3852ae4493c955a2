/*
 * Edits a command line, runs it on Enter and keeps its output for paging. The cursor counts from 1
 * and may stand one past the last character. Key takes typed and control characters, while the
 * arrow and page keys have methods of their own; each tells the caller what to redraw. Enter runs
 * a built-in directly or expands an alias and runs a shell line, then clears the line and restarts
 * the walk through the history.
 */
#include "modes/devel/devel_command.hpp"

#include <algorithm>

#include "center/line_buffers.hpp"
#include "center/line_output.hpp"
#include "console/ansi_console.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/shell/builtins.hpp"
#include "system/operat.hpp"
#include "system/outils.hpp"

namespace vx::center {

namespace fs = std::filesystem;

// The width is at least 1 and the page at least 0, whatever the caller passes.
Devel_Command::Devel_Command(int text_width, int output_page, Command_Services services)
    : text_width_(std::max(1, text_width)), output_page_(std::max(0, output_page)), services_(std::move(services)) {}

void Devel_Command::Bell() const {
  if (services_.Bell)
    services_.Bell();
  else
    ansi_console::Beep();
}

fs::path Devel_Command::Working_Directory() const { return Working_Directory_Of(services_); }

fs::path Devel_Command::Home() const { return Home_Of(services_); }

Command_Redraw Devel_Command::Key(char16_t key, bool overwrite) {
  if (!Is_Control_Key(key)) return Type(key, overwrite);
  switch (key) {
    case 127:
      return Erase(overwrite);
    case 9:
      return Complete();
    case 12:
      return Command_Redraw::SCREEN;
    case 10:
      return Enter();
    default:
      return Command_Redraw::VIEW;
  }
}

Command_Redraw Devel_Command::Type(char16_t key, bool overwrite) {
  const int length = static_cast<int>(line_.size());
  // A full line refuses the key in overwrite mode too, even with the cursor inside the line.
  if (length >= text_width_) {
    Bell();
    return Command_Redraw::LINE;
  }
  const auto at = static_cast<std::size_t>(cursor_ - 1);
  if (cursor_ == length + 1) {
    line_.push_back(key);
  } else if (overwrite) {
    line_[at] = key;
  } else {
    line_.insert(at, 1, key);
  }
  ++cursor_;
  return Command_Redraw::LINE;
}

// Overwrite mode leaves a blank so that the text to the right keeps its place. With the cursor at
// 4, the character at index 2 goes and the cursor moves to 3.
Command_Redraw Devel_Command::Erase(bool overwrite) {
  if (cursor_ <= 1) {
    Bell();
    return Command_Redraw::VIEW;
  }
  const auto before = static_cast<std::size_t>(cursor_ - 2);
  if (overwrite)
    line_[before] = u' ';
  else
    line_.erase(before, 1);
  --cursor_;
  return Command_Redraw::VIEW;
}

Command_Redraw Devel_Command::Complete() {
  if (text::Trim_Blanks(std::u16string_view(line_)).empty()) {
    Bell();
    return Command_Redraw::VIEW;
  }
  outils::Entries_Result entries;
  try {
    entries = outils::List_Entries(text::To_Utf8(line_), std::nullopt, Working_Directory().string());
  } catch (const std::exception&) {
    // An ill-formed pattern or a directory that cannot be read: nothing to offer.
    Bell();
    return Command_Redraw::VIEW;
  }
  // A completed line replaces the typed one only if it fits the width; otherwise the line and the
  // listing stay as they were. Without one, the result found becomes the listing.
  if (entries.Line) {
    std::u16string completed = Walk_Name_Text(*entries.Line);
    if (static_cast<int>(completed.size()) > text_width_) {
      Bell();
      return Command_Redraw::VIEW;
    }
    line_ = std::move(completed);
    cursor_ = static_cast<int>(line_.size()) + 1;
    listing_.reset();
    return Command_Redraw::VIEW;
  }
  if (entries.Result && entries.Result->Lines)
    for (std::u16string& name : *entries.Result->Lines) name = Walk_Name_Text(name);
  listing_ = std::move(entries.Result);
  return Command_Redraw::VIEW;
}

Command_Redraw Devel_Command::Enter() {
  // Back to the newest end, so the next Key_Up recalls the last history line.
  history_index_ = 1;
  const Shell_Command_Type kind = Parse_Shell_Command(line_);
  // Built-ins write into the existing result, so there must be one with a line array before the
  // first of them runs.
  if (!result_) {
    result_ = std::make_shared<result::Spawn_Result_Record>();
    result_->Lines = std::make_shared<result::Unbounded_Array>(1);
  }
  if (kind != Shell_Command_Type::NULL_CMD) {
    Run_Built_In(static_cast<int>(kind));
    history_count_ = Append_Line(history_, line_);
  } else {
    std::u16string command = line_;
    attrib::Attribut_Set* aliases = services_.Aliases ? services_.Aliases() : nullptr;
    // Expansion works on the copy, leaving line_ as typed.
    if (std::optional<std::u16string> expanded = Expand_Alias(command, aliases)) command = std::move(*expanded);
    result::Spawn_Result_Record ran =
        services_.Run ? services_.Run(command, Working_Directory())
                      : Run_Shell_Line(command, Devel_Log_Name, Working_Directory());
    result_ = std::make_shared<result::Spawn_Result_Record>(std::move(ran));
  }
  line_.clear();
  cursor_ = 1;
  // A completion's listing gives way to the command's output and status.
  listing_.reset();
  output_offset_ = 0;
  // Shows the end of the output. Until the frame's height is known, the view stays at the top.
  if (frame_height_ > 0 && result_->Lines)
    output_offset_ = Last_Page_Start(*result_->Lines, frame_height_, frame_width_);
  return Command_Redraw::SCREEN_PANELS;
}

void Devel_Command::Run_Built_In(int kind) {
  result::Unbounded_Array_Access& lines = result_->Lines;
  switch (static_cast<Shell_Command_Type>(kind)) {
    case Shell_Command_Type::CLEAR: {
      const fs::path log = Home() / Devel_Log_Name;
      // A deleted log also empties the output shown; a failure keeps it and adds a line that says
      // so.
      if (Delete_Log(log)) {
        lines = std::make_shared<result::Unbounded_Array>(1);
      } else {
        lines = Append_Unbounded_Line(lines, u"An error occured when attempt of \"" + Path_Text(log) + u"\" deletion.");
      }
      return;
    }
    default:
      Run_Shared_Built_In(static_cast<Shell_Command_Type>(kind), line_, services_, lines);
      return;
  }
}

std::optional<std::u16string> Devel_Command::Message() const {
  if (!result_) return std::nullopt;
  if (result_->Success) return result_->Program + u" Success";
  return result_->Program + u" Error : " + text::Widen(text::Integer_Image(result_->Return_Code));
}

Command_Redraw Devel_Command::Key_Page_Down() {
  if (!result_ || !result_->Lines) {
    Bell();
    return Command_Redraw::OUTPUT_PAGE;
  }
  // Moves by half a page, rounded up: a page of 9 moves 9 - 4 = 5 lines. A move that would start
  // at or past the end only beeps.
  const int next = output_offset_ + (output_page_ - output_page_ / 2);
  if (next >= result_->Lines->Length())
    Bell();
  else
    output_offset_ = next;
  return Command_Redraw::OUTPUT_PAGE;
}

Command_Redraw Devel_Command::Key_Page_Up() {
  if (!result_ || !result_->Lines) {
    Bell();
    output_offset_ = 0;
    return Command_Redraw::OUTPUT_PAGE;
  }
  const int next = output_offset_ - (output_page_ - output_page_ / 2);
  // A move past the top beeps but still goes to the first line.
  if (next < 0) {
    Bell();
    output_offset_ = 0;
  } else {
    output_offset_ = next;
  }
  return Command_Redraw::OUTPUT_PAGE;
}

void Devel_Command::Take_History_Line(int number) {
  // An empty history slot gives an empty line.
  const strings::Wide_Text_Access& item = history_.Items[number];
  line_ = item ? *item : std::u16string();
  cursor_ = static_cast<int>(line_.size()) + 1;
}

Command_Redraw Devel_Command::Key_Up() {
  if (history_count_ > 0 && history_count_ - history_index_ >= 0) {
    Take_History_Line(history_count_ - history_index_ + 1);
    ++history_index_;
  } else {
    Bell();
  }
  return Command_Redraw::LINE;
}

Command_Redraw Devel_Command::Key_Down() {
  if (history_index_ > 2) {
    Take_History_Line(history_count_ - history_index_ + 3);
    --history_index_;
  } else if (history_index_ == 2) {
    line_.clear();
    cursor_ = 1;
    history_index_ = 1;
  } else {
    Bell();
  }
  return Command_Redraw::LINE;
}

Command_Redraw Devel_Command::Key_Left() {
  // On an empty line the key is ignored without a beep.
  if (line_.empty()) return Command_Redraw::NONE;
  if (cursor_ > 1)
    --cursor_;
  else
    Bell();
  return Command_Redraw::NONE;
}

Command_Redraw Devel_Command::Key_Right() {
  if (line_.empty()) return Command_Redraw::NONE;
  if (cursor_ <= static_cast<int>(line_.size()))
    ++cursor_;
  else
    Bell();
  return Command_Redraw::NONE;
}

Command_Redraw Devel_Command::Key_Home() {
  cursor_ = 1;
  return Command_Redraw::NONE;
}

Command_Redraw Devel_Command::Key_End() {
  cursor_ = static_cast<int>(line_.size()) + 1;
  return Command_Redraw::NONE;
}

}  // namespace vx::center
