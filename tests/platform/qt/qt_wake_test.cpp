// GetMessage waits inside Qt's event loop: a post from another thread wakes
// it, and Qt's own events (timers, the user's gestures) keep running meanwhile.
#include <gtest/gtest.h>

#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "qt_test_fixture.h"
#include "support/watchdog.h"

using vellato::testing::QtUiTest;

// Counts the C++ allocations of the threads that ask for it, to show that a
// post and the Qt front-end's wake-up allocate nothing on the posting thread.
namespace {
thread_local bool countAllocations = false;
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (countAllocations) allocations.fetch_add(1);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr UINT kPing = WM_USER + 40;

class QtWakeTest : public QtUiTest {};

TEST_F(QtWakeTest, PostFromAnotherThreadWakesTheWait) {
  vellato::testing::Watchdog watchdog(30);
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
      while (!waiting.load()) std::this_thread::yield();
      // Most rounds post while the loop sleeps in Qt's dispatcher, the
      // first few race its entry.
      if (round >= 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      PostMessage(0, kPing, static_cast<WPARAM>(round), 0);
    });
    waiting.store(true);
    MSG msg{};
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    poster.join();
    EXPECT_EQ(msg.message, kPing);
    EXPECT_EQ(msg.wParam, round);
  }
}

TEST_F(QtWakeTest, PostAndWakeAllocateNothingOnThePostingThread) {
  vellato::testing::Watchdog watchdog(30);
  allocations.store(0);
  std::thread poster([] {
    countAllocations = true;
    for (int i = 0; i < 100; ++i) PostMessage(0, kPing, static_cast<WPARAM>(i), 0);
    countAllocations = false;
  });
  poster.join();
  EXPECT_EQ(allocations.load(), 0);
  MSG msg{};
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, i);
  }
}

TEST_F(QtWakeTest, QtEventsRunWhileTheLoopWaits) {
  vellato::testing::Watchdog watchdog(30);
  bool timerRan = false;
  QTimer::singleShot(5, [&] {
    timerRan = true;
    PostMessage(0, kPing, 1, 0);
  });
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(msg.message, kPing);
}

// A click on a widget while the program waits comes out of GetMessage as
// the button's messages.
TEST_F(QtWakeTest, ClickWhileWaitingReachesTheLoop) {
  vellato::testing::Watchdog watchdog(30);
  static const DLGITEMTEMPLATE items[] = {{IDOK, "BUTTON", "OK", 5, 5, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON}};
  static const DLGTEMPLATE dialogTemplate = {nullptr, "Wait", 0,     0, 60, 30, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                                             nullptr, 0,      items, 1};
  const HWND dialog = CreateDialogIndirectParam(0, &dialogTemplate, 0, nullptr, 0);
  ASSERT_NE(dialog, 0);
  QTimer::singleShot(5, [&] { QTest::mouseClick(frontEnd().widget(GetDlgItem(dialog, IDOK)), Qt::LeftButton); });
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, GetDlgItem(dialog, IDOK));
  EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
}

}  // namespace
