#include "app/component_chain.hpp"

#include <chrono>

#include "classes/notes_class.hpp"
#include "core/errors.hpp"

namespace vx::app {

struct Component_Chain::Parts {
  window::Window_Record Main_Window;
  window::Window_Record Hello_Box;
};

Component_Chain::Component_Chain(const Start_Values& values, Terminal_Port& /*terminal*/)
    : values_(Derive_Chain_Values(values.Lines, values.Columns)),
      windows_(values.Lines, values.Columns),
      the_window_(windows_, values.Style),
      parts_(std::make_unique<Parts>()) {
  classe::notes_class::Set_Width(values.Columns);
  stage_ = 2;
}

Component_Chain::~Component_Chain() = default;

Center_Port& Component_Chain::Center() { throw errors::Use_Error("the control center is not part of this build"); }

void Component_Chain::Initialize_Center() {}

void Component_Chain::Draw_Greeting(std::string_view logname, const Pause& pause) {
  using window::Color_Type;
  const int lines = values_.Lines;
  const int columns = values_.Columns;
  window::Window_Record& main = parts_->Main_Window;
  window::Window_Record& box = parts_->Hello_Box;
  the_window_.Initialize(main, 1, 1, lines, columns, Color_Type::CYAN, Color_Type::WHITE);
  the_window_.Initialize(box, lines / 2 - 1, columns / 2 - 20, 3, 40, Color_Type::CYAN, Color_Type::WHITE);
  the_window_.Draw(main);
  the_window_.Draw(box);
  const Box_Greeting greeting = Greeting_Box_Text(logname);
  the_window_.Put_Text(box, 1, greeting.Column, Color_Type::WHITE, greeting.Text);
  pause(std::chrono::milliseconds(2000));
}

}  // namespace vx::app
