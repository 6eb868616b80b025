// Ends the test process when a test runs past its limit, so a hang (a lost
// wake-up, a deadlock) fails the test instead of blocking the run.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellato::testing {

class Watchdog {
 public:
  explicit Watchdog(int seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace vellato::testing
