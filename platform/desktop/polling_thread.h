// A thread that waits on its owner's descriptors and on a wake eventfd, and
// is joined on stop: the skeleton of the desktop's listeners. Each turn the
// owner names what to wait for, the thread polls, and the owner handles what
// came; a wake that stop() sent ends the thread before the owner sees it.
#pragma once
#include <poll.h>

#include <atomic>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "platform/platform_api.h"

namespace vellato::desktop {

class VELLATO_PLATFORM_API PollingThread {
 public:
  // Fills the descriptors to wait on and the timeout in milliseconds (-1:
  // none); false ends the thread.
  using Prepare = std::function<bool(std::vector<pollfd>& fds, int& timeout)>;
  // The descriptors with what they returned, and whether wake() was called
  // since the last turn; false ends the thread.
  using Handle = std::function<bool(std::span<const pollfd> fds, bool woken)>;

  PollingThread() = default;
  ~PollingThread();
  PollingThread(const PollingThread&) = delete;
  PollingThread& operator=(const PollingThread&) = delete;

  // False, starting nothing, when no eventfd can be made.
  bool start(Prepare prepare, Handle handle);
  // Ends the thread (at its next poll) and joins it.
  void stop();
  bool running() const { return thread_.joinable(); }
  // Any thread: the poll returns and the owner hears it was woken. Nothing
  // while the thread does not run.
  void wake() const;

 private:
  void run(const Prepare& prepare, const Handle& handle);

  std::thread thread_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_ = false;
};

}  // namespace vellato::desktop
