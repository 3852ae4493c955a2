#pragma once

// What the mode benches set up alike: a home of their own, dialogs and a
// network that answer at once, and the organizer over a small tree.

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modes/devel/devel_editor.hpp"
#include "classes/notes_class.hpp"
#include "core/files.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "modes/dialog/dialog_request.hpp"
#include "modes/organizer/organizer_work.hpp"

namespace vx::bench {

// A home and start-up directory of its own for the life of the object,
// removed at the end.
class Bench_Home {
 public:
  explicit Bench_Home(std::string_view name = "vx-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    if (const char* home = std::getenv("HOME")) old_home_ = home;
    ::setenv("HOME", directory_.c_str(), 1);
    old_start_ = files::Start_Directory();
    files::Set_Start_Directory(directory_);
  }
  Bench_Home(const Bench_Home&) = delete;
  Bench_Home& operator=(const Bench_Home&) = delete;
  ~Bench_Home() {
    files::Set_Start_Directory(old_start_);
    if (old_home_)
      ::setenv("HOME", old_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::filesystem::path& Path() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::optional<std::string> old_home_;
  std::filesystem::path old_start_;
};

// Answers every dialog with the bench document's name.
class Open_Dialog : public center::Line_Dialogs {
 public:
  std::u16string Get_Dialog_Line(std::u16string_view, std::u16string_view, int, int, int) override {
    return u"bench.adb";
  }
  std::u16string Get_Masked_Line(std::u16string_view, std::u16string_view, int, int, int, bool) override {
    return u"";
  }
};

// Answers at once: the key path alone is measured.
class Still_Network : public center::dialog_request::Dialog_Network {
 public:
  std::size_t Cells() const override { return 8; }
  void Encode(std::u16string_view, center::dialog_request::Vector&) override {}
  std::u16string Decode(const center::dialog_request::Vector&) override { return u"oui"; }
  void Ask(const center::dialog_request::Vector& question, center::dialog_request::Vector& answer) override {
    answer = question;
  }
  void Retrain(const center::dialog_request::Samples_Set&, const std::atomic<bool>&) override {}
};

// The organizer's command line at LINES x COLUMNS over a root with a few
// notes, drawn to whatever sink is in place.
class Organizer_Stage {
 public:
  Organizer_Stage(int lines, int columns)
      : screen_((classe::notes_class::Set_Width(columns), std::make_shared<const engine::Engine_Screen>(lines, columns))),
        user_(screen_),
        ai_(screen_),
        work_(center::organizer::Organizer_Fields{user_, ai_, expressions_, prompts_, prompt_, mode_box_},
              Links()) {
    for (engine::Terminal_Record* terminal : {&user_, &ai_}) {
      auto root = intell::New_Object(Class_Tag_Type::UNIVERSE);
      root->Name = u"Universe        ";
      for (int i = 0; i < 6; ++i) {
        auto note = intell::New_Object(Class_Tag_Type::NOTE);
        note->Name = u"Note            ";
        root->Children.Append(note);
      }
      terminal->Root = root;
      terminal->Current = root;
    }
    work_.Start_Screen(true);
  }
  Organizer_Stage(const Organizer_Stage&) = delete;
  Organizer_Stage& operator=(const Organizer_Stage&) = delete;

  center::organizer::Organizer_Work& Work() { return work_; }

 private:
  static center::organizer::Organizer_Links Links() {
    center::organizer::Organizer_Links links;
    links.Ask_Network = [](std::u16string_view) { return std::pair<std::u16string, std::u16string>(); };
    return links;
  }
  std::shared_ptr<const engine::Engine_Screen> screen_;
  engine::Terminal_Record user_;
  engine::Terminal_Record ai_;
  std::vector<std::u16string> expressions_;
  std::vector<std::u16string> prompts_;
  std::u16string prompt_ = u"Subject         ";
  window::Window_Record mode_box_;
  center::organizer::Organizer_Work work_;
};

}  // namespace vx::bench
