// The desktop's player controls on a session bus of the test's own: gdbus
// presses the panel's buttons as media keys do, and reads back what the
// panel shows. The program runs whole on the headless front-end in virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/panel/media_controls.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "app/shell/command_line.h"
#include "app/shell/desktop_session.h"
#include "app/support/program_fixture.h"
#include "app/windows/route_message.h"
#include "platform/desktop/media_player_bus.h"
#include "platform/testing/test_api.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/session_bus.h"

namespace vellato::testing {
namespace {

constexpr const char* kBusName = "org.mpris.MediaPlayer2.vellato";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

class MediaControlsThreads : public ProgramTest {
 protected:
  void TearDown() override {
    LeaveDesktop();
    ProgramTest::TearDown();
  }
  static std::string property(const char* name) { return mprisProperty(kBusName, kPlayer, name); }
  static std::string metadata(const std::string& title, int track, int64_t length) {
    return "{'mpris:trackid': <objectpath '/org/vellato/playlist/entry" + std::to_string(track) +
           "'>, 'xesam:title': <'" + title + "'>, 'xesam:trackNumber': <" + std::to_string(track) +
           ">, 'mpris:length': <int64 " + std::to_string(length) + ">}";
  }
  // A method called as the desktop calls it, from a thread of its own, while
  // the program's loop runs until the answer comes: what gdbus printed.
  static std::string call(const std::string& method) { return answerOf(callLater(method)); }
  static std::future<std::string> callLater(const std::string& method) {
    return std::async(std::launch::async, [method] { return mprisCall(kBusName, method); });
  }
  static std::string answerOf(std::future<std::string> answer) {
    while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) runQueued();
    PublishPlayerState();
    return answer.get();
  }
  static void runQueued() {
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) RouteMessage(&msg);
  }
  static bool notDone(const std::string& answer) { return answer.find(desktop::kNotDoneError) != std::string::npos; }
  // Two measures of 4/4: the first at 120 beats a minute (2 s), the second at
  // 60 (4 s); the first track named `title` when one is given.
  std::string twoTempoSong(const std::string& name, uint8_t key, const std::string& title = "") {
    SmfBuilder smf(1, 96);
    TrackBuilder& conductor = smf.track();
    if (!title.empty()) conductor.text(0, title, 0x03);
    conductor.timeSignature(0, 4, 2).tempo(0, 500000).tempo(4 * 96, 1000000).endOfTrack(4 * 96);
    smf.track().noteOn(0, 0, key, 100).noteOff(8 * 96, 0, key).endOfTrack();
    return songFile(name, smf.bytes());
  }
};

TEST_F(MediaControlsThreads, MediaKeysPressThePanelsButtonsAndTheDesktopSeesWhatThePanelShows) {
  if (ranOnPrivateBus()) return;
  const CommandLine none;
  JoinDesktop(none);
  ASSERT_TRUE(desktop::mediaPlayerBus().serving());
  std::vector<std::string> songs;
  then([&] {
    // An empty list: Play is disabled, so the key is refused, and the desktop hears so.
    EXPECT_EQ(property("CanPlay"), "false");
    EXPECT_EQ(property("PlaybackStatus"), "'Stopped'");
    EXPECT_EQ(property("Metadata"), "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}");
    EXPECT_TRUE(notDone(call("PlayPause")));
  });
  then([&] {
    EXPECT_EQ(_TestPlay(), 0);
    songs = {twoTempoSong("a.mid", 60), twoTempoSong("b.mid", 62), twoTempoSong("c.mid", 64)};
    addEntries(songs);
  });
  then([&] {
    EXPECT_EQ(property("CanPlay"), "true");
    EXPECT_EQ(property("CanGoNext"), "true");
    EXPECT_EQ(property("Metadata"), metadata("a.mid", 1, 6000000));
    EXPECT_EQ(call("PlayPause"), "()");
  });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
    EXPECT_EQ(property("PlaybackStatus"), "'Playing'");
    testapi::advanceMilliseconds(3000);  // a second into the slower measure
  });
  then([&] {
    const int64_t position = std::stoll(property("Position").substr(6));  // "int64 N"
    EXPECT_GE(position, 2900000);
    EXPECT_LE(position, 3100000);
    EXPECT_EQ(call("PlayPause"), "()");
  });
  then([&] {
    EXPECT_NE(_IsPaused(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Resume");
    EXPECT_EQ(property("PlaybackStatus"), "'Paused'");
    EXPECT_EQ(call("Pause"), "()");  // already paused: nothing to do
    EXPECT_EQ(call("Play"), "()");
  });
  then([&] {
    EXPECT_EQ(property("PlaybackStatus"), "'Playing'");
    EXPECT_EQ(call("Play"), "()");  // already playing: nothing to do
    EXPECT_EQ(call("Stop"), "()");
  });
  then([&] {
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    EXPECT_EQ(property("PlaybackStatus"), "'Stopped'");
    // The last entry, played; Next wraps to the first and plays it, as Skip does.
    SelectPlayListEntry(2);
    EXPECT_EQ(call("Play"), "()");
  });
  then([&] {
    EXPECT_EQ(property("Metadata"), metadata("c.mid", 3, 6000000));
    EXPECT_EQ(property("PlaybackStatus"), "'Playing'");
    EXPECT_EQ(call("Next"), "()");
  });
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[0]);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(property("Metadata"), metadata("a.mid", 1, 6000000));
    EXPECT_EQ(property("PlaybackStatus"), "'Playing'");
    EXPECT_EQ(call("Stop"), "()");
  });
  then([&] {
    EXPECT_EQ(property("PlaybackStatus"), "'Stopped'");
    click(kConfigureButton);
  });
  std::future<std::string> waiting;
  then([&] {
    // Behind the configuration dialog every button is out of reach: a key
    // waits until the dialog ends, and never plays a song behind it.
    ASSERT_NE(platform::WindowModel::activeModalDialog(), 0);
    EXPECT_EQ(property("CanPlay"), "false");
    EXPECT_EQ(property("CanGoNext"), "false");
    waiting = callLater("PlayPause");
    for (int i = 0; i < 50; ++i) {
      runQueued();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_TRUE(platform::input::click(GetDlgItem(platform::WindowModel::activeModalDialog(), IDCANCEL)));
  });
  then([&] {
    EXPECT_EQ(answerOf(std::move(waiting)), "()");
    EXPECT_EQ(platform::WindowModel::activeModalDialog(), 0);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(property("CanPlay"), "true");
  });
  EXPECT_EQ(runProgram(), 0);
}

// Seek and SetPosition move the panel to the measure that holds the time, as
// its position bar does; Previous goes back an entry, at the first to the
// song's start; the title is the song's own where it has one.
TEST_F(MediaControlsThreads, SeekSetPositionAndPreviousMoveThePanel) {
  if (ranOnPrivateBus()) return;
  const CommandLine none;
  JoinDesktop(none);
  const auto callWith = [](const std::string& method, const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"call",          "--session",
                                  "--dest",        kBusName,
                                  "--object-path", "/org/mpris/MediaPlayer2",
                                  "--method",      std::string(kPlayer) + "." + method};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return answerOf(std::async(std::launch::async, [line] { return gdbus(line); }));
  };
  const auto position = [] { return std::stoll(property("Position").substr(6)); };  // "int64 N"
  std::vector<std::string> songs;
  then([&] {
    songs = {twoTempoSong("a.mid", 60, "Twinkle"), twoTempoSong("b.mid", 62)};
    addEntries(songs);
  });
  then([&] {
    EXPECT_EQ(property("Metadata"), metadata("Twinkle", 1, 6000000));
    EXPECT_EQ(property("CanSeek"), "true");
    EXPECT_EQ(property("CanGoPrevious"), "true");
    // 3 s is in the second measure, which starts at 2 s.
    EXPECT_EQ(callWith("SetPosition", {"/org/vellato/playlist/entry1", "3000000"}), "()");
    EXPECT_EQ(_GetCurrMeasure(), 2);
    EXPECT_GE(position(), 1990000) << "the second measure's start";
    EXPECT_LE(position(), 2000000);
    // Another track than the one shown, or a time outside the song: not done.
    EXPECT_TRUE(notDone(callWith("SetPosition", {"/org/vellato/playlist/entry2", "1000000"})));
    EXPECT_TRUE(notDone(callWith("SetPosition", {"/org/vellato/playlist/entry1", "@x -1"})));
    EXPECT_EQ(_GetCurrMeasure(), 2);
    EXPECT_EQ(callWith("Seek", {"@x -1500000"}), "()");  // to 0.5 s, in the first measure
    EXPECT_EQ(_GetCurrMeasure(), 1);
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(_TestPlay(), 0) << "a seek does not start the song";
    EXPECT_EQ(call("Play"), "()");
  });
  then([&] { testapi::advanceMilliseconds(500); });
  then([&] {
    // During play the song goes on from the measure sought.
    EXPECT_EQ(callWith("Seek", {"2000000"}), "()");
  });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(_GetCurrMeasure(), 2);
    EXPECT_GE(position(), 1990000);
    EXPECT_LT(position(), 2200000);
    // Past the end: the next entry, as Next.
    EXPECT_EQ(callWith("Seek", {"10000000"}), "()");
  });
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[1]);
    EXPECT_EQ(property("Metadata"), metadata("b.mid", 2, 6000000));
    EXPECT_EQ(call("Previous"), "()");
  });
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[0]);
    EXPECT_NE(_TestPlay(), 0) << "a song played: the previous plays on";
    testapi::advanceMilliseconds(2500);
  });
  then([&] {
    EXPECT_GE(position(), 1990000);
    EXPECT_EQ(call("Previous"), "()");  // at the first entry: its start
  });
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[0]);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_LT(position(), 100000);
    EXPECT_EQ(call("Stop"), "()");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(MediaControlsThreads, RaiseBringsThePanelBackFromTheIcon) {
  if (ranOnPrivateBus()) return;
  const CommandLine none;
  JoinDesktop(none);
  then([&] { EXPECT_TRUE(platform::input::minimize(app.hPanel)); });
  then([&] {
    EXPECT_FALSE(IsWindowVisible(app.hPanel));
    auto raise = std::async(std::launch::async, [] {
      return gdbus({"call", "--session", "--dest", kBusName, "--object-path", "/org/mpris/MediaPlayer2", "--method",
                    "org.mpris.MediaPlayer2.Raise"});
    });
    EXPECT_EQ(answerOf(std::move(raise)), "()");
  });
  then([&] { EXPECT_TRUE(IsWindowVisible(app.hPanel)); });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
