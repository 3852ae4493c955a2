#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classes/notes_class.hpp"
#include "core/errors.hpp"
#include "core/langua.hpp"
#include "core/parole.hpp"
#include "core/strings.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "modes/organizer/organizer_work.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/small_lexicon.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test {

// The organizer's command line without its thread, on its own screen and
// in its own home: two terminals whose trees start with a Universe root, a
// network that echoes what it is asked, and a goal path the test sets.
class Organizer_Stage {
 public:
  explicit Organizer_Stage(int lines = 67, int columns = 240)
      : columns_set_((classe::notes_class::Set_Width(columns), columns)),
        screen(std::make_shared<const engine::Engine_Screen>(lines, columns)),
        user(screen),
        ai(screen),
        console(lines, columns),
        work(Fields(), Links()) {
    for (engine::Terminal_Record* terminal : {&user, &ai}) {
      auto root = intell::New_Object(Class_Tag_Type::UNIVERSE);
      root->Name = u"Universe        ";
      terminal->Root = root;
      terminal->Current = root;
    }
  }

  void Type(std::u16string_view keys) {
    for (char16_t c : keys) {
      if (auto request = work.Key(c)) requests.push_back(*request);
    }
  }
  // Bytes written since the last look, counting the bells among them.
  int Bells() {
    int bells = 0;
    for (char c : console.Bytes())
      if (c == '\a') ++bells;
    return bells;
  }
  // A screen row as a person reads it.
  std::string Row(int line) { return console.Shown().Row(line); }
  // Screen row of a window's text line, and a window's text at that line.
  static int Row_Of(const engine::Window_Type& window, int line) { return static_cast<int>(window.Line) + line; }
  std::string Window_Text(const engine::Window_Type& window, int line) {
    const std::string row = Row(Row_Of(window, line));
    const auto first = static_cast<std::size_t>(window.Column);  // the column after the border
    const auto width = static_cast<std::size_t>(window.Width) - 2;
    if (row.size() <= first) return {};
    std::string inside = row.substr(first, width);
    while (!inside.empty() && inside.back() == ' ') inside.pop_back();
    return inside;
  }

  bool columns_set_;
  Temp_Home home;
  std::shared_ptr<const engine::Engine_Screen> screen;
  engine::Terminal_Record user;
  engine::Terminal_Record ai;
  std::vector<std::u16string> expressions;
  std::vector<std::u16string> prompts;
  std::u16string prompt = u"Subject         ";
  window::Window_Record mode_box;
  Console_Screen console;
  classe::Abstracted_Vectors found;
  bool search_done = true;
  int clears = 0;
  std::vector<std::u16string> asked;
  std::pair<std::u16string, std::u16string> answers{u"first answer", u"second answer"};
  // The network fails with this text when it is not empty.
  std::string network_failure;
  std::vector<center::organizer::Goal_Request> requests;
  center::organizer::Organizer_Work work;

 private:
  center::organizer::Organizer_Fields Fields() {
    return {user, ai, expressions, prompts, prompt, mode_box, "user_objects_file.txt", "ai_objects_file.txt"};
  }
  center::organizer::Organizer_Links Links() {
    center::organizer::Organizer_Links links;
    links.Ask_Network = [this](std::u16string_view sentence) {
      asked.emplace_back(sentence);
      if (!network_failure.empty()) throw errors::Name_Error(network_failure);
      return answers;
    };
    links.Found_Path = [this] { return found; };
    links.Search_Done = [this] { return search_done; };
    links.Clear_Found_Path = [this] {
      ++clears;
      found = classe::Abstracted_Vectors();
    };
    return links;
  }
};

}  // namespace vx::test
