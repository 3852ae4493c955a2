#pragma once

#include <cstdint>
#include <functional>

#include "center/mode_task.hpp"

// The thread of the multi mode: it draws nothing and passes the console's
// calls on to the command shell's thread, inside the same rendezvous, as far
// as the relay state lets them through. F8 cycles that state.
namespace vx::center {

class Multi_Proc : public mode_task::Mode_Task {
 public:
  // Target: the command shell's thread (by default the center's).
  explicit Multi_Proc(Center_Record& center, std::function<mode_task::Mode_Task&()> target = {});
  ~Multi_Proc() override;

  // Typed characters reach the command shell only in state 0; in states 1
  // and 2 they are dropped, in state 3 they and the navigation keys are.
  static bool Passes_Keys(std::uint8_t state) { return state == 0; }
  static bool Passes_Navigation(std::uint8_t state) { return state == 0; }

 private:
  mode_task::Mode_Task& Target();
  std::uint8_t State() const;
  // Relays Call when the state lets navigation through; the call is taken
  // and dropped otherwise, so the console is never kept waiting.
  template <typename Call>
  void Navigate(Call&& call);

  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  bool On_Suspend() override;
  void On_Halt() override;
  void On_Key(char16_t c) override;
  void On_Key_Page_Down() override;
  void On_Key_Page_Up() override;
  void On_Key_Up() override;
  void On_Key_Down() override;
  void On_Key_Left() override;
  void On_Key_Right() override;
  void On_Key_Home() override;
  void On_Key_End() override;
  void On_Key_F12() override;
  void On_Redraw() override;
  void On_Escape_Pending(bool pending) override;
  void On_Get_State(std::uint8_t& state) override;
  void On_Set_State(std::uint8_t state) override;

  std::function<mode_task::Mode_Task&()> target_;
};

}  // namespace vx::center
