/*
 * Checks how the library's _winDebug family reports failures through the headless front end's
 * message boxes. It covers text formatting and truncation, and boxes held back while
 * tonekit::LibraryLock is held and shown after the outermost release. It also covers the bounded
 * waiting list and boxes raised on another thread, which the program's message loop shows.
 * TimerFailure fills the timer's event slots under virtual time so that timeSetEvent fails inside
 * _StartTimer and _SetEvent. Each test starts and ends with a reset front end, so shownBoxes sees
 * only its own boxes.
 */
#include "library/frame/failure_box.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library/clock/timer.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/timer/mmtimer.h"
#include "platform/ui/window.h"
#include "support/watchdog.h"

namespace {

using vellato::platform::headlessFrontEnd;

// Caption and text of one recorded box, compared as a pair so a whole sequence can be checked with
// one EXPECT_EQ.
struct Shown {
  std::string caption;
  std::string text;
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a readable box when a comparison fails.
void PrintTo(const Shown& s, std::ostream* os) { *os << "[" << s.caption << "] " << s.text; }

std::vector<Shown> shownBoxes() {
  std::vector<Shown> shown;
  for (const auto& r : headlessFrontEnd().messageBoxes()) shown.push_back({r.caption, r.text});
  return shown;
}

// A callback that does nothing, used only to occupy timer event slots.
void noTimerEvent(UINT, UINT, DWORD, DWORD, DWORD) {}

class FailureBox : public ::testing::Test {
 protected:
  void SetUp() override { headlessFrontEnd().reset(); }
  void TearDown() override { headlessFrontEnd().reset(); }
};

// The default caption is read from a plain MessageBox call rather than assumed, then the record is
// cleared.
TEST_F(FailureBox, TextsAndCaptions) {
  // What the platform shows for a box without a caption.
  MessageBox(0, "reference", nullptr, MB_OK);
  ASSERT_EQ(headlessFrontEnd().messageBoxes().size(), 1u);
  const std::string defaultCaption = headlessFrontEnd().messageBoxes()[0].caption;
  headlessFrontEnd().reset();

  const std::string long250(250, 'x');
  // _winDebugX shows four uppercase hex digits (2 gives 0002), _winDebuglX shows eight, and
  // _winDebugS formats printf-style. The 250-character text plus '!' comes out as 199 'x', so the
  // cut drops the '!'. An empty caption falls back to the default caption.
  EXPECT_EQ(_winDebug("StartTimer", "timeSetEvent failed"), IDOK);
  EXPECT_EQ(_winDebugX("MidiOpenOutput Error", 2), IDOK);
  _winDebuglX("Long", 0x1F);
  _winDebugX("Word", 0xFFFF);
  _winDebuglX("Long", 0xDEADBEEF);
  _winDebugS("Format", "%s/%d/%ld", "a", -3, int32_t{100000});
  _winDebugS("Cut", "%s!", long250.c_str());
  _winDebug("", "empty caption");
  const std::vector<Shown> expected = {
      {"StartTimer", "timeSetEvent failed"},
      {"MidiOpenOutput Error", "0002"},
      {"Long", "0000001F"},
      {"Word", "FFFF"},
      {"Long", "DEADBEEF"},
      {"Format", "a/-3/100000"},
      {"Cut", std::string(199, 'x')},
      {defaultCaption, "empty caption"},
  };
  EXPECT_EQ(shownBoxes(), expected);
}

TEST_F(FailureBox, ABoxAskedForUnderTheLibraryLockWaitsForItsRelease) {
  {
    tonekit::LibraryLock outer;
    {
      // With the lock taken twice, nothing is shown until the outer lock is released; the first
      // call still returns IDOK without showing anything.
      tonekit::LibraryLock inner;
      EXPECT_EQ(_winDebug("Held", "first"), IDOK);
    }
    _winDebugX("Held", 7);
    EXPECT_EQ(shownBoxes(), std::vector<Shown>{});
  }
  EXPECT_EQ(shownBoxes(), (std::vector<Shown>{{"Held", "first"}, {"Held", "0007"}}));
}

TEST_F(FailureBox, BoxesBeyondTheWaitingListAreDropped) {
  {
    tonekit::LibraryLock lock;
    // Three more boxes than the waiting list holds are asked for while the lock is held.
    for (int i = 0; i < tonekit::kWaitingFailureBoxes + 3; ++i) _winDebugX("Many", static_cast<uint16_t>(i));
  }
  ASSERT_EQ(shownBoxes().size(), static_cast<size_t>(tonekit::kWaitingFailureBoxes));
  EXPECT_EQ(shownBoxes().back().text, "0003");
}

TEST_F(FailureBox, ABoxFromAnotherThreadIsShownByTheProgramsThread) {
  // Bounds the test if the message loop below never ends.
  vellato::testing::Watchdog watchdog(30);
  std::thread timerLike([] {
    tonekit::LibraryLock lock;  // as the timer callback holds it
    _winDebug("StartTimer", "timeSetEvent failed");
  });
  timerLike.join();  // returned without waiting for anyone to answer
  EXPECT_EQ(shownBoxes(), std::vector<Shown>{});
  // Once the queue is empty the idle handler posts quit, so GetMessage returns 0 after the
  // deferred box has been dispatched.
  headlessFrontEnd().setIdleHandler([] { PostQuitMessage(0); });
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(shownBoxes(), (std::vector<Shown>{{"StartTimer", "timeSetEvent failed"}}));
}

class TimerFailure : public FailureBox {
 protected:
  void SetUp() override {
    FailureBox::SetUp();
    vellato::testapi::useVirtualTime();
    _StopTimer();
    _SetEvent(0, 0);
    // Take every event slot of the timer so that timeSetEvent fails.
    for (UINT id = timeSetEvent(0xFFFF, 1, noTimerEvent, 0, TIME_ONESHOT); id != 0;
         id = timeSetEvent(0xFFFF, 1, noTimerEvent, 0, TIME_ONESHOT)) {
      ++slotsTaken_;
    }
    // The fixture is useless unless at least one slot was taken.
    ASSERT_GT(slotsTaken_, 0);
  }
  void TearDown() override {
    vellato::testapi::useVirtualTime();  // frees the slots
    _StopTimer();
    _SetEvent(0, 0);
    FailureBox::TearDown();
  }
  int slotsTaken_ = 0;
};

TEST_F(TimerFailure, StartTimerReportsAndReleasesTheResolution) {
  // On failure _StartTimer returns 0, leaves the speed at 0 and gives back the period it
  // requested.
  EXPECT_EQ(_StartTimer(4), 0);
  EXPECT_EQ(_GetTimerSpeed(), 0);
  EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 0u);
  EXPECT_EQ(shownBoxes(), (std::vector<Shown>{{"StartTimer", "timeSetEvent failed"}}));
}

TEST_F(TimerFailure, SetEventReportsAndKeepsTheRequest) {
  _SetTicklen(1000);
  _SetTicks(0);
  // The failure is reported under the StartTimer caption even though _SetEvent was called.
  EXPECT_EQ(_SetEvent(0, 8), 0);
  EXPECT_EQ(_GetTimerSpeed(), 0);
  EXPECT_EQ(shownBoxes(), (std::vector<Shown>{{"StartTimer", "timeSetEvent failed"}}));
  // The request stays: a periodic timer started later serves it.
  std::vector<int32_t> served;
  // A captureless lambda cannot capture served, so it reaches the vector through this static
  // pointer.
  static std::vector<int32_t>* sink = nullptr;
  sink = &served;
  tonekit::setScheduler([](int32_t now) { sink->push_back(now); });
  // Frees the slots so that the next _StartTimer can succeed.
  vellato::testapi::useVirtualTime();
  ASSERT_EQ(_StartTimer(4), 4);
  vellato::testapi::advanceMilliseconds(8);
  EXPECT_EQ(served, std::vector<int32_t>{8});
  // Clears the scheduler so no later callback writes through sink after served is gone.
  tonekit::setScheduler(nullptr);
}

}  // namespace
