// Posts and message boxes from other threads while the program's loop waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/headless/headless_frontend.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

using vellato::platform::headlessFrontEnd;
using vellato::testing::RecordingWindow;
using vellato::testing::Watchdog;

namespace {

class MessageThreadTest : public vellato::testing::UiTest {};

// The idle handler runs only once the loop has nothing to do, so the poster starts while
// GetMessage is already waiting, and each post has to wake that wait.
TEST_F(MessageThreadTest, PostFromAnotherThreadWakesTheWaitingLoop) {
  Watchdog watchdog(60);
  RecordingWindow w;
  // Drops what the window recorded at creation, so the size check at 47 counts only the posted
  // messages.
  w.clear();
  constexpr int kPosts = 2000;
  std::atomic<int> refused{0};
  std::thread poster;
  // The loop is waiting (idle) before the poster starts.
  headlessFrontEnd().setIdleHandler([&] {
    // The idle handler can be called more than once; the joinable check starts the poster thread
    // only on the first call.
    if (poster.joinable()) return;
    poster = std::thread([&, hwnd = w.hwnd()] {
      for (int i = 0; i < kPosts; ++i) {
        // A refused post is retried with the same i, so no number is skipped and the window gets 0
        // to kPosts-1 in order, as checked at 49.
        while (!PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), i)) {
          ++refused;  // full: the loop drains it
          std::this_thread::yield();
        }
      }
      // Posted after every WM_USER message, so GetMessage returns 0 only after all of them are
      // dispatched, and msg.wParam then holds the 5 checked at 46.
      PostQuitMessage(5);
    });
  });
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  // The thread has already finished its last post, so joining it here cannot hang the test.
  poster.join();
  EXPECT_EQ(msg.wParam, 5);
  ASSERT_EQ(w.messages().size(), static_cast<size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) {
    ASSERT_EQ(w.messages()[i].wParam, i);
    // posted marks a message that came through the queue rather than being sent.
    ASSERT_TRUE(w.messages()[i].posted);
  }
  // At least one idle call must have happened, because that call is what started the poster.
  EXPECT_GE(headlessFrontEnd().idleCount(), 1);
}

TEST_F(MessageThreadTest, MessageBoxFromAnotherThreadDoesNotWaitAndShowsOnTheProgramThread) {
  Watchdog watchdog(60);
  RecordingWindow w;  // claims this thread as the program's
  int16_t answer = 0;
  // Called off the program thread, MessageBox returns IDOK at once instead of blocking until
  // someone answers.
  std::thread caller([&] { answer = MessageBox(0, "Unable to open MIDI output", "Vellato", MB_OK | MB_ICONHAND); });
  caller.join();  // returned without anyone answering
  EXPECT_EQ(answer, IDOK);
  // The box is not shown yet, because the program thread has not run its loop since the call.
  EXPECT_TRUE(headlessFrontEnd().messageBoxes().empty());
  // Quitting at the first idle call runs the loop just long enough to show the pending box.
  headlessFrontEnd().setIdleHandler([] { PostQuitMessage(0); });
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  ASSERT_EQ(headlessFrontEnd().messageBoxes().size(), 1u);
  const auto& box = headlessFrontEnd().messageBoxes()[0];
  EXPECT_EQ(box.caption, "Vellato");
  EXPECT_EQ(box.text, "Unable to open MIDI output");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONHAND));
  EXPECT_EQ(box.answer, IDOK);
}

TEST_F(MessageThreadTest, SendFromAnotherThreadIsRefused) {
  RecordingWindow w;
  w.clear();
  LRESULT result = -1;
  // The thread is joined right away, so SendMessage returns without waiting for the program
  // thread. A 0 result and an empty record show the message was never delivered.
  std::thread([&] { result = SendMessage(w.hwnd(), WM_USER, 1, 2); }).join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(w.messages().empty());
}

}  // namespace

namespace {

// Without a front-end installed, the null one waits on the queue alone: no
// script, no idle calls, and a post from another thread ends the wait.
TEST_F(MessageThreadTest, NullFrontEndWaitsForAPostFromAnotherThread) {
  Watchdog watchdog(60);
  RecordingWindow w;
  // Switches to the null front-end, as 93 and 94 confirm; 102 restores the headless one before the
  // checks.
  vellato::platform::setFrontEnd(nullptr);
  EXPECT_NE(dynamic_cast<vellato::platform::NullFrontEnd*>(&vellato::platform::frontEnd()), nullptr);
  EXPECT_EQ(dynamic_cast<vellato::platform::HeadlessFrontEnd*>(&vellato::platform::frontEnd()), nullptr);
  std::thread poster([hwnd = w.hwnd()] {
    // Gives the main thread time to get into GetMessage, so the post most likely arrives while it
    // is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(hwnd, WM_USER + 7, 3, 4);
  });
  MSG msg;
  const BOOL got = GetMessage(&msg, 0, 0, 0);
  poster.join();
  vellato::platform::setFrontEnd(&headlessFrontEnd());
  EXPECT_TRUE(got);
  EXPECT_EQ(msg.message, WM_USER + 7u);
  // No idle calls were counted while the null front-end waited.
  EXPECT_EQ(headlessFrontEnd().idleCount(), 0);
}

}  // namespace
