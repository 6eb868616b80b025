// The panel window: its place on the screen, the position that follows the
// library, minimizing to the program's icon, help, and the library's notices.
#include <gtest/gtest.h>

#include "app/panel/control_panel.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/help/help_window.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

using Panel = ProgramTest;

TEST_F(Panel, OpensWhereItWasLastMoved) {
  then([&] { EXPECT_TRUE(input::move(app.hPanel, 140, 90)); });
  then([&] {
    // Moving the panel writes its left and top to the profile as decimal text while the program
    // still runs, not only when it ends.
    EXPECT_EQ(profileValue("ControlLeft"), "140");
    EXPECT_EQ(profileValue("ControlTop"), "90");
  });
  // The first run ends here; the step below is checked in the second run, which must open the
  // panel at the 140, 90 that the first run saved.
  EXPECT_EQ(runProgram(), 0);
  then([&] {
    const RECT r = WindowModel::find(app.hPanel)->rect();
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 90);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Panel, MinimizingHidesTheDialogsAndLeavesTheProgramsIcon) {
  // Two stand-ins for the track and voice dialogs, which the panel hides too.
  static const DLGTEMPLATE kStandIn = {"bordlg", "stand-in", 0,       0, 50, 30, WS_POPUP | WS_VISIBLE,
                                       nullptr,  0,          nullptr, 0};
  then([&] {
    app.hTrackDlg = CreateDialogIndirectParam(app.hInstance, &kStandIn, app.hPanel, nullptr, 0);
    app.hVoiceDlg = CreateDialogIndirectParam(app.hInstance, &kStandIn, app.hPanel, nullptr, 0);
    EXPECT_TRUE(input::minimize(app.hPanel));
  });
  then([&] {
    for (HWND dialog : {app.hPanel, app.hTrackDlg, app.hVoiceDlg}) EXPECT_FALSE(IsWindowVisible(dialog));
    // The panel is hidden, not iconic: the minimized running window takes its place on the
    // taskbar, titled for an empty play list.
    EXPECT_FALSE(IsIconic(app.hPanel));
    const WindowModel* running = WindowModel::find(app.hRunningWnd);
    EXPECT_TRUE(running->visible());
    EXPECT_TRUE(running->minimized());
    EXPECT_EQ(running->text(), "Vellato - No File");
    // Restoring the running window's icon is what brings the panel and both dialogs back.
    EXPECT_TRUE(input::restore(app.hRunningWnd));
  });
  then([&] {
    for (HWND dialog : {app.hPanel, app.hTrackDlg, app.hVoiceDlg}) EXPECT_TRUE(IsWindowVisible(dialog));
    // Opening the icon never shows the running window open.
    EXPECT_FALSE(IsWindowVisible(app.hRunningWnd));
    // A second minimize checks that the hide and restore cycle also works after a first restore.
    EXPECT_TRUE(input::minimize(app.hPanel));
  });
  then([&] {
    EXPECT_FALSE(IsWindowVisible(app.hPanel));
    EXPECT_TRUE(IsWindowVisible(app.hRunningWnd));
    EXPECT_TRUE(input::restore(app.hRunningWnd));
  });
  then([&] { EXPECT_TRUE(IsWindowVisible(app.hPanel)); });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Panel, IconicPanelDrawsTheProgramsIconAndKeepsItsSavedPlace) {
  then([&] { EXPECT_TRUE(input::move(app.hPanel, 30, 40)); });
  then([&] {
    // ShowWindow with SW_MINIMIZE, unlike input::minimize, leaves the panel itself iconic, so the
    // panel draws the program icon itself, in MM_TEXT mapping.
    ShowWindow(app.hPanel, SW_MINIMIZE);
    EXPECT_EQ(platform::lastDrawnIcon(app.hPanel).icon, LoadIcon(app.hInstance, MAKEINTRESOURCE(kProgramIcon)));
    EXPECT_EQ(platform::lastDrawnIcon(app.hPanel).mapMode, MM_TEXT);
    // While iconic the panel paints and erases itself.
    EXPECT_EQ(MIDICONTROLDLGPROC(app.hPanel, WM_ERASEBKGND, 0, 0), TRUE);
    EXPECT_EQ(MIDICONTROLDLGPROC(app.hPanel, WM_PAINT, 0, 0), TRUE);
    // Moves of the icon are not the panel's place.
    SetWindowPos(app.hPanel, 0, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // ControlLeft still holds the 30 from the first move, not 500.
    EXPECT_EQ(profileValue("ControlLeft"), "30");
    ShowWindow(app.hPanel, SW_RESTORE);
    // Once restored, the panel returns FALSE for both messages and leaves erasing and painting to
    // the default dialog handling.
    EXPECT_EQ(MIDICONTROLDLGPROC(app.hPanel, WM_ERASEBKGND, 0, 0), FALSE);
    EXPECT_EQ(MIDICONTROLDLGPROC(app.hPanel, WM_PAINT, 0, 0), FALSE);
  });
  EXPECT_EQ(runProgram(), 0);
  // The icon resource still loads from the program instance after the program has ended.
  EXPECT_NE(LoadIcon(GetProgramInstance(), MAKEINTRESOURCE(kProgramIcon)), 0);
}

TEST_F(Panel, HelpOpensAtItsContentsAndClosesWithTheProgram) {
  then([&] { click(kHelpButton); });
  then([&] {
    EXPECT_TRUE(platform::helpWindowOpen());
    const platform::HelpPage page = platform::shownHelpPage();
    EXPECT_EQ(page.title, "Vellato Help");
    // An empty anchor means the page opens at its contents and not at a section.
    EXPECT_EQ(page.anchor, "");
    EXPECT_NE(page.html.find("Alt+G"), std::string::npos);
  });
  EXPECT_EQ(runProgram(), 0);
  // Ending the program closes the help window too.
  EXPECT_FALSE(platform::helpWindowOpen());
}

// "C&lose" and "&Lock" share their letter: Alt+L goes from one to the other
// and presses neither, so the play list is never emptied by mistake. While a
// song plays Close is disabled, and the letter is Lock's alone: it presses it.
TEST_F(Panel, ALetterTwoButtonsShareMovesBetweenThemAndPressesNeither) {
  // Alt+L goes to whatever has focus, so each press starts from where the previous one left the
  // focus.
  const auto altL = [] { EXPECT_TRUE(input::key(GetFocus(), 'L', input::kAlt)); };
  then([&] {
    // With two entries the play list is not empty, so Close is enabled and shares its letter with
    // Lock.
    addEntries({songFile("a.mid", plainSong(4)), songFile("b.mid", plainSong(4))});
    altL();
  });
  then([&] {
    EXPECT_EQ(GetFocus(), panelItem(kCloseButton));
    altL();
  });
  then([&] {
    EXPECT_EQ(GetFocus(), panelItem(kLockBox));
    altL();
  });
  then([&] {
    EXPECT_EQ(GetFocus(), panelItem(kCloseButton));
    // Three presses have only moved the focus: the list still has both entries and the box is
    // still clear.
    EXPECT_EQ(app.playListCount, 2) << "Close was not pressed";
    EXPECT_FALSE(checked(app.hPanel, kLockBox)) << "Lock was not pressed";
    // Playing disables Close, so the next Alt+L must press Lock.
    click(kPlayButton);
  });
  then([&] { altL(); });
  then([&] {
    EXPECT_TRUE(checked(app.hPanel, kLockBox));
    EXPECT_EQ(app.playListCount, 2);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Panel, DebugBoxSwitchesTheLibrarysDebugLines) {
  then([&] { click(kDebugBox); });
  then([&] {
    EXPECT_TRUE(checked(app.hPanel, kDebugBox));
    // The library's debug flag follows the box: 1 while it is checked, 0 once it is cleared.
    EXPECT_EQ(_GetDebugFlag(), 1);
    click(kDebugBox);
  });
  then([&] {
    EXPECT_FALSE(checked(app.hPanel, kDebugBox));
    EXPECT_EQ(_GetDebugFlag(), 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Panel, TimeSignatureNoticeShowsBothNumbers) {
  // MAKELPARAM puts the numerator 6 in the low word and the denominator 8 in the high word, and
  // the numerator field's ID goes in wParam.
  then([&] { PostMessage(app.hPanel, WM_COMMAND, kTimeSigNumerator, MAKELPARAM(6, 8)); });
  then([&] {
    EXPECT_EQ(panelText(kTimeSigNumerator), "6");
    EXPECT_EQ(panelText(kTimeSigDenominator), "8");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Panel, SongDisplayShowsTheLengthAndPosition) {
  then([&] {
    loadSong(plainSong(12));
    // The library may count more measures than the 12 written, so the display and the bar are
    // compared with its count and not with 12.
    EXPECT_GE(_GetNumMeasures(), 12);
    EXPECT_EQ(app.songLength, _GetNumMeasures());
    EXPECT_EQ(panelText(kSongLength), std::to_string(_GetNumMeasures()));
    EXPECT_EQ(panelText(kCurrentMeasure), "0");
    const WindowModel* bar = WindowModel::find(panelItem(kPositionBar));
    // The bar runs from 0, the song's start before any measure, to the measure count.
    EXPECT_EQ(bar->scrollMin(), 0);
    EXPECT_EQ(bar->scrollMax(), _GetNumMeasures());
    EXPECT_EQ(bar->scrollPos(), 0);
    for (int16_t id : {kPlayButton, kStopButton, kSkipButton, kPositionBar, kTransposeSpin, kSaveButton}) {
      EXPECT_TRUE(enabled(id)) << id;
    }
  });
  EXPECT_EQ(runProgram(), 0);
}

using PanelPlayback = ProgramTest;

// Position notices while a song plays: the display moves only with the measure.
TEST_F(PanelPlayback, PositionFollowsTheMeasureNotEveryTick) {
  // A tick to post, the measure text expected after it, and the _SetCurrMeasure calls it must
  // cause.
  struct Notice {
    int32_t tick;
    const char* shown;
    std::vector<std::string> calls;
  };
  // Ticks well inside their measures (96 ticks a quarter, 4/4).
  const Notice notices[] = {
      {100, "1", {"_SetCurrMeasure(1)"}},           {200, "1", {}}, {500, "2", {"_SetCurrMeasure(2)"}}, {600, "2", {}},
      {3 * 384 + 100, "4", {"_SetCurrMeasure(4)"}},
  };
  then([&] {
    loadSong(plainSong(8));
    _Play(0);
    EXPECT_EQ(_GetCurrMeasure(), 0);  // the start of the song, before any measure
  });
  // With 384 ticks a measure (96 × 4), tick 100 lies in measure 1, and 500 lies in measure 2 (500
  // / 384 = 1, plus one). Ticks 200 and 600 stay in the measure already shown and so expect no
  // call. Tick 1252 jumps from 2 to 4 with a single call.
  for (const Notice& notice : notices) {
    then([&] {
      // Clearing the log before each notice means only that notice's calls are compared.
      clearLibraryCalls();
      // The tick travels in lParam of the program's timer message.
      PostMessage(app.hPanel, app.midiTimerMsg, 0, notice.tick);
    });
    then([&] {
      EXPECT_EQ(panelText(kCurrentMeasure), notice.shown) << notice.tick;
      EXPECT_EQ(libraryCallsTo({"_SetCurrMeasure"}), notice.calls) << notice.tick;
      EXPECT_EQ(WindowModel::find(panelItem(kPositionBar))->scrollPos(), std::stoi(notice.shown)) << notice.tick;
    });
  }
  then([&] {
    // Stopped, a late notice changes nothing.
    _TermPlay();
    clearLibraryCalls();
    // 6 × 384 = 2304 is the first tick of measure 7, so the display would change if the notice
    // were taken.
    PostMessage(app.hPanel, app.midiTimerMsg, 0, 6 * 384);
  });
  then([&] {
    EXPECT_EQ(panelText(kCurrentMeasure), "4");
    EXPECT_TRUE(libraryCallsTo({"_SetCurrMeasure"}).empty());
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
