#pragma once

// What the mode benches set up alike: a home of their own, dialogs and a
// network that answer at once, and the organizer over a small tree.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_home.hpp"
#include "classes/notes_class.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "modes/devel/devel_editor.hpp"
#include "modes/dialog/dialog_request.hpp"
#include "modes/organizer/organizer_work.hpp"

namespace vx::bench {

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
