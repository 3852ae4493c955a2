/*
 * Runs a whole center inside a test, with its keyboard and terminal replaced by objects the test
 * holds. The fixture puts them in place and restores the old ones when it goes. A test calls Make,
 * then may use Start_In to log in, Type to queue keys and Output to read the bytes drawn. The
 * center reads those keys while the test's thread adds more, so the queue is guarded by a mutex,
 * and results that come later are awaited with Eventually.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "center/astar_proc.hpp"
#include "center/center.hpp"
#include "center/center_proc.hpp"
#include "center/console_proc.hpp"
#include "center/users_file.hpp"
#include "center/work_proc.hpp"
#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "console/window.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "tests/support/stand_in_modes.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test {

// Keys the test types while the center runs: a read waits for them, Wake
// ends the keyboard reader's wait, and Close ends the input.
class Feed_Source : public console::Input_Source {
 public:
  void Type(std::u16string_view keys) {
    {
      const std::lock_guard lock(mutex_);
      keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
    changed_.notify_all();
  }
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }
  // True once the keys have been taken, which does not mean that they have been acted on.
  bool Drained() const {
    const std::lock_guard lock(mutex_);
    return keys_.empty();
  }
  void Wake() override {
    {
      const std::lock_guard lock(mutex_);
      // The flag outlasts the notice, so a wake that comes before the reader starts to wait still
      // ends that wait.
      woken_ = true;
    }
    changed_.notify_all();
  }
  std::optional<char16_t> Read(bool wait) override {
    std::unique_lock lock(mutex_);
    // A wake does not end this wait; with wait false and no key the answer is nullopt at once,
    // unless the input is closed.
    if (wait) changed_.wait(lock, [this] { return !keys_.empty() || closed_; });
    return Next();
  }

 protected:
  std::optional<char16_t> Read_Until_Woken() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !keys_.empty() || closed_ || woken_; });
    // Cleared whichever condition ended the wait, so one wake ends at most one wait.
    woken_ = false;
    return Next();
  }

 private:
  // The caller holds mutex_. Queued keys go out before the end of input is reported, so keys typed
  // ahead of Close are not lost.
  std::optional<char16_t> Next() {
    if (!keys_.empty()) {
      const char16_t c = keys_.front();
      keys_.pop_front();
      return c;
    }
    if (closed_) throw errors::End_Error("end of input");
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<char16_t> keys_;
  bool closed_ = false;
  bool woken_ = false;
};

// Until Holds, or fails the test after a generous deadline.
inline bool Eventually(const std::function<bool()>& holds,
                       std::chrono::milliseconds deadline = std::chrono::milliseconds(10'000)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!holds()) {
    // Returns false and leaves the verdict to the caller, which has to assert the result.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Delays short enough for tests.
inline center::Center_Timing Fast_Timing() {
  center::Center_Timing timing;
  timing.Console_Wait = std::chrono::milliseconds(20);
  timing.Panels_Limit = std::chrono::milliseconds(20);
  timing.Mode_Settle = std::chrono::milliseconds(0);
  timing.Denial = std::chrono::milliseconds(1);
  timing.Notice = std::chrono::milliseconds(1);
  timing.Path_Limit = std::chrono::milliseconds(50);
  return timing;
}

// A center of stand-in modes on a 39 x 207 screen, its output captured, its
// keys typed by the test, in a home of its own with LOGNAME "tester" whose
// password is "secret".
class Center_Test : public ::testing::Test {
 protected:
  static constexpr int Lines = 39;
  static constexpr int Columns = 207;

  Center_Test()
      : sink_(std::make_shared<console::Capture_Sink>()),
        previous_sink_(console::Set_Sink(sink_)),
        input_(std::make_shared<Feed_Source>()),
        previous_input_(console::Set_Input(input_)) {
    // Copied before setenv, which may invalidate the pointer; an unset variable stays nullopt and
    // is unset again at the end.
    if (const char* logname = std::getenv("LOGNAME")) old_logname_ = logname;
    ::setenv("LOGNAME", "tester", 1);
  }
  ~Center_Test() override {
    // The center goes first, while the test's sink and input are still in place for its threads.
    center_.reset();
    console::Set_Input(previous_input_);
    console::Set_Sink(previous_sink_);
    if (old_logname_)
      ::setenv("LOGNAME", old_logname_->c_str(), 1);
    else
      ::unsetenv("LOGNAME");
  }

  // The users file holds "tester" with the password "secret".
  void Write_Tester() {
    auto user = std::make_shared<player::User_Record>(Player_Kind_Type::HUMAN_PLAYER, 4);
    user->Logname = strings::New_Text("tester");
    user->Password_Digest = strings::New_Text(center::users_file::Digest(u"secret"));
    center::users_file::Write_Users(home_.Path() / "users.txt", {user});
  }

  center::Center_Record& Make(center::Mode_Factory modes = center::stand_in_modes::Make_Stand_In) {
    center_ = std::make_unique<center::Center_Record>(layer_, search_, std::move(modes), Fast_Timing(),
                                                      config::Config_Settings{}, config_out_);
    return *center_;
  }
  center::Center_Record& Center() { return *center_; }
  center::stand_in_modes::Stand_In_Mode& Stand_In(center::Mode_Type mode) {
    // Throws std::bad_cast if the factory made a real mode here.
    return dynamic_cast<center::stand_in_modes::Stand_In_Mode&>(*Center().Mode_Thread(mode));
  }
  // Logs in as tester and picks Choice in the starting menu (1 Dialog,
  // 2 Devel, 3 Organizer, 4 Multi).
  void Start_In(int choice) {
    // The file and the keys are ready before Start, so the login finds both. For choice 4 the keys
    // are secret, newline, 4, newline.
    Write_Tester();
    Type(u"secret\n" + text::Widen(std::to_string(choice)) + u"\n");
    ASSERT_EQ(Center().center_proc().Start(center::Mode_Type::AUTH_MODE, u""), task::Call_Status::SERVED);
  }

  void Type(std::u16string_view keys) { input_->Type(keys); }
  // Every byte written so far (the capture is kept whole).
  std::string Output() {
    // Take hands over the bytes since the last call; they are gathered here so that offsets into
    // the output stay valid from one call to the next.
    output_ += sink_->Take();
    return output_;
  }

  Temp_Home home_;
  windows_console::Windows_Console windows_{Lines, Columns};
  window::Window layer_{windows_, Style_Type::COLOR_AND_COLOR};
  std::shared_ptr<console::Capture_Sink> sink_;
  std::shared_ptr<console::Output_Sink> previous_sink_;
  std::shared_ptr<Feed_Source> input_;
  std::shared_ptr<console::Input_Source> previous_input_;
  std::optional<std::string> old_logname_;
  std::string output_;
  std::ostringstream config_out_;
  path_finding::Astar_Task search_{path_finding::Astar_Settings{}, config_out_};
  // Declared last, so destroyed before the layer, the search and the stream it was built with.
  std::unique_ptr<center::Center_Record> center_;
};

}  // namespace vx::test
