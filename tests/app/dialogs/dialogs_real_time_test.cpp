// The dialogs change a song's records from the program's thread while the
// song plays on the real timer thread (run under ThreadSanitizer too): no
// race, and no note left sounding.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/resources/resources.h"
#include "app/support/dialogs_fixture.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"

namespace vellato::testing {
namespace {

using DialogsRealTime = DialogsTest;

TEST_F(DialogsRealTime, ChangesWhileTheTimerThreadPlays) {
  testapi::useRealTime();
  int actions = 0;
  const std::vector<std::function<void()>> gestures = {
      [this] { spinTrack(kChannelVolumeSpin, SB_LINEDOWN, 3); },
      [this] { spinTrack(kTransposeSpin, SB_LINEUP, 1); },
      [this] { clickTrack(kChannelMuteBox); },
      [this] { clickTrack(kTrackMuteBox); },
      [this] { clickTrack(kTestButton); },
      [&] { chooseVoiceItem(kInstrumentList, static_cast<int16_t>(actions % 8)); },
      // A row that can be pressed: after Move, one the track does not use,
      // which re-maps the selected channel while the song plays.
      [&] {
        for (int16_t row = 0; row < 16; ++row) {
          const auto id = static_cast<int16_t>(kFirstChannelButton + (actions + row) % 16);
          if (IsWindowEnabled(GetDlgItem(app.hTrackDlg, id))) {
            clickTrack(id);
            return;
          }
        }
      },
      [this] { clickTrack(kMoveButton); },  // refused while playing
      [this] { clickTrack(kResetButton); },
      [this] { spinTrack(kTransposeSpin, SB_LINEDOWN, 1); },
  };
  std::function<void()> churn = [&] {
    gestures[static_cast<size_t>(actions) % gestures.size()]();
    ++actions;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (_TestPlay() != 0 || actions < 40) platform::headlessFrontEnd().addStep(churn);
  };
  // Track 3 plays channels 1 and 2; 2 measures at 480 beats a minute: about a second.
  then([&] { openWithSong(Song({{{0, 0, 60}}, {{1, 41, 64}, {2, 52, 67}}}, 2, 480)); });
  then([&] { showTrack(3); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] { chooseVoiceItem(kGroupList, 6); });
  then([&] { clickTrack(kMoveButton); });
  then([&] { click(kPlayButton); });
  then(churn);
  EXPECT_EQ(runProgram(), 0);
  EXPECT_GE(actions, 40);
  EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
  testapi::useVirtualTime();
}

}  // namespace
}  // namespace vellato::testing
