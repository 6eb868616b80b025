// The message queue: posting, sending, filters, quit, registered messages.
#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <string>

#include "platform/base/text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::platform::MessageQueue;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

// Plain fixture; each test makes its own windows.
class MessageQueueTest : public vellato::testing::UiTest {};

// The send runs the handler at once and returns 21 * 2 = 42 before either post is handled; pump
// then returns 2, the posted messages it dispatched, and the last field of each recorded message
// marks it as posted.
TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
  RecordingWindow w;
  w.setHandler([](UINT msg, WPARAM wParam, LPARAM) -> LRESULT { return msg == WM_USER + 9 ? wParam * 2 : 0; });
  // Drops messages recorded while the window was being created.
  w.clear();
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER + 1, 10, 100));
  EXPECT_EQ(SendMessage(w.hwnd(), WM_USER + 9, 21, 0), 42);
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER + 2, 20, -5));
  EXPECT_EQ(RecordingWindow::pump(), 2);
  const std::vector<RecordedMessage> expected = {
      {w.hwnd(), WM_USER + 9, 21, 0, false},
      {w.hwnd(), WM_USER + 1, 10, 100, true},
      {w.hwnd(), WM_USER + 2, 20, -5, true},
  };
  EXPECT_EQ(w.messages(), expected);
}

TEST_F(MessageQueueTest, BadHandlesFail) {
  RecordingWindow w;
  const HWND gone = w.hwnd();
  {
    // The object outlives DestroyWindow, so its handle is tried after the window is gone.
    RecordingWindow other;
    ASSERT_TRUE(DestroyWindow(other.hwnd()));
    EXPECT_FALSE(PostMessage(other.hwnd(), WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(other.hwnd(), WM_GETTEXTLENGTH, 0, 0), 0);
  }
  // 0x7777 names no window.
  EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
  // Posting to 0 is allowed, as other tests do, but a send to 0 reaches no window and returns 0.
  EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);
  MSG msg{0x7777, WM_USER, 0, 0, 0};
  EXPECT_EQ(DispatchMessage(&msg), 0);
  EXPECT_EQ(DispatchMessage(nullptr), 0);
  // Destroying one window left the other in place.
  EXPECT_TRUE(IsWindow(gone));
}

// The queue is filled with wParam equal to each index, so each later remove can check its order.
TEST_F(MessageQueueTest, FullQueueRefusesPostsUntilOneIsTaken) {
  for (size_t i = 0; i < MessageQueue::kOrdinaryCapacity; ++i) {
    ASSERT_TRUE(PostMessage(0, WM_USER, static_cast<WPARAM>(i), 0)) << i;
  }
  // One past capacity is refused.
  EXPECT_FALSE(PostMessage(0, WM_USER, 0xFFFF, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0);
  // Removing one message frees exactly one place: the first post fits, the second is refused.
  EXPECT_TRUE(PostMessage(0, WM_USER + 1, 1, 0));
  EXPECT_FALSE(PostMessage(0, WM_USER + 1, 2, 0));
  // Order survives the wrap-around of the ring.
  for (size_t i = 1; i < MessageQueue::kOrdinaryCapacity; ++i) {
    // The rest come out in posting order even though the newest post went into the place freed at
    // the start of the ring.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.wParam, i);
  }
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

// The library's notices find room in a queue that other posts have filled:
// each kind of them takes one place there, the newest value in the place of
// the one still waiting, so their room never fills. While the queue is not
// crowded every position notice has a place of its own.
TEST_F(MessageQueueTest, NoticesFindRoomThatOtherPostsCannotTake) {
  // Two position notices of one kind first take two places while the queue is not crowded; once
  // ordinary posts fill it, later notices of each kind share a single place, overwriting the value
  // that waits there.
  RecordingWindow panel;
  ASSERT_TRUE(PostNotice(panel.hwnd(), WM_USER + 1, 0, 1));
  ASSERT_TRUE(PostNotice(panel.hwnd(), WM_USER + 1, 0, 2));
  EXPECT_EQ(vellato::platform::messageQueue().size(), 2u);
  size_t ordinary = 0;
  while (PostMessage(panel.hwnd(), WM_USER, 0, 0)) ++ordinary;
  // The two notices count against the ordinary capacity.
  EXPECT_EQ(ordinary + 2, MessageQueue::kOrdinaryCapacity);
  // Every notice is still accepted while the queue is full.
  for (LPARAM tick = 3; tick < 1000; ++tick) EXPECT_TRUE(PostNotice(panel.hwnd(), WM_USER + 1, 0, tick));
  for (WPARAM beats = 2; beats < 200; ++beats) {
    EXPECT_TRUE(PostNotice(panel.hwnd(), WM_COMMAND, 1251, static_cast<LPARAM>(beats)));
  }
  EXPECT_TRUE(PostLatestNotice(panel.hwnd(), WM_COMMAND, 120, 0));
  EXPECT_TRUE(PostLatestNotice(panel.hwnd(), WM_SETTEXT, 0, PointerParam("96")));
  EXPECT_TRUE(PostLatestNotice(panel.hwnd(), WM_SETTEXT, 0, PointerParam("97")));  // takes the place of "96"
  for (int again = 0; again < 100; ++again) EXPECT_TRUE(PostLatestNotice(panel.hwnd(), WM_COMMAND, 120, 0));
  // The notices' own places never give room to ordinary posts.
  EXPECT_FALSE(PostMessage(panel.hwnd(), WM_USER, 0, 0));
  // Capacity plus 3: the two WM_USER + 1 notices sit within the ordinary capacity, and the
  // WM_COMMAND 1251 notice, the WM_COMMAND 120 notice and the set-text each take one place beyond
  // it.
  EXPECT_EQ(vellato::platform::messageQueue().size(), MessageQueue::kOrdinaryCapacity + 3);
  MSG msg{};
  std::vector<LPARAM> positions;
  while (PeekMessage(&msg, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE)) positions.push_back(msg.lParam);
  // 1 came first and stays; 2 and each later tick through 998 were overwritten by the next,
  // leaving 999.
  EXPECT_EQ(positions, (std::vector<LPARAM>{1, 999})) << "the newest in the place of those that waited";
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_SETTEXT, WM_SETTEXT, PM_REMOVE));
  EXPECT_STREQ(static_cast<const char*>(ParamPointer(msg.lParam)), "97");
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1251);
  // 199 is the last value of the beats loop; 2 to 198 were overwritten.
  EXPECT_EQ(msg.lParam, 199);
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 120);
  // WM_COMMAND notices with different wParam kept separate places, and the 100 repeats of 120
  // collapsed into one.
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

// Every case posts four messages, w1 WM_USER + 1, w2 WM_USER + 2, w1 WM_USER + 3 and WM_USER + 4
// to no window; leftInQueue 4 means nothing was removed.
struct PeekCase {
  const char* name;
  int window;  // 0: any, 1 or 2: that window
  UINT min, max;
  UINT removeFlags;
  bool found;
  UINT message;        // the message found
  size_t leftInQueue;  // after the peek
};

TEST_F(MessageQueueTest, PeekMessageFilters) {
  // Worked example, "range and window": with w1 and WM_USER + 2 to + 9, WM_USER + 1 is out of
  // range and WM_USER + 2 belongs to w2, so WM_USER + 3 is the one found and removed.
  const PeekCase cases[] = {
      {"anything", 0, 0, 0, PM_REMOVE, true, WM_USER + 1, 3},
      {"anything, kept", 0, 0, 0, PM_NOREMOVE, true, WM_USER + 1, 4},
      {"second window", 2, 0, 0, PM_REMOVE, true, WM_USER + 2, 3},
      {"range skips earlier", 0, WM_USER + 3, WM_USER + 4, PM_REMOVE, true, WM_USER + 3, 3},
      {"range and window", 1, WM_USER + 2, WM_USER + 9, PM_REMOVE | PM_NOYIELD, true, WM_USER + 3, 3},
      {"window 2 outside range", 2, WM_USER + 3, WM_USER + 9, PM_REMOVE, false, 0, 4},
      {"single number", 0, WM_USER + 4, WM_USER + 4, PM_REMOVE, true, WM_USER + 4, 3},
      {"nothing in range", 0, WM_TIMER, WM_TIMER, PM_REMOVE, false, 0, 4},
  };
  for (const PeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    vellato::testapi::resetUi();
    RecordingWindow w1;
    RecordingWindow w2;
    ASSERT_TRUE(PostMessage(w1.hwnd(), WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessage(w2.hwnd(), WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessage(w1.hwnd(), WM_USER + 3, 0, 0));
    ASSERT_TRUE(PostMessage(0, WM_USER + 4, 0, 0));
    // A filter of 0 accepts messages for any window.
    const HWND filter = c.window == 1 ? w1.hwnd() : c.window == 2 ? w2.hwnd() : 0;
    MSG msg{};
    // Compared against FALSE because PeekMessage returns a BOOL.
    EXPECT_EQ(PeekMessage(&msg, filter, c.min, c.max, c.removeFlags) != FALSE, c.found);
    if (c.found) {
      EXPECT_EQ(msg.message, c.message);
    }
    EXPECT_EQ(vellato::platform::messageQueue().size(), c.leftInQueue);
  }
}

// The quit request is posted between two messages, yet it is delivered only after both.
TEST_F(MessageQueueTest, QuitComesAfterEveryPostedMessage) {
  RecordingWindow w;
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER + 1, 0, 0));
  PostQuitMessage(7);
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER + 2, 0, 0));
  MSG msg;
  // A range without WM_QUIT never sees it.
  EXPECT_FALSE(PeekMessage(&msg, 0, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  // GetMessage returns false on WM_QUIT, which ends this loop.
  std::vector<UINT> seen;
  while (GetMessage(&msg, 0, 0, 0)) seen.push_back(msg.message);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // msg still holds the quit message, with the code passed to PostQuitMessage.
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7);
  // Taken once: the next peek finds nothing.
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheQuitRequest) {
  // Posts a quit request with code 3.
  PostQuitMessage(3);
  MSG msg;
  // PM_NOREMOVE leaves the quit request in place, so GetMessage still finds it.
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 3);
}

// Ids start at 0xC000; names that differ only in case share an id, different names get different
// ids, and an empty or null name gets 0.
TEST_F(MessageQueueTest, RegisteredMessagesAreSharedAndCaseInsensitive) {
  const UINT timer = RegisterWindowMessage("MIDI_TIMER");
  EXPECT_GE(timer, 0xC000);
  EXPECT_EQ(RegisterWindowMessage("midi_timer"), timer);
  const UINT other = RegisterWindowMessage("VellatoOther");
  EXPECT_GE(other, 0xC000);
  EXPECT_NE(other, timer);
  EXPECT_EQ(RegisterWindowMessage("VELLATOOTHER"), other);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
}

// The pump's translation turns the 'A' key-down into a WM_CHAR handled before the key-up already
// waiting; with no Shift the character is lowercase 'a', and VK_LEFT yields no character.
TEST_F(MessageQueueTest, TranslatedCharacterComesBeforeTheKeyRelease) {
  RecordingWindow w;
  w.clear();
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_KEYDOWN, 'A', 1));
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_KEYUP, 'A', 1));
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_KEYDOWN, VK_LEFT, 1));
  RecordingWindow::pump();
  const std::vector<UINT> expected = {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN};
  std::vector<UINT> got;
  for (const auto& m : w.messages()) got.push_back(m.message);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(w.messages()[1].wParam, 'a');
}

// A token maps back to its pointer; null maps to 0 and back, and an unknown token resolves to
// null.
TEST_F(MessageQueueTest, PointerTokensResolveUntilOverwritten) {
  int a = 0;
  const LPARAM token = PointerParam(&a);
  EXPECT_EQ(ParamPointer(token), &a);
  EXPECT_EQ(PointerParam(nullptr), 0);
  EXPECT_EQ(ParamPointer(0), nullptr);
  EXPECT_EQ(ParamPointer(12345), nullptr);
  // 5000 new tokens reuse the ring's slots, so the old token finds its slot taken.
  for (int i = 0; i < 5000; ++i) PointerParam(&i);
  EXPECT_EQ(ParamPointer(token), nullptr);  // stale, not another address
}

}  // namespace

namespace {

// The posted set-text carries its own copy of the text, so neither a flood of
// tokens between the post and its handling nor a change of the poster's
// buffer reaches what the window shows; a long text is cut to the room.
TEST_F(MessageQueueTest, PostedSetTextCarriesItsTextPastAFloodOfTokens) {
  // The panel only holds the field; the field's text is what the posted set-text must reach.
  RecordingWindow panel;
  const HWND field = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 20, 10, panel.hwnd(), 1241, 0, nullptr);
  ASSERT_NE(field, 0);
  const std::string longText(100, 'x');
  const struct {
    std::string posted;
    std::string shown;
  } cases[] = {{"133", "133"}, {"", ""}, {longText, longText.substr(0, MSG_TEXT_ROOM - 1)}};
  for (const auto& c : cases) {
    char buffer[128];
    // The 128-byte buffer holds all 100 characters, so any cut comes from the message's own room.
    vellato::base::copyText(buffer, sizeof buffer, c.posted.c_str());
    ASSERT_TRUE(PostMessage(field, WM_SETTEXT, 0, PointerParam(buffer)));
    // The last byte is left alone so the overwritten buffer still ends in its terminator.
    std::memset(buffer, '?', sizeof buffer - 1);      // the poster's buffer is reused at once
    for (int i = 0; i < 5000; ++i) PointerParam(&i);  // more than the token ring holds
    RecordingWindow::pump();
    char shown[128] = {};
    GetWindowText(field, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), c.shown);
  }
}

// A peeked set-text carries its own copy: its lParam resolves to msg.text, not to the poster's
// buffer.
TEST_F(MessageQueueTest, ReadSetTextPointsAtItsOwnCopy) {
  RecordingWindow w;
  char buffer[8] = "250";
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_SETTEXT, 0, PointerParam(buffer)));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_SETTEXT, WM_SETTEXT, PM_REMOVE | PM_NOYIELD));
  EXPECT_TRUE(msg.carriesText);
  EXPECT_EQ(ParamPointer(msg.lParam), static_cast<void*>(msg.text));
  EXPECT_STREQ(msg.text, "250");
  // Any other message keeps its lParam as posted.
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER, 0, 77));
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER, WM_USER, PM_REMOVE | PM_NOYIELD));
  // Other messages carry no copy, and their lParam is not a token.
  EXPECT_FALSE(msg.carriesText);
  EXPECT_EQ(msg.lParam, 77);
}

}  // namespace
