// Fails a test that hangs instead of letting it block the run: if the
// watchdog is still alive after its limit, the process reports and aborts.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellato::testing {

class Watchdog {
 public:
  Watchdog(std::chrono::milliseconds limit, const char* what);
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
