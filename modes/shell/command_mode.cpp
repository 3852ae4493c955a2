/*
 * Keeps an editable command line, its history and a scrollable result, and turns Enter into either
 * a built-in or a run through sh. Key() sends characters to the line and control keys to Enter,
 * Erase or Complete. Enter tries the built-ins first, then expands an alias and calls Run_Program,
 * which saves the window's text, runs the line, adds the new output to Shell_Log and shows the
 * log's tail. Shell_Log avoids rereading the file by comparing stat stamps. Its line array is
 * shared with the results on show, so the order in which references are dropped decides whether it
 * has to be copied.
 */
#include "modes/shell/command_mode.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "center/line_buffers.hpp"
#include "center/line_output.hpp"
#include "console/ansi_console.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/shell/builtins.hpp"
#include "system/operat.hpp"
#include "system/outils.hpp"

namespace vx::center {

namespace fs = std::filesystem;

namespace {

// Where the first word of a line ends: blanks separate words, a stretch
// between double quotes stays in one.
std::size_t First_Word_End(std::u16string_view line, std::size_t start) {
  // An unclosed quote keeps the word going to the end of the line. For "my tool" -v, quotes
  // included, the result is start + 9, just past the closing quote.
  bool quoted = false;
  std::size_t i = start;
  for (; i < line.size(); ++i) {
    if (line[i] == u'"') quoted = !quoted;
    else if (line[i] == u' ' && !quoted) break;
  }
  return i;
}

// Widths under 16 get a plain cut instead of outils::Shorten, and a negative width, as a very
// narrow panel gives, yields an empty text.
std::u16string Shortened(std::u16string_view text, int width) {
  if (width >= 16) return outils::Shorten(text, width);
  return std::u16string(text.substr(0, static_cast<std::size_t>(std::max(0, width))));
}

}  // namespace

// ---------------------------------------------------------------- the log

Shell_Log::Shell_Log(fs::path path) : path_(std::move(path)) {}

// A file that stat cannot reach gives the default stamp, so two looks at a missing log compare
// equal and cause no reread. Seconds and nanoseconds are joined in one number: 2 s and 5 ns become
// 2000000005.
Shell_Log::Stamp Shell_Log::Current() const {
  Stamp stamp;
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) return stamp;
  stamp.present = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.time_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  return stamp;
}

// The stamp is taken before the read. A write landing in between leaves an older stamp stored, so
// the next call sees a difference and reads again.
const result::Unbounded_Array_Access& Shell_Log::Lines() {
  const Stamp now = Current();
  if (known_ && now == stamp_) return lines_;
  result::Unbounded_Array_Access lines = std::make_shared<result::Unbounded_Array>();
  if (now.present) {
    try {
      // Only the end the window keeps: the log may be of any length.
      lines = operat::Read_Output_Tail(path_);
    } catch (const errors::Io_Error&) {
      // Unreadable or gone between the look and the read: an empty log.
    }
    // Worked out from the stamped size and capped at one byte more than the kept tail; it is not
    // measured by the read itself.
    bytes_read_ += std::min<std::uint64_t>(static_cast<std::uint64_t>(now.size), operat::Kept_Output_Bytes + 1);
  }
  lines_ = std::move(lines);
  stamp_ = now;
  known_ = true;
  return lines_;
}

void Shell_Log::Appended(const result::Unbounded_Array& lines) {
  // Results share their arrays: the cache grows a copy once something else
  // holds the one it has, and in place otherwise.
  if (lines_.use_count() > 1) lines_ = std::make_shared<result::Unbounded_Array>(*lines_);
  for (const std::u16string& line : lines) lines_->Append(line);
  operat::Keep_Output_Tail(*lines_);
  // Stamped after the append, so the shell's own write does not look like a foreign change and the
  // next Lines() answers from memory.
  stamp_ = Current();
  known_ = true;
}

// Call it after the deletion, since the stamp taken here has to describe the missing file. A new
// array is made rather than the old one emptied, because a result may still share the old one.
void Shell_Log::Forget() {
  lines_ = std::make_shared<result::Unbounded_Array>();
  stamp_ = Current();
  known_ = true;
}

// ---------------------------------------------------------------- the shell

Command_Shell::Command_Shell(int lines, int columns, Shell_Services services)
    : lines_(lines),
      columns_(columns),
      services_(std::move(services)),
      visible_lines_(std::max(0, (lines - 9) / 2 - 2)),
      panel_width_(columns / 2),
      result_(std::make_shared<result::Spawn_Result_Record>()),
      // The runner appends in its own home directory: the log is read there.
      log_(operat::Home_Directory().value_or(Home()) / Shell_Log_Name) {
  // Initialising log_ may call Home(), which reads services_, so services_ has to stay declared
  // before log_. The starting height is that of the split view: 49 lines give (49 - 9) / 2 - 2 =
  // 18.
  result_->Lines = std::make_shared<result::Unbounded_Array>();
}

void Command_Shell::Bell() const {
  if (services_.Bell)
    services_.Bell();
  else
    ansi_console::Beep();
}

fs::path Command_Shell::Working_Directory() const { return Working_Directory_Of(services_); }

fs::path Command_Shell::Home() const { return Home_Of(services_); }

void Command_Shell::Set_View(int panel_width, int visible_lines) {
  panel_width_ = std::max(0, panel_width);
  visible_lines_ = std::max(0, visible_lines);
}

// The frame takes a column on each side: a panel of 80 allows 78 characters. Line_Capacity caps
// wider panels at 256.
int Command_Shell::Line_Limit() const { return std::clamp(panel_width_ - 2, 0, Line_Capacity); }

// A null result is ignored and the old one stays; missing Lines are replaced by an empty array,
// which keeps result_ usable without null checks on the record.
void Command_Shell::Set_Result(std::shared_ptr<result::Spawn_Result_Record> result) {
  if (!result) return;
  if (!result->Lines) result->Lines = std::make_shared<result::Unbounded_Array>();
  result_ = std::move(result);
}

int Command_Shell::Output_Count() const { return result_->Lines ? result_->Lines->Length() : 0; }

void Command_Shell::Append_Output(std::u16string_view line) {
  result_->Lines = Append_Unbounded_Line(result_->Lines, line);
}

void Command_Shell::Report(const std::exception& error) {
  Bell();
  try {
    Append_Output(u"error : " + text::Widen(error.what()));
  } catch (const std::exception&) {
    // Nothing more to show than the bell.
  }
}

void Command_Shell::Key(char16_t key) {
  if (!Is_Control_Key(key)) {
    Type(key);
    return;
  }
  switch (key) {
    case 10:
    case 13:
      Enter();
      return;
    case 127:
    case 8:
      Erase();
      return;
    case 9:
      Complete();
      return;
    default:
      return;
  }
}

void Command_Shell::Type(char16_t key) {
  if (static_cast<int>(line_.size()) >= Line_Limit()) {
    Bell();
    return;
  }
  line_.push_back(key);
}

void Command_Shell::Erase() {
  if (!line_.empty()) line_.pop_back();
}

// The listing replaces the output even when the completed line turns out too long; only the typed
// line is then left as it was. Without a completed line in the answer, the typed one stays too.
void Command_Shell::Complete() {
  if (text::Trim_Blanks(std::u16string_view(line_)).empty()) return;
  outils::Entries_Result entries;
  try {
    entries = outils::List_Entries(text::To_Utf8(line_), std::nullopt, Working_Directory().string());
  } catch (const std::exception& error) {
    // Reset before reporting, so that the view goes back to the top on failure as it does on
    // success.
    first_shown_ = 0;
    Report(error);
    return;
  }
  first_shown_ = 0;
  if (entries.Result) {
    if (entries.Result->Lines)
      for (std::u16string& name : *entries.Result->Lines) name = Walk_Name_Text(name);
    Set_Result(std::move(entries.Result));
  }
  if (!entries.Line) return;
  std::u16string completed = Walk_Name_Text(*entries.Line);
  if (static_cast<int>(completed.size()) > Line_Limit()) {
    Bell();
    return;
  }
  line_ = std::move(completed);
}

void Command_Shell::Add_To_History() { history_count_ = Append_Line(history_, line_); }

// Scrolls so that the newest lines end a little above the bottom. With v = 18 and n = 40, (18 - 5)
// / 2 = 6 rows stay free and first_shown_ becomes 40 - 12 = 28. With fewer than v - 2 lines the
// position is left alone.
void Command_Shell::Scroll_To_New() {
  const int n = Output_Count();
  const int v = visible_lines_;
  if (n >= v - 2) first_shown_ = std::max(0, n - (v - (v - 5) / 2));
}

// Built-ins are parsed before aliases, so an alias cannot replace one. They enter the history
// whatever they report, while a program line does so only after success.
void Command_Shell::Enter() {
  if (line_.empty()) return;
  recall_index_ = 1;
  builtin_entered_ = true;
  const Shell_Command_Type kind = Parse_Shell_Command(line_);
  if (kind != Shell_Command_Type::NULL_CMD) {
    Run_Built_In(static_cast<int>(kind));
    Add_To_History();
    line_.clear();
    Scroll_To_New();
    return;
  }
  builtin_entered_ = false;
  attrib::Attribut_Set* aliases = services_.Aliases ? services_.Aliases() : nullptr;
  if (std::optional<std::u16string> expanded = Expand_Alias(line_, aliases)) {
    if (static_cast<int>(expanded->size()) > Line_Limit()) {
      Bell();
      return;
    }
    // The expansion replaces the typed text, so it is what runs, what the history keeps and what
    // stays on the line if the run fails.
    line_ = std::move(*expanded);
  }
  Run_Program();
}

void Command_Shell::Run_Built_In(int kind) {
  // A reference, so the assignments below replace the array of the result on show.
  result::Unbounded_Array_Access& lines = result_->Lines;
  switch (static_cast<Shell_Command_Type>(kind)) {
    case Shell_Command_Type::CLEAR: {
      if (Delete_Log(log_.Path())) {
        log_.Forget();
        lines = std::make_shared<result::Unbounded_Array>();
      } else {
        lines = Append_Unbounded_Line(lines, u"An error occured when attempt of \".shell_file.txt\" deletion.");
        lines = Append_Unbounded_Line(lines, u"Full path : " + Path_Text(log_.Path()));
      }
      return;
    }
    default:
      Run_Shared_Built_In(static_cast<Shell_Command_Type>(kind), line_, services_, lines);
      return;
  }
}

void Command_Shell::Write_Snapshot() const {
  // What the output window shows, not the whole log: a run then costs its
  // own output whatever the log's length.
  const fs::path path = services_.Outfile ? services_.Outfile() : Home() / Shell_Outfile_Name;
  std::string bytes;
  const int n = Output_Count();
  const int last = std::min(n, first_shown_ + visible_lines_);
  for (int i = first_shown_ + 1; i <= last; ++i) {
    bytes += text::To_Utf8((*result_->Lines)[i]);
    bytes += '\n';
  }
  files::Write_Atomic(path, bytes);
}

// The log cache is brought up to date before the run, because Appended adds only the new output to
// it and then stamps the file as known. Lines written by others would otherwise be missing from
// the window.
void Command_Shell::Run_Program() {
  // The snapshot only mirrors the window: a home it cannot be written in
  // must still run the command (the rm that frees the space), and is said
  // after its output.
  std::optional<std::string> snapshot_failure;
  try {
    Write_Snapshot();
  } catch (const std::exception& error) {
    snapshot_failure = error.what();
  }
  // Read anew only when someone else changed the log since our last run.
  log_.Lines();
  result::Spawn_Result_Record ran =
      services_.Run ? services_.Run(line_, Working_Directory()) : Run_Shell_Line_New(line_, Working_Directory());
  auto shown = std::make_shared<result::Spawn_Result_Record>(ran);
  // With a Pid of -1 the log is left alone and the window shows only the lines the run itself
  // returned.
  if (ran.Pid != -1) {
    // The output on show is replaced: let go of the log's lines first, so
    // they grow in place rather than as a copy.
    result_->Lines.reset();
    if (ran.Lines) log_.Appended(*ran.Lines);
    shown->Lines = log_.Lines();
  }
  Set_Result(std::move(shown));
  // Reported once the new result is in place; earlier, the message would go to the result being
  // replaced.
  if (snapshot_failure) Report(std::runtime_error(*snapshot_failure));
  Scroll_To_New();
  // A failed line stays in the input for correction and is kept out of the history.
  if (ran.Return_Code == 0 && ran.Pid != -1) {
    Add_To_History();
    line_.clear();
  }
}

// ---------------------------------------------------------------- keys

void Command_Shell::Key_Page_Down() {
  // Half the window, rounded up: 17 or 18 rows both move by 9. A step that would reach or pass the
  // last line rings instead of moving.
  const int d = visible_lines_ - visible_lines_ / 2;
  if (first_shown_ + d >= Output_Count())
    Bell();
  else
    first_shown_ += d;
}

void Command_Shell::Key_Page_Up() {
  const int d = visible_lines_ - visible_lines_ / 2;
  first_shown_ -= d;
  if (first_shown_ <= 0) {
    Bell();
    first_shown_ = 0;
  }
}

void Command_Shell::Key_Home() { first_shown_ = 0; }

void Command_Shell::Key_End() {
  const int d = visible_lines_ - visible_lines_ / 2;
  const int n = Output_Count();
  first_shown_ = n > d ? n - d : 0;
}

// recall_index_ is 1 when nothing is recalled, and Items counts from 1. With 5 entries the first
// press shows entry 5 and sets the index to 2; after entry 1 it is 6, and the next press rings.
// Enter sets it back to 1.
void Command_Shell::Key_Up() {
  if (history_count_ - recall_index_ < 0) {
    Bell();
    return;
  }
  const strings::Wide_Text_Access& item = history_.Items[history_count_ - recall_index_ + 1];
  line_ = item ? *item : std::u16string();
  if (static_cast<int>(line_.size()) > Line_Limit()) line_.resize(static_cast<std::size_t>(Line_Limit()));
  ++recall_index_;
}

// Undoes one step of Key_Up: with 5 entries and index 4, entry 3 is on show, and this brings entry
// 4 and index 3. From index 2 it returns to an empty line.
void Command_Shell::Key_Down() {
  if (recall_index_ < 2) {
    Bell();
    return;
  }
  if (recall_index_ == 2) {
    line_.clear();
    recall_index_ = 1;
    return;
  }
  const strings::Wide_Text_Access& item = history_.Items[history_count_ - (recall_index_ - 2) + 1];
  line_ = item ? *item : std::u16string();
  // An entry recorded in the full view may exceed the limit of the split view.
  if (static_cast<int>(line_.size()) > Line_Limit()) line_.resize(static_cast<std::size_t>(Line_Limit()));
  --recall_index_;
}

// ---------------------------------------------------------------- status

std::u16string Command_Shell::Status(std::u16string_view label, std::u16string_view value) const {
  std::u16string line(label);
  line += Shortened(console::Shown_Text(value, console::Colours_Type::SHOWN), panel_width_ - 8);
  line += u"     ";
  return std::u16string(Clip_Visible(line, std::max(0, panel_width_ - 2)));
}

std::u16string Command_Shell::Command_Status() const {
  const std::size_t start = line_.find_first_not_of(u' ');
  if (start == std::u16string::npos) return Status(u"cmd: ", u"");
  const std::size_t end = First_Word_End(line_, start);
  return Status(u"cmd: ", std::u16string_view(line_).substr(start, end - start));
}

std::u16string Command_Shell::Argument_Status() const {
  const std::size_t start = line_.find_first_not_of(u' ');
  if (start == std::u16string::npos) return Status(u"arg: ", u"");
  const std::size_t end = First_Word_End(line_, start);
  const std::size_t rest = line_.find_first_not_of(u' ', end);
  return Status(u"arg: ", rest == std::u16string::npos ? std::u16string_view() : std::u16string_view(line_).substr(rest));
}

// While the shown result names no program there is no return code to display, so the value stays
// empty.
std::u16string Command_Shell::Error_Status() const {
  if (result_->Program.empty()) return Status(u"err: ", u"");
  return Status(u"err: ", text::Widen(text::Integer_Image(result_->Return_Code)));
}

// The line goes to sh as one argument, so sh does the splitting, quoting and expansion. An empty
// directory is handed on as no directory.
result::Spawn_Result_Record Run_Shell_Line_New(std::u16string_view line, const fs::path& directory) {
  const std::optional<fs::path> place = directory.empty() ? std::nullopt : std::optional<fs::path>(directory);
  return operat::Execute_Append_New_Program("sh", {"-c", text::To_Utf8(line)}, Shell_Log_Name, place);
}

}  // namespace vx::center
