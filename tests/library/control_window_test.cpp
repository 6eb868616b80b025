// What the song layer tells the control panel: time-signature notices (posted)
// and text lines added to its text-event list (sent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/tonekit.h"
#include "support/recording_window.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"
#include "support/ui_test_fixture.h"

namespace {

using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

// SetUp drains the text ring under the library lock so no line from an earlier test shows up;
// TearDown clears the control window and closes the song so later tests get no notices.
class ControlWindow : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    _InitMessageBuf();
    tonekit::LibraryLock lock;
    char line[tonekit::kTextLineBytes];
    while (tonekit::messageRing().take(line)) {
    }
  }
  void TearDown() override {
    _SetControlWnd(0);
    _CloseMid();
    UiTest::TearDown();
  }
};

// The last field marks the message as posted; the list's messages below are checked as sent, with
// false.
RecordedMessage notice(HWND panel, WORD beats, WORD denominator) {
  return RecordedMessage{panel, WM_COMMAND, TONEKIT_TIME_SIGNATURE_NOTICE, TONEKIT_NOTICE_LPARAM(beats, denominator),
                         true};
}

TEST_F(ControlWindow, SetControlWndReturnsTheHandle) {
  RecordingWindow panel;
  EXPECT_EQ(_SetControlWnd(panel.hwnd()), panel.hwnd());
  EXPECT_EQ(_SetControlWnd(0), 0);
}

TEST_F(ControlWindow, NewSignaturePostsItsBeatsAndDenominator) {
  RecordingWindow panel;
  _SetControlWnd(panel.hwnd());
  // The second argument is a power of two: 3 gives denominator 8, while 16 gives 0 in the notice,
  // as 65536 does not fit a WORD.
  _SetMeasureLength(6, 3);
  _SetMeasureLength(4, 16);
  _SetBeatsMeasure(3);  // changes the beats only, tells nobody
  RecordingWindow::pump();
  EXPECT_EQ(panel.only({WM_COMMAND}),
            (std::vector<RecordedMessage>{notice(panel.hwnd(), 6, 8), notice(panel.hwnd(), 4, 0)}));
}

TEST_F(ControlWindow, LoadingPostsEverySignatureOfTheFile) {
  RecordingWindow panel;
  _SetControlWnd(panel.hwnd());
  vellato::testing::SmfBuilder smf(1, 96);
  // Signatures at ticks 0, 384 and 672, power 2 giving 4 and power 3 giving 8; one notice per
  // event, in file order.
  smf.track().timeSignature(0, 4, 2).timeSignature(384, 3, 2).timeSignature(288, 6, 3).endOfTrack();
  ASSERT_EQ(vellato::testing::loadSong(smf.bytes()), 2);
  RecordingWindow::pump();
  EXPECT_EQ(panel.only({WM_COMMAND}),
            (std::vector<RecordedMessage>{notice(panel.hwnd(), 4, 4), notice(panel.hwnd(), 3, 4),
                                          notice(panel.hwnd(), 6, 8)}));
}

TEST_F(ControlWindow, NothingIsPostedWithoutControlWindow) {
  RecordingWindow bystander;
  _SetControlWnd(0);
  _SetMeasureLength(6, 3);
  // No message is waiting at all, not even for another window.
  EXPECT_EQ(RecordingWindow::pump(), 0);
  EXPECT_TRUE(bystander.only({WM_COMMAND}).empty());
}

TEST_F(ControlWindow, DisplayAddsTheLineToTheTextListAndScrollsItIntoView) {
  RecordingWindow panel;
  RecordingWindow list(panel.hwnd(), TONEKIT_TEXT_LIST);
  std::vector<std::string> added;
  // The handler answers LB_GETCOUNT with six more than the lines added, so after the first line
  // the count is 7 and the expected top index is 6, the last item.
  list.setHandler([&added](UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == LB_ADDSTRING) added.push_back(static_cast<const char*>(ParamPointer(lParam)));
    if (msg == LB_GETCOUNT) return static_cast<LRESULT>(added.size() + 6);
    return 0;
  });
  _SetControlWnd(panel.hwnd());
  _SetChunkMessage(1, "Verse 1", 7);
  _SetChunkMessage(1, "Chorus", 6);
  // Clears what the setup sent, so only _DisplayMessage's traffic is checked.
  list.clear();

  EXPECT_EQ(_DisplayMessage(), 1);
  const auto sent = list.only({LB_ADDSTRING, LB_GETCOUNT, LB_SETTOPINDEX});
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].message, LB_ADDSTRING);
  EXPECT_EQ(sent[1], (RecordedMessage{list.hwnd(), LB_GETCOUNT, 0, 0, false}));
  EXPECT_EQ(sent[2], (RecordedMessage{list.hwnd(), LB_SETTOPINDEX, 6, 0, false}));
  // Each call shows one queued line and returns 1; with two lines queued the third call returns 0.
  EXPECT_EQ(_DisplayMessage(), 1);
  EXPECT_EQ(_DisplayMessage(), 0);
  ASSERT_EQ(added.size(), 2u);
  // Only the part from the first ']' on is compared, so the prefix before it can vary.
  EXPECT_EQ(added[0].substr(added[0].find(']')), "] Verse 1");
  EXPECT_EQ(added[1].substr(added[1].find(']')), "] Chorus");
  EXPECT_EQ(list.only({LB_ADDSTRING}).size(), 2u);
}

TEST_F(ControlWindow, EmptyRingTouchesNoWindow) {
  RecordingWindow panel;
  RecordingWindow list(panel.hwnd(), TONEKIT_TEXT_LIST);
  _SetControlWnd(panel.hwnd());
  list.clear();
  panel.clear();
  EXPECT_EQ(_DisplayMessage(), 0);
  EXPECT_TRUE(list.messages().empty());
  EXPECT_TRUE(panel.messages().empty());
}

}  // namespace
