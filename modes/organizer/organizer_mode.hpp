#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "center/mode_task.hpp"
#include "core/task.hpp"
#include "modes/organizer/organizer_clock.hpp"
#include "modes/organizer/organizer_work.hpp"

// The organizer mode's thread: organizer commands typed against the user's
// and the AI's object trees, goal-path requests on F9 to F11, a clock line
// and a spinner while the mode owns the screen, and both trees saved, when
// they changed, as the mode is left and at the halt.
namespace vx::center {

struct Organizer_Timing {
  // The active wait's time-out, at which the clock line and the spinner
  // are drawn.
  std::chrono::milliseconds Tick{1000};
};

class Organizer_Proc : public mode_task::Mode_Task {
 public:
  // Links left empty default to the center's goal path, the engine's
  // screen and the program's network.
  explicit Organizer_Proc(Center_Record& center, organizer::Organizer_Links links = {},
                          Organizer_Timing timing = {}, Oclock::Clock now = std::chrono::system_clock::now);
  ~Organizer_Proc() override;

  // Read between calls (each call's return orders it after the thread's work).
  const organizer::Organizer_Work& Work() const { return work_; }
  const Oclock& Clock() const { return oclock_; }
  // Calls of the active wait's time-out so far.
  int Ticks() const { return ticks_.load(); }

 private:
  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  void On_Redraw() override;
  bool On_Suspend() override;
  void On_Halt() override;
  void Write_Halted_Message() override;
  void On_Key(char16_t c) override;
  void On_Key_F9() override;
  void On_Key_F10() override;
  void On_Key_F11() override;
  std::optional<task::Time_Span> Active_Timeout() const override { return timing_.Tick; }
  void On_Active_Timeout() override;

  organizer::Organizer_Links Center_Links(organizer::Organizer_Links links);
  void Set_Terminal();
  void Fetch_Path();

  const Organizer_Timing timing_;
  task::Binary_Semaphore organizer_lock_{1};
  organizer::Organizer_Work work_;
  bool started_ = false;
  std::vector<std::string> save_failures_;
  std::atomic<int> ticks_{0};
  Oclock oclock_;
};

}  // namespace vx::center
