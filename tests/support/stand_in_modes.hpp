#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "center/mode_task.hpp"
#include "core/errors.hpp"

// Small mode threads that keep the entry protocol of the real modes while
// those are not in place: they show their name when they own the screen and
// keep a journal of what reached them.
namespace vx::center::stand_in_modes {

class Stand_In_Mode : public mode_task::Mode_Task {
 public:
  // Name as shown ("Dialog", "Devel", ...); the halted message follows it.
  Stand_In_Mode(Center_Record& center, errors::Mode_Type mode, std::string name);
  ~Stand_In_Mode() override;

  errors::Mode_Type Mode() const { return mode_; }
  // What reached the mode's hooks, one word each ("Start", "Key a",
  // "Suspend", "Key_Up", ...), oldest first.
  std::vector<std::string> Journal() const;
  void Clear_Journal();
  // The next Key entry with C fails with a Spec_Error (tests).
  void Fail_On_Key(std::optional<char16_t> c);

 private:
  void Note(std::string event);
  void Show();

  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  bool On_Suspend() override;
  void On_Halt() override;
  void Write_Halted_Message() override;
  void On_Key(char16_t c) override;
  void On_Key_Page_Down() override { Note("Key_Page_Down"); }
  void On_Key_Page_Up() override { Note("Key_Page_Up"); }
  void On_Key_Up() override { Note("Key_Up"); }
  void On_Key_Down() override { Note("Key_Down"); }
  void On_Key_Left() override { Note("Key_Left"); }
  void On_Key_Right() override { Note("Key_Right"); }
  void On_Key_Home() override { Note("Key_Home"); }
  void On_Key_End() override { Note("Key_End"); }
  void On_Key_Insert() override { Note("Key_Insert"); }
  void On_Key_Delete() override { Note("Key_Delete"); }
  void On_Key_F9() override { Note("Key_F9"); }
  void On_Key_F10() override { Note("Key_F10"); }
  void On_Key_F11() override { Note("Key_F11"); }
  void On_Key_F12() override { Note("Key_F12"); }
  void On_Escape_Pending(bool pending) override { Note(pending ? "Escape_Pending True" : "Escape_Pending False"); }
  void On_Get_Editor_State(std::uint8_t& state) override { state = editor_state_; }
  void On_Show_Editor_State(std::uint8_t state) override;
  void On_Get_State(std::uint8_t& state) override;
  void On_Set_State(std::uint8_t state) override;
  void On_Show_State_Panels() override { Note("Show_State_Panels"); }
  void On_Rank_Classes(const std::shared_ptr<Ranked_Array>&) override { Note("Rank_Classes"); }
  void On_Redraw() override { Note("Redraw"); }

  const errors::Mode_Type mode_;
  const std::string name_;
  std::uint8_t editor_state_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> journal_;
  std::optional<char16_t> fail_on_;
};

// A stand-in for Mode (DIALOG_MODE, DEVEL_MODE, ORGANIZER_MODE, MULTI_MODE,
// SHELL_MODE or COMMAND_MODE); Range_Error for another mode.
std::unique_ptr<mode_task::Mode_Task> Make_Stand_In(Center_Record& center, errors::Mode_Type mode);

}  // namespace vx::center::stand_in_modes
