// Arms a limit on a test that could hang: if the guarded scope is still
// running when the limit passes, the process reports it and exits with a
// failure, so a hang fails instead of blocking CI.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vellato::test {

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(30), std::string what = "test");
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::string what_;
  std::thread thread_;
};

}  // namespace vellato::test
