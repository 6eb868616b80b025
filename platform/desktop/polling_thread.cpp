/*
 * Runs a loop on its own thread that asks a prepare callback for fds and a timeout, then polls
 * them together with an eventfd. The results go to a handle callback. wake() writes to the eventfd
 * so another thread can cut a poll short, and stop() sets a flag, wakes the loop and joins it. The
 * loop ends when either callback returns false.
 */
#include "platform/desktop/polling_thread.h"

#include <errno.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vellato::desktop {

PollingThread::~PollingThread() { stop(); }

bool PollingThread::start(Prepare prepare, Handle handle) {
  if (running()) return true;
  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  if (wakeFd_ < 0) return false;
  stopping_ = false;
  thread_ = std::thread([this, prepare = std::move(prepare), handle = std::move(handle)] { run(prepare, handle); });
  return true;
}

void PollingThread::stop() {
  if (!running()) return;
  stopping_ = true;
  wake();
  thread_.join();
  close(wakeFd_);
  wakeFd_ = -1;
}

void PollingThread::wake() const {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void PollingThread::run(const Prepare& prepare, const Handle& handle) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    int timeout = -1;
    if (!prepare(fds, timeout)) return;
    fds.push_back({wakeFd_, POLLIN, 0});
    // On EINTR nothing is ready, so woken is false and the loop runs again.
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    const bool woken = fds.back().revents != 0;
    if (woken) {
      uint64_t count = 0;
      // Reading resets the eventfd counter, so several wakes before this read cost only one turn.
      [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    if (stopping_) return;
    // The wake fd was appended last, so dropping it leaves handle exactly the fds that prepare
    // gave.
    fds.pop_back();
    if (!handle(fds, woken)) return;
  }
}

}  // namespace vellato::desktop
