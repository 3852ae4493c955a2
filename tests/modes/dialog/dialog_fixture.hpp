/*
 * Runs a Dialog_Editor without the rest of the program, on an emulated screen and with a scripted
 * network. Keys go in through Type, the editor asks Fake_Network, and a test reads the result from
 * the conversation, the frames or the calls the network recorded. The editor works on frames,
 * answer slots and link functions that belong to Dialog_Screen, so a test can change the mode, the
 * escape state or the samples file while it runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "modes/dialog/dialog_task.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test {

// A network that answers "answer 1", "answer 2", ... in turn, or fails.
class Fake_Network : public center::dialog_request::Dialog_Network {
 public:
  std::size_t Cells() const override { return 8; }
  // Throws before anything is recorded, so Coded holds just the texts that were encoded. The
  // vector keeps only the text's length, in cell 0.
  void Encode(std::u16string_view text, center::dialog_request::Vector& question) override {
    if (Fail_Encode) throw errors::Capacity_Error("glossary full");
    Coded.emplace_back(text);
    std::fill(question.begin(), question.end(), 0.0L);
    question[0] = static_cast<long double>(text.size());
  }
  std::u16string Decode(const center::dialog_request::Vector& answer) override {
    // Ask left the query's number in cell 1. After the second query answer[1] is 2, which gives
    // "answer 2", or an empty text if Silent_Answer is 2.
    const int n = static_cast<int>(answer[1]);
    if (Silent_Answer == n) return u"";
    return u"answer " + text::Widen(std::to_string(n));
  }
  void Ask(const center::dialog_request::Vector& question, center::dialog_request::Vector& answer) override {
    // Both failures come before the recording and the count, so a failed query is not in Questions
    // and does not use up a number. Fail_Ask wins if both are set.
    if (Fail_Ask) throw errors::Name_Error("vexmor.wgt2: no such file");
    if (!Ask_Storage_Failure.empty()) throw center::dialog_request::Storage_Failure(Ask_Storage_Failure);
    Questions.push_back(question);
    answer = question;
    answer[1] = static_cast<long double>(++asked);
  }
  // Queries so far; read on any thread.
  int Asked() const { return asked.load(); }
  // The atomic flag is ignored: the call records the samples and returns at once.
  void Retrain(const center::dialog_request::Samples_Set& samples, const std::atomic<bool>&) override {
    if (!Retrain_Storage_Failure.empty()) throw center::dialog_request::Storage_Failure(Retrain_Storage_Failure);
    Retrained.push_back(samples);
  }

  bool Fail_Ask = false;
  bool Fail_Encode = false;
  // The text of a Storage_Failure the call raises; none when empty.
  std::string Ask_Storage_Failure;
  std::string Retrain_Storage_Failure;
  // Queries are numbered from 1, so -1 silences none of them.
  int Silent_Answer = -1;
  std::vector<std::u16string> Coded;
  std::vector<center::dialog_request::Vector> Questions;
  std::vector<center::dialog_request::Samples_Set> Retrained;

 private:
  // Atomic because queries may run on another thread. The flags and vectors above are plain, so
  // set and read them while no call is running.
  std::atomic<int> asked{0};
};

// The dialog editor alone on an emulated screen of Lines x Columns, in a
// home of its own.
class Dialog_Screen {
 public:
  Dialog_Screen(int lines, int columns, center::dialog_request::Deamon_Update update = {})
      : screen_(lines, columns), windows_(lines, columns), layer_(windows_, Style_Type::COLOR_AND_COLOR) {
    // This count lives outside the fixture and would otherwise carry over from an earlier test.
    shared::Sh_Max_Words().Reset();
    std::array<window::Window_Record*, 8> records{};
    // The editor gets pointers into frames_, and the links below capture this, so the object must
    // stay where it was built.
    for (std::size_t i = 0; i < 8; ++i) records[i] = &frames_[i];
    center::dialog_view::View_Links links;
    links.Samples_File = [this] { return samples_file_; };
    links.Escape = [this] { return escape_; };
    center::dialog_task::Editor_Links editor_links;
    editor_links.Mode = [this] { return mode_; };
    // Writes the same member that links.Escape reads, so the view sees a pending escape as soon as
    // the editor sets it.
    editor_links.Set_Escape = [this](bool pending) { escape_ = pending; };
    editor_ = std::make_unique<center::dialog_task::Dialog_Editor>(
        layer_, records, lines, columns, network_,
        center::dialog_request::Answer_Slots{&answer_1_, &response_, &answer_2_, &internal_}, links, editor_links,
        std::move(update));
  }

  center::dialog_task::Dialog_Editor& Editor() { return *editor_; }
  const center::dialog_view::Dialog_State& State() { return editor_->State(); }
  Screen& Shown() { return screen_.Shown(); }
  std::string Bytes() { return screen_.Bytes(); }
  std::size_t Writes() const { return screen_.Writes(); }
  void Type(std::u16string_view keys) {
    for (char16_t c : keys) editor_->Key(c);
  }
  std::vector<std::u16string> Conversation() {
    std::vector<std::u16string> lines;
    const strings::Wide_String_Set& set = State().Dialog_Lines;
    for (int i = 1; i <= set.Last(); ++i) lines.push_back(*set.Items[i]);
    return lines;
  }
  // Text rows of a frame (1 .. 8) as shown, its borders left out.
  std::vector<std::string> Inside(int frame) {
    // Frames are numbered from 1 and the array from 0.
    const windows_console::Window_Type& w = frames_[static_cast<std::size_t>(frame - 1)].Window;
    std::vector<std::string> rows;
    for (int line = w.Line + 1; line < w.Line + w.Height - 1; ++line) {
      const std::string row = Shown().Row(line);
      // Column counts from 1, so used as an index from 0 it already points one past the left
      // border.
      const std::size_t from = static_cast<std::size_t>(static_cast<int>(w.Column));
      std::string inside = row.size() > from ? row.substr(from) : std::string();
      // Cut at the right border: columns are counted in bytes of ASCII here.
      const std::size_t width = static_cast<std::size_t>(static_cast<int>(w.Width) - 2);
      // Drops the right border and whatever lies beyond it; the loop after it strips trailing
      // blanks, so an empty row compares equal to "".
      if (inside.size() > width) inside.resize(width);
      while (!inside.empty() && inside.back() == ' ') inside.pop_back();
      rows.push_back(inside);
    }
    return rows;
  }
  const window::Window_Record& Frame(int n) const { return frames_[static_cast<std::size_t>(n - 1)]; }

  Temp_Home home_;
  Fake_Network network_;
  std::string samples_file_ = "samples_set.txt";
  bool escape_ = false;
  errors::Mode_Type mode_ = errors::Mode_Type::DIALOG_MODE;
  strings::Wide_Text_Access answer_1_ = strings::New_Wide_Text(u"");
  strings::Wide_Text_Access answer_2_ = strings::New_Wide_Text(u"");
  strings::Wide_String_Set response_{1};
  strings::Wide_String_Set internal_{1};

 private:
  Console_Screen screen_;
  windows_console::Windows_Console windows_;
  window::Window layer_;
  std::array<window::Window_Record, 8> frames_;
  // Declared last, so it is destroyed first, while the layer, frames, network and slots it uses
  // still exist.
  std::unique_ptr<center::dialog_task::Dialog_Editor> editor_;
};

}  // namespace vx::test
