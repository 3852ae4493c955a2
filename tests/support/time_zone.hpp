#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vx::test {

// TZ is Zone for the life of the object, then as it was (unset included).
class Time_Zone {
 public:
  explicit Time_Zone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  Time_Zone(const Time_Zone&) = delete;
  Time_Zone& operator=(const Time_Zone&) = delete;
  ~Time_Zone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace vx::test
