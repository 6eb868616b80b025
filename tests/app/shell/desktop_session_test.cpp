// The program among the desktop's programs, run whole on the headless
// front-end in virtual time: files from the command line, files handed over
// by a later copy, files dropped on the panel. All of them are added as the
// chooser adds them, with the first entry loaded when the list was empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/resources.h"
#include "app/shell/command_line.h"
#include "app/shell/desktop_session.h"
#include "app/support/program_fixture.h"
#include "platform/desktop/file_hand_over.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using desktop::handOver;
using desktop::HandOverResult;

class DesktopSession : public ProgramTest {
 protected:
  void TearDown() override {
    LeaveDesktop();
    ProgramTest::TearDown();
  }

  // As main() does for this command line (the lock is the fixture's concern).
  void join(std::vector<std::string> args) {
    std::vector<const char*> argv = {"vellato"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), scratch.path());
    ASSERT_EQ(line.error, "");
    JoinDesktop(line);
  }

  // A song of one measure whose one note is `key`.
  std::string song(const std::string& name, uint8_t key) {
    SmfBuilder smf(1, 96);
    smf.track().tempo(0, 500000).endOfTrack(4 * 96);
    smf.track().noteOn(0, 0, key, 100).noteOff(96, 0, key).endOfTrack();
    return songFile(name, smf.bytes());
  }
  std::string sequence(const std::string& name, const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths) text += "[" + p + "]\r\n\r\n\r\n";
    scratch.write(name, text);
    return scratch.file(name);
  }
  static std::vector<int> keysPlayed() {
    std::vector<int> keys;
    for (const Sent& m : sentOfKind(0x90)) keys.push_back(m.data1);
    return keys;
  }

  // The session bus stays out of these tests.
  ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + scratch.file("no-bus")).c_str()};
};

TEST_F(DesktopSession, CommandLineFilesLandInTheirOrderAndTheFirstIsLoaded) {
  const std::string a = song("a.mid", 60);
  const std::string c = song("c.mid", 64);
  const std::string d = song("d.mid", 65);
  sequence("list.VLQ", {c, d});
  const std::string unreadable = scratch.file("missing.mid");
  join({"a.mid", "list.VLQ", "missing.mid", "a.mid"});
  then([&] {
    // The sequence file's entries come in its place; a missing file and a
    // repeated one are entries all the same, as the chooser adds them.
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, c, d, unreadable, a}));
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_GT(app.loadedChunks, 0);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a);
    EXPECT_EQ(text(app.hRunningWnd), "Vellato - " + a);
    EXPECT_EQ(panelText(kOpenButton), "A&dd");
    EXPECT_EQ(panelText(kCloseButton), "C&lose");
    EXPECT_TRUE(enabled(kPlayButton));
    EXPECT_EQ(GetFocus(), panelItem(kPlayButton));
    EXPECT_EQ(_TestPlay(), 0) << "without --play nothing plays";
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(DesktopSession, PlayStartsTheFirstFileAndTheListPlaysOn) {
  const std::string a = song("a.mid", 60);
  const std::string b = song("b.mid", 62);
  join({"--play", "a.mid", "b.mid"});
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
    playUntilStopped(20000);
  });
  then([&] { playUntilStopped(20000); });
  then([&] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{60, 62}));
    EXPECT_EQ(app.currentEntry, 0) << "after the last the list wraps and stops";
    EXPECT_TRUE(everyNoteReleased(sentMessages()));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(DesktopSession, PlayWithFilesThatCannotBeReadPlaysNothing) {
  join({"--play", "missing.mid"});
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{scratch.file("missing.mid")}));
    EXPECT_EQ(app.loadedChunks, -1);
    clearSent();
    playUntilStopped(2000);
    EXPECT_TRUE(keysPlayed().empty());
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(DesktopSession, FilesHandedOverAreAddedAndThePanelComesToTheFront) {
  const std::string a = song("a.mid", 60);
  const std::string b = song("b.mid", 62);
  const std::string c = song("c.mid", 64);
  const std::string list = sequence("list.vlq", {c});
  join({"a.mid"});
  then([&] { EXPECT_TRUE(input::minimize(app.hPanel)); });
  then([&] {
    ASSERT_FALSE(IsWindowVisible(app.hPanel));
    ASSERT_TRUE(IsIconic(app.hRunningWnd));
    EXPECT_EQ(handOver("vellato", {{b, list}, false}, 5000), HandOverResult::Delivered);
  });
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a) << "the loaded song stays";
    EXPECT_TRUE(IsWindowVisible(app.hPanel));
    EXPECT_FALSE(IsWindowVisible(app.hRunningWnd));
    // A copy without files only brings the panel forward, with --play too
    // (the desktop entry's start from the menu).
    EXPECT_EQ(handOver("vellato", {{}, true}, 5000), HandOverResult::Delivered);
  });
  then([&] {
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(playListItems().size(), 3u);
    click(kPlayButton);
  });
  then([&] {
    ASSERT_NE(_TestPlay(), 0);
    // While a song plays --play leaves it playing (the button would pause it).
    EXPECT_EQ(handOver("vellato", {{b}, true}, 5000), HandOverResult::Delivered);
  });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a);
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, b, c, b}));
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

// A file manager's double click starts "vellato --play FILE": a running copy
// plays FILE, whatever song it has loaded, stopped or paused; while a song
// plays, FILE is added and plays next.
TEST_F(DesktopSession, PlayHandedOverPlaysTheFirstFileGiven) {
  const std::string a = song("a.mid", 60);
  const std::string b = song("b.mid", 62);
  const std::string c = song("c.mid", 64);
  const std::string d = song("d.mid", 65);
  const std::string e = song("e.mid", 67);
  join({"a.mid", "b.mid"});
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a);
    clearSent();
    EXPECT_EQ(handOver("vellato", {{c, d}, true}, 5000), HandOverResult::Delivered);  // a loaded, stopped
  });
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, b, c, d}));
    EXPECT_EQ(app.currentEntry, 2);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + c);
    EXPECT_NE(_TestPlay(), 0);
    click(kPlayButton);  // paused
  });
  then([&] {
    ASSERT_NE(_IsPaused(), 0);
    EXPECT_EQ(handOver("vellato", {{e}, true}, 5000), HandOverResult::Delivered);  // c paused
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 4);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + e);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(handOver("vellato", {{b}, true}, 5000), HandOverResult::Delivered);  // e plays: b next
  });
  then([&] {
    EXPECT_EQ(text(app.hPanel), "Vellato - " + e) << "the song that plays goes on";
    playUntilStopped(20000);
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 5);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + b);
    EXPECT_NE(_TestPlay(), 0);
    playUntilStopped(20000);
  });
  then([&] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{64, 67, 62}));
    EXPECT_EQ(app.currentEntry, 0) << "after the last the list wraps and stops";
  });
  EXPECT_EQ(runProgram(), 0);
}

// While a modal dialog keeps the panel busy, what other copies hand over
// waits, however much comes: nothing is added, nothing plays behind the
// dialog, and the dialog stays the window in front. When it ends, everything
// handed over comes in, in order, and --play plays.
TEST_F(DesktopSession, HandOversWaitWhileADialogKeepsThePanelBusy) {
  const std::string a = song("a.mid", 60);
  const std::string b = song("b.mid", 62);
  const std::string c = song("c.mid", 64);
  join({"a.mid"});
  then([&] { click(kConfigureButton); });
  then([&] {
    ASSERT_NE(platform::WindowModel::activeModalDialog(), 0);
    EXPECT_EQ(GetLastActivePopup(app.hPanel), platform::WindowModel::activeModalDialog());
    EXPECT_EQ(handOver("vellato", {{b}, true}, 5000), HandOverResult::Delivered);
    EXPECT_EQ(handOver("vellato", {{}, false}, 5000), HandOverResult::Delivered);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(handOver("vellato", {{c}, false}, 5000), HandOverResult::Delivered);
  });
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a}));
    EXPECT_EQ(_TestPlay(), 0);
    const HWND config = platform::WindowModel::activeModalDialog();
    ASSERT_NE(config, 0) << "the dialog is still open";
    EXPECT_LE(platform::messageQueue().size(), 1u) << "one message stands for every hand-over";
    EXPECT_TRUE(input::click(GetDlgItem(config, IDCANCEL)));
  });
  then([&] {
    EXPECT_EQ(platform::WindowModel::activeModalDialog(), 0);
    const std::vector<std::string> expected = {a, b};
    std::vector<std::string> items = playListItems();
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 2), expected);
    EXPECT_EQ(items.back(), c);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + b);
    EXPECT_NE(_TestPlay(), 0);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(DesktopSession, HandedOverFilesIntoAnEmptyListLoadTheFirst) {
  const std::string b = song("b.mid", 62);
  join({});
  then([&] {
    EXPECT_TRUE(playListItems().empty());
    EXPECT_EQ(handOver("vellato", {{b}, true}, 5000), HandOverResult::Delivered);
  });
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{b}));
    EXPECT_EQ(text(app.hPanel), "Vellato - " + b);
    EXPECT_NE(_TestPlay(), 0);
    playUntilStopped(20000);
    EXPECT_EQ(keysPlayed(), (std::vector<int>{62}));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(DesktopSession, MidiAndSequenceFilesDroppedOnThePanelAreAdded) {
  const std::string a = song("a.mid", 60);
  const std::string c = song("c.mid", 64);
  const std::string list = sequence("list.vlq", {c});
  scratch.write("notes.txt", "not a song");
  join({});
  then([&] {
    // Other files are refused, alone; beside songs they are left out.
    EXPECT_FALSE(input::acceptsDrop(app.hPanel, {scratch.file("notes.txt")}));
    EXPECT_FALSE(input::dropFiles(panelItem(kTextEventList), {scratch.file("notes.txt")}));
    EXPECT_TRUE(input::dropFiles(panelItem(kTextEventList), {a, scratch.file("notes.txt"), list}));
  });
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, c}));
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a);
    EXPECT_EQ(panelText(kOpenButton), "A&dd");
    click(kConfigureButton);
  });
  then([&] {
    // Behind the configuration dialog the panel takes nothing.
    const HWND config = platform::WindowModel::activeModalDialog();
    ASSERT_NE(config, 0);
    EXPECT_FALSE(input::dropFiles(app.hPanel, {a}));
    EXPECT_TRUE(input::click(GetDlgItem(config, IDCANCEL)));
  });
  then([&] {
    EXPECT_EQ(playListItems().size(), 2u);
    EXPECT_TRUE(input::dropFiles(app.hPanel, {a}));
  });
  then([&] { EXPECT_EQ(playListItems(), (std::vector<std::string>{a, c, a})); });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
