// The desktop listeners' thread: a wake reaches the owner's turn, stop ends a
// thread that waits without a timeout, and the owner may end it itself.
#include "platform/desktop/polling_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/watchdog.h"

namespace vellato::testing {
namespace {

using desktop::PollingThread;

// Waits (at most a while) for `done` to hold.
template <class Done>
bool eventually(Done done) {
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST(PollingThread, AWakeReachesTheTurnAndStopJoinsAThreadThatWaitsForever) {
  Watchdog watchdog{60};
  PollingThread thread;
  std::atomic<int> wakes = 0;
  std::atomic<int> turns = 0;
  ASSERT_TRUE(thread.start(
      [](std::vector<pollfd>&, int& timeout) {
        timeout = -1;
        return true;
      },
      [&](std::span<const pollfd>, bool woken) {
        ++turns;
        if (woken) ++wakes;
        return true;
      }));
  EXPECT_TRUE(thread.running());
  thread.wake();
  EXPECT_TRUE(eventually([&] { return wakes.load() == 1; }));
  thread.stop();  // returns although nothing else would end the poll
  EXPECT_FALSE(thread.running());
  EXPECT_EQ(turns.load(), 1) << "the stop's wake is not the owner's";
  thread.wake();  // stopped: nothing to wake, no fault
}

TEST(PollingThread, TheOwnerSeesItsDescriptorsReadyAndMayEndTheThread) {
  Watchdog watchdog{60};
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  PollingThread thread;
  std::atomic<bool> sawData = false;
  ASSERT_TRUE(thread.start(
      [&](std::vector<pollfd>& fds, int&) {
        fds.push_back({pipeFds[0], POLLIN, 0});
        return true;
      },
      [&](std::span<const pollfd> fds, bool woken) {
        EXPECT_EQ(fds.size(), 1u) << "the wake's descriptor is the thread's own";
        sawData = !woken && (fds[0].revents & POLLIN) != 0;
        return false;  // done after the first turn
      }));
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
  EXPECT_TRUE(eventually([&] { return sawData.load(); }));
  thread.stop();  // joins the thread that ended itself
  EXPECT_FALSE(thread.running());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace vellato::testing
