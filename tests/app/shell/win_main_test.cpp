// The program from start to end: one copy, the start-up chain of posted
// commands, the loop and the shutdown order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/headless/headless_frontend.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/playback_session.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

using Shell = ProgramTest;

TEST_F(Shell, SecondCopyEndsWithOneBeforeItMakesAnything) {
  EXPECT_EQ(runProgram(/*previous=*/GetProgramInstance()), 1);
  EXPECT_TRUE(WindowModel::topLevelWindows().empty());
  EXPECT_TRUE(libraryCalls().empty());
  EXPECT_TRUE(platform::headlessFrontEnd().messageBoxes().empty());
}

TEST_F(Shell, StartsTheLibraryThenShowsThePanel) {
  then([&] {
    EXPECT_EQ(
        libraryCallsTo({"_InitMessageBuf", "_MMDllStart", "_InitNoteMap", "_SetTempo", "_OpenMidi", "_SetControlWnd"}),
        (std::vector<std::string>{"_InitMessageBuf()", "_MMDllStart()", "_InitNoteMap()", "_SetTempo(120)",
                                  "_OpenMidi(-1)", "_SetControlWnd(" + std::to_string(app.hPanel) + ")"}));
    // The running window exists, never shown open.
    const WindowModel* running = WindowModel::find(app.hRunningWnd);
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(running->visible());
    EXPECT_EQ(running->text(), "Vellato - No File");
    EXPECT_EQ(running->className(), "MidiRunningClass");
    const WindowModel* panel = WindowModel::find(app.hPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(panel->text(), "Vellato - No File");
    EXPECT_EQ(panel->rect().left, 0);
    EXPECT_EQ(panel->rect().top, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Shell, PanelStartsWithTheLibrarysValues) {
  then([&] {
    const std::pair<int16_t, const char*> texts[] = {
        {kTempoField, "120"},
        {kTempoPercentField, "100"},
        {kTransposeText, "0"},
        {kVolumeField, "100"},
        {kCloseButton, "&Exit"},
        {kOpenButton, "&Open"},
        {kPlayButton, "&Play"},
        {kDeviceStatus, "MIDI_MAPPER"},
        {kChannelModeStatus, "All Channels"},
        {kVolumeModeStatus, "Relative Vol"},
        {kTimeSigNumerator, "4"},
        {kTimeSigDenominator, "4"},
        {kCurrentMeasure, "0"},
        {kSongLength, "0"},
    };
    for (const auto& [id, expected] : texts) EXPECT_EQ(panelText(id), expected) << "control " << id;
    EXPECT_EQ(_GetTempo(), 120);
    EXPECT_TRUE(checked(app.hPanel, kNormalPreset));
    EXPECT_FALSE(checked(app.hPanel, kSoftPreset));
    EXPECT_FALSE(checked(app.hPanel, kDebugBox));
    EXPECT_EQ(GetFocus(), panelItem(kOpenButton));
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(app.currentEntry, -1);
    EXPECT_EQ(app.outputDevice, -1);
    EXPECT_EQ(app.panelVolume, 100);
    // With an empty play list only Open, Exit and Configure work among the transport controls.
    for (int16_t id : {kOpenButton, kCloseButton, kConfigureButton}) EXPECT_TRUE(enabled(id)) << id;
    for (int16_t id : {kSaveButton, kPlayButton, kSkipButton, kStopButton, kPositionBar, kTransposeSpin}) {
      EXPECT_FALSE(enabled(id)) << id;
      EXPECT_NE(GetWindowLong(panelItem(id), GWL_STYLE) & WS_DISABLED, 0u) << id;
    }
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Shell, ClosingThePanelEndsWithZeroAndShutsTheLibraryDownInOrder) {
  then([&] {
    clearLibraryCalls();
    EXPECT_TRUE(input::close(app.hPanel));
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(libraryCallsTo({"_TermMessageBuf", "_CloseMidi", "_MMDllEnd"}),
            (std::vector<std::string>{"_TermMessageBuf()", "_CloseMidi()", "_MMDllEnd()"}));
  EXPECT_TRUE(WindowModel::topLevelWindows().empty());
  EXPECT_EQ(app.hPanel, 0);
  // The class went with its window: a second run registers it afresh.
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Shell, ExitButtonEndsTheProgram) {
  then([&] { click(kCloseButton); });
  then([&] { ADD_FAILURE() << "the program still runs after Exit"; });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_TRUE(WindowModel::topLevelWindows().empty());
}

// Whichever way the program is asked to end while a song plays, the panel's
// close sequence runs: play stops with every note released, the play list's
// blocks are freed, the places of the windows are written, and only then
// does the running window end the loop.
TEST_F(Shell, EveryWayOfEndingRunsTheCloseSequence) {
  enum Before { kNothing, kMinimized };
  struct Way {
    const char* name;
    Before before;  // the panel minimized: the program an icon in the task bar
    std::function<bool()> ask;
  };
  const std::vector<Way> ways = {
      {"the panel's close box", kNothing, [] { return input::close(app.hPanel); }},
      {"the task bar's close while the panel is minimized", kMinimized, [] { return input::close(app.hRunningWnd); }},
      {"the desktop session's end", kNothing, [] { return input::endSession(); }},
      {"the desktop session's end while the panel is minimized", kMinimized, [] { return input::endSession(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    std::vector<HGLOBAL> blocks;
    then([&] {
      testing::clearSent();
      loadSong(plainSong(8));
      blocks.push_back(static_cast<HGLOBAL>(SendDlgItemMessage(app.hPanel, kPlayList, CB_GETITEMDATA, 0, 0)));
      click(kPlayButton);
    });
    then([&] {
      ASSERT_TRUE(testing::advanceUntilSent(4, 2000));
      ASSERT_NE(_TestPlay(), 0);
      if (way.before == kMinimized) {
        EXPECT_TRUE(input::minimize(app.hPanel));
      }
    });
    then([&] {
      EXPECT_EQ(IsIconic(app.hRunningWnd) != FALSE, way.before == kMinimized);
      writeProfile("ControlLeft", "");
      clearLibraryCalls();
      EXPECT_TRUE(way.ask());
    });
    const int idleBefore = platform::headlessFrontEnd().idleCount();
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(platform::headlessFrontEnd().idleCount(), idleBefore) << "the program ended by itself";
    const std::vector<std::string> calls = libraryCallsTo({"_TermPlay", "_SetControlWnd", "_TermMessageBuf"});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "_TermPlay()") << "play stops while the panel is there";
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
    EXPECT_EQ(GlobalLock(blocks[0]), nullptr) << "the play list's blocks are freed";
    EXPECT_EQ(profileValue("ControlLeft"), "0") << "the panel's place is written";
    EXPECT_TRUE(WindowModel::topLevelWindows().empty());
  }
}

// The session's end while a modal dialog keeps the panel busy: the dialog
// goes with the panel, and the program ends as closing it does.
TEST_F(Shell, TheSessionsEndWhileADialogIsOpenEndsTheProgram) {
  then([&] {
    loadSong(plainSong(8));
    click(kConfigureButton);
  });
  then([&] {
    ASSERT_NE(WindowModel::activeModalDialog(), 0);
    clearLibraryCalls();
    EXPECT_TRUE(input::endSession());
  });
  const int idleBefore = platform::headlessFrontEnd().idleCount();
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(platform::headlessFrontEnd().idleCount(), idleBefore) << "the program ended by itself";
  EXPECT_EQ(WindowModel::activeModalDialog(), 0);
  EXPECT_TRUE(WindowModel::topLevelWindows().empty());
  EXPECT_EQ(libraryCallsTo({"_TermPlay"}).front(), "_TermPlay()");
}

TEST_F(Shell, PanelThatCannotBeMadeIsReportedAndEndsTheProgram) {
  // A template whose control class does not exist cannot be made.
  static const DLGITEMTEMPLATE kBroken[] = {{-1, "NoSuchClass", "", 0, 0, 10, 10, WS_VISIBLE}};
  static const DLGTEMPLATE kBrokenPanel = {"bordlg", "broken", 0, 0, 50, 50, WS_POPUP, nullptr, 0, kBroken, 1};
  RegisterDialogTemplate(GetProgramInstance(), kPanelTemplate, &kBrokenPanel);
  EXPECT_EQ(runProgram(), 2);
  const auto& boxes = platform::headlessFrontEnd().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Vellato");
  EXPECT_EQ(boxes[0].text, "The control panel could not be created, so Vellato ends.");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_TRUE(WindowModel::topLevelWindows().empty());
  EXPECT_EQ(libraryCallsTo({"_TermMessageBuf", "_CloseMidi", "_MMDllEnd"}),
            (std::vector<std::string>{"_TermMessageBuf()", "_CloseMidi()", "_MMDllEnd()"}));
}

}  // namespace
}  // namespace vellato::testing

namespace vellato::testing {
namespace {

// A window that tells the test about every message from WM_USER up, at the
// moment the loop dispatches it.
struct Probe {
  static inline std::function<void(UINT)> onMessage;
  static LRESULT procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER && onMessage) onMessage(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  static HWND make() {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = "VellatoTestProbe";
    RegisterClass(&wc);
    return CreateWindow("VellatoTestProbe", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  }
  ~Probe() { onMessage = nullptr; }
};

LRESULT textLineCount() { return SendDlgItemMessage(app.hPanel, kTextEventList, LB_GETCOUNT, 0, 0); }

TEST_F(Shell, PendingTextLinesAreShownOnePerLoopTurn) {
  if (ranInFreshProcess()) return;
  const Probe probe;
  std::vector<LRESULT> seen;
  Probe::onMessage = [&](UINT) { seen.push_back(textLineCount()); };
  then([&] {
    const HWND target = Probe::make();
    for (const char* line : {"one", "two", "three"}) _SetChunkMessage(1, line, 3);
    for (UINT i = 0; i < 4; ++i) PostMessage(target, WM_USER + i, 0, 0);
  });
  then([&] {
    // Each turn took one message and showed one line after it.
    EXPECT_EQ(seen, (std::vector<LRESULT>{0, 1, 2, 3}));
    // Nothing else posted: the loop keeps turning on its own wake-ups.
    for (const char* line : {"four", "five", "six"}) _SetChunkMessage(1, line, 4);
    PostMessage(app.hPanel, WM_NULL, 0, 0);
  });
  then([&] { EXPECT_EQ(textLineCount(), 6); });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Shell, WithoutAPanelTextLinesPostNoWakeUp) {
  if (ranInFreshProcess()) return;
  const Probe probe;
  int probed = 0;
  Probe::onMessage = [&](UINT) { ++probed; };
  then([&] {
    // The panel is gone, as during the close sequence; the library has no control window.
    DestroyWindow(app.hPanel);
    app.hPanel = 0;
    for (const char* line : {"one", "two"}) _SetChunkMessage(1, line, 3);
    PostMessage(Probe::make(), WM_USER, 0, 0);
  });
  then([&] {
    // One turn took one line and posted nothing: the other still waits.
    EXPECT_EQ(probed, 1);
    EXPECT_EQ(_DisplayMessage(), 1);
    EXPECT_EQ(_DisplayMessage(), 0);
    PostMessage(app.hRunningWnd, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

using ShellPlayback = ProgramTest;

TEST_F(ShellPlayback, PositionNoticesGoAheadOfOtherMessagesOnlyWhilePlaying) {
  const Probe probe;
  std::vector<std::string> currentWhenProbed;
  std::vector<bool> noticeStillQueued;
  Probe::onMessage = [&](UINT) {
    currentWhenProbed.push_back(panelText(kCurrentMeasure));
    MSG waiting;
    noticeStillQueued.push_back(PeekMessage(&waiting, 0, app.midiTimerMsg, app.midiTimerMsg, PM_NOREMOVE) != 0);
  };
  HWND target = 0;
  then([&] {
    loadSong(plainSong(8));
    _Play(0);
    target = Probe::make();
    PostMessage(target, WM_USER, 0, 0);
    PostMessage(app.hPanel, app.midiTimerMsg, 0, 2 * 384);  // measure 3
  });
  then([&] {
    _TermPlay();
    PostMessage(target, WM_USER, 0, 0);
    PostMessage(app.hPanel, app.midiTimerMsg, 0, 5 * 384);
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(currentWhenProbed, (std::vector<std::string>{"3", "3"}));
  EXPECT_EQ(noticeStillQueued, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vellato::testing

namespace vellato::testing {
namespace {

TEST_F(Shell, WithoutTheCustomControlsAWarningAndTheProgramRuns) {
  platform::headlessFrontEnd().setProvidesCustomControls(false);
  then([&] {
    // The warning comes before the loop runs; the user reads it and presses OK.
    const HWND box = platform::WindowModel::activeModalDialog();
    ASSERT_NE(box, 0);
    EXPECT_EQ(text(box), "Vellato");
    EXPECT_TRUE(platform::WindowModel::find(box)->messageBox());
    EXPECT_EQ(platform::WindowModel::find(box)->messageBoxType(), 0x30u);
    EXPECT_EQ(app.hPanel, 0);
    EXPECT_TRUE(input::click(GetDlgItem(box, IDOK)));
  });
  then([&] {
    EXPECT_EQ(platform::WindowModel::activeModalDialog(), 0);
    EXPECT_NE(app.hPanel, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

// The panel from the keyboard alone, as the desktop test drives it.
TEST_F(Shell, PanelWorksFromTheKeyboard) {
  // Each key goes where the focus is when it is pressed.
  auto key = [&](WORD vk, unsigned modifiers = input::kNoModifier) {
    then([=] { EXPECT_TRUE(input::key(GetFocus() != 0 ? GetFocus() : app.hPanel, vk, modifiers)) << vk; });
  };
  key('C', input::kAlt);  // Tempo Pct.: its spin
  key(VK_UP);
  key(VK_UP);
  then([&] { EXPECT_EQ(panelText(kTempoPercentField), "120"); });
  key('V', input::kAlt);
  for (int i = 0; i < 5; ++i) key(VK_UP);
  // From the volume spin: Lock, the presets (one stop), Preset.
  for (int i = 0; i < 3; ++i) key(VK_TAB);
  then([&] {
    EXPECT_EQ(panelText(kVolumeField), "105");
    EXPECT_EQ(GetFocus(), panelItem(kPresetButton));
  });
  key(VK_SPACE);
  then([&] { EXPECT_EQ(profileValue("NormalVolume"), "105"); });
  key(VK_TAB, input::kShift);  // back to the presets
  key(VK_DOWN);                // Soft
  then([&] {
    EXPECT_TRUE(checked(app.hPanel, kSoftPreset));
    EXPECT_EQ(panelText(kVolumeField), "60");
    EXPECT_EQ(GetFocus(), panelItem(kVolumeSpin));
  });
  key('G', input::kAlt);
  then([&] {
    const HWND dialog = platform::WindowModel::activeModalDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kDeviceList));
  });
  key(VK_ESCAPE);
  then([&] { EXPECT_EQ(platform::WindowModel::activeModalDialog(), 0); });
  key('E', input::kAlt);
  then([&] { ADD_FAILURE() << "Alt+E did not end the program"; });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(profileValue("NormalVolume"), "105");
  EXPECT_EQ(profileValue("SoftVolume"), "");
}

}  // namespace
}  // namespace vellato::testing
