// Window timers in virtual time: WM_TIMER at each elapse, never a second one
// waiting unread, and none after KillTimer or the window's end.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_api.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

// Tests window timers against a clock the test moves by hand. Each test starts timers with
// SetTimer and moves virtual time with advanceMilliseconds. It then checks the platform message
// queue through waiting(), or pumps the queue and reads what a RecordingWindow received through
// timerMessages(). The fixture turns virtual time on after the base setup and back to real time
// after the base teardown, so timers elapse only when a test advances the clock.
class WindowTimer : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    vellato::testapi::useVirtualTime();
  }
  void TearDown() override {
    UiTest::TearDown();
    vellato::testapi::useRealTime();
  }
  // Counts every message still queued and not yet pumped, of any kind, for any window.
  static size_t waiting() { return vellato::platform::messageQueue().size(); }
  // Pumps the queue, keeps only the WM_TIMER records and then clears the window's record, so each
  // call reports only what arrived since the previous call.
  static std::vector<RecordedMessage> timerMessages(RecordingWindow& w) {
    RecordingWindow::pump();
    std::vector<RecordedMessage> got = w.only({WM_TIMER});
    w.clear();
    return got;
  }
};

TEST_F(WindowTimer, PostsAtEachElapseOneAtATime) {
  RecordingWindow w;
  // Drops what the window recorded while it was being created.
  w.clear();
  ASSERT_EQ(SetTimer(w.hwnd(), 7, 33, nullptr), 7);
  vellato::testapi::advanceMilliseconds(32);
  // One millisecond short of the 33 ms period, nothing is queued yet.
  EXPECT_EQ(waiting(), 0u);
  vellato::testapi::advanceMilliseconds(1);
  // The timer's id, 7, comes back as the wParam.
  EXPECT_EQ(timerMessages(w), (std::vector<RecordedMessage>{{w.hwnd(), WM_TIMER, 7, 0, true}}));
  // A program that reads late finds one message, not one per elapse.
  vellato::testapi::advanceMilliseconds(330);
  // 330 ms is ten more periods, yet only one message waits.
  EXPECT_EQ(waiting(), 1u);
  EXPECT_EQ(timerMessages(w).size(), 1u);
  // Reading late does not stop the timer: the next period delivers again.
  vellato::testapi::advanceMilliseconds(33);
  EXPECT_EQ(timerMessages(w).size(), 1u);

  EXPECT_TRUE(KillTimer(w.hwnd(), 7));
  // A second KillTimer finds nothing to kill.
  EXPECT_FALSE(KillTimer(w.hwnd(), 7));
  vellato::testapi::advanceMilliseconds(1000);
  EXPECT_EQ(waiting(), 0u);
}

TEST_F(WindowTimer, ASecondStartOfTheSameTimerReplacesTheFirst) {
  RecordingWindow w;
  RecordingWindow other;
  w.clear();
  ASSERT_EQ(SetTimer(w.hwnd(), 1, 100, nullptr), 1);
  ASSERT_EQ(SetTimer(other.hwnd(), 1, 100, nullptr), 1);
  vellato::testapi::advanceMilliseconds(60);
  // Restarting id 1 at 60 ms moves its next elapse to 60 + 50 = 110 ms.
  ASSERT_EQ(SetTimer(w.hwnd(), 1, 50, nullptr), 1);
  vellato::testapi::advanceMilliseconds(45);  // the replaced one would be due, the other window's is
  EXPECT_TRUE(timerMessages(w).empty());
  EXPECT_EQ(other.only({WM_TIMER}).size(), 1u);
  vellato::testapi::advanceMilliseconds(5);
  EXPECT_EQ(timerMessages(w).size(), 1u);
}

TEST_F(WindowTimer, EndsWithItsWindowAndRefusesWhatCannotRun) {
  auto w = std::make_unique<RecordingWindow>();
  const HWND gone = w->hwnd();
  ASSERT_EQ(SetTimer(gone, 2, 10, nullptr), 2);
  // Destroying the window has to end its timer as well.
  w.reset();
  vellato::testapi::advanceMilliseconds(100);
  EXPECT_EQ(waiting(), 0u);
  EXPECT_FALSE(KillTimer(gone, 2));
  // A destroyed window's handle can no longer take a timer, so SetTimer returns 0.
  EXPECT_EQ(SetTimer(gone, 2, 10, nullptr), 0);

  RecordingWindow live;
  // An interval of zero is refused.
  EXPECT_EQ(SetTimer(live.hwnd(), 3, 0, nullptr), 0);
  int started = 0;
  // Of 40 ids, the test expects exactly 16 to start.
  for (UINT id = 1; id <= 40; ++id) started += SetTimer(live.hwnd(), id, 1000, nullptr) == id ? 1 : 0;
  EXPECT_EQ(started, 16) << "a fixed number of timers";
}

}  // namespace
