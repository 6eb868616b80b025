#include "support/watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace vellato::testing {

Watchdog::Watchdog(std::chrono::milliseconds limit, const char* what)
    : thread_([this, limit, what] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
          std::fprintf(stderr, "watchdog: %s did not finish within %lld ms\n", what,
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::abort();
        }
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  thread_.join();
}

}  // namespace vellato::testing
