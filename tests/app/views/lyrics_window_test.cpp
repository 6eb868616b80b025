// The lyrics window in the whole program, headless in virtual time: opened
// from the panel's context menu over a karaoke song, it draws the line being
// sung with its sung part highlighted and the next line below, the marker
// apart; it follows play, seeking and Stop, grows its text with its size,
// and remembers its place and size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/control_panel.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/testing/test_api.h"
#include "platform/ui/drawing.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/karaoke_song.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::DrawnItem;
using platform::WindowModel;

constexpr COLORREF kSung = RGB(255, 196, 0);
constexpr COLORREF kToSing = RGB(240, 240, 240);
constexpr COLORREF kNextLine = RGB(128, 138, 160);
constexpr COLORREF kMarker = RGB(110, 170, 230);

// The texts the view drew, by colour.
struct Shown {
  std::string sung, toSing, next, marker;
  int16_t lineHeight = 0;
  bool operator==(const Shown& o) const {
    return sung == o.sung && toSing == o.toSing && next == o.next && marker == o.marker;
  }
};
void PrintTo(const Shown& s, std::ostream* out) {
  *out << "{sung '" << s.sung << "', to sing '" << s.toSing << "', next '" << s.next << "', marker '" << s.marker
       << "'}";
}

class LyricsWindow : public ProgramTest {
 protected:
  static HWND view() { return GetDlgItem(app.hLyricsWnd, kLyricsView); }
  static Shown shown() {
    Shown s;
    const WindowModel* model = WindowModel::find(view());
    if (model == nullptr) return s;
    for (const DrawnItem& item : model->drawing()) {
      if (item.kind != DrawnItem::Kind::Text) continue;
      if (item.color == kSung) s.sung = item.text;
      if (item.color == kToSing) {
        s.toSing = item.text;
        s.lineHeight = item.font.height;
      }
      if (item.color == kNextLine) s.next = item.text;
      if (item.color == kMarker) s.marker = item.text;
    }
    return s;
  }
  // Milliseconds into the song of a tick, at its 120 beats a minute.
  static uint32_t msAt(int32_t tick) { return static_cast<uint32_t>(tick * 500 / kKaraokeDivision); }
  void openWith(LyricStyle style) {
    then([this, style] {
      addEntries({songFile(style == LyricStyle::KarFile ? "little star.kar" : "little star.mid", karaokeSong(style))});
      EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kLyricsCommand));
    });
    then([] { ASSERT_NE(app.hLyricsWnd, 0); });
  }
};

class LyricsInBothStyles : public LyricsWindow, public ::testing::WithParamInterface<LyricStyle> {};

TEST_P(LyricsInBothStyles, FollowPlaySeekingAndStop) {
  openWith(GetParam());
  then([this] {
    EXPECT_EQ(text(app.hLyricsWnd), "Lyrics");
    // Before the song: the first line to sing, the second below it.
    EXPECT_EQ(shown(), (Shown{"", kKaraokeLines[0], kKaraokeLines[1], ""}));
    click(kPlayButton);
  });
  then([] { testapi::advanceMilliseconds(msAt(karaokeSyllableTick(0, 3)) + 10); });
  then([this] {
    EXPECT_EQ(shown(), (Shown{"Twinkle, twinkle,", " little star,", kKaraokeLines[1], "Verse 1"}));
    testapi::advanceMilliseconds(msAt(karaokeSyllableTick(1, 1) - karaokeSyllableTick(0, 3)));
  });
  then([this] {
    EXPECT_EQ(shown(), (Shown{"How I", " wonder what you are", kKaraokeLines[2], "Verse 1"}));
    click(kStopButton);
  });
  then([this] {
    EXPECT_EQ(shown(), (Shown{"", kKaraokeLines[0], kKaraokeLines[1], ""})) << "Stop goes back to the start";
    // The position bar moved to measure 6, where the second verse begins.
    EXPECT_TRUE(input::dragThumb(panelItem(kPositionBar), 6));
  });
  then([this] {
    // Just before the verse: its first line to sing, its marker still to come.
    EXPECT_EQ(shown(), (Shown{"", kKaraokeLines[2], kKaraokeLines[3], "Verse 1"}));
    click(kPlayButton);  // from measure 6
  });
  then([] { testapi::advanceMilliseconds(msAt(karaokeSyllableTick(3, 7) - karaokeSyllableTick(2, 0)) + 10); });
  then([this] {
    EXPECT_EQ(shown(), (Shown{kKaraokeLines[3], "", "", "Verse 2"})) << "the last line, sung whole";
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Songs, LyricsInBothStyles, ::testing::Values(LyricStyle::KarFile, LyricStyle::LyricEvents),
                         [](const ::testing::TestParamInfo<LyricStyle>& c) {
                           return c.param == LyricStyle::KarFile ? std::string("KarFile") : std::string("LyricEvents");
                         });

TEST_F(LyricsWindow, GrowsItsTextWithItsSizeAndRemembersPlaceAndSize) {
  int16_t smallLine = 0;
  openWith(LyricStyle::KarFile);
  then([&] {
    smallLine = shown().lineHeight;
    EXPECT_GT(smallLine, 0);
    EXPECT_TRUE(input::move(app.hLyricsWnd, 40, 300));
    EXPECT_TRUE(input::resize(app.hLyricsWnd, 1200, 500));
  });
  then([&] {
    EXPECT_GT(shown().lineHeight, smallLine) << "larger type in a larger window";
    RECT view{};
    GetWindowRect(GetDlgItem(app.hLyricsWnd, kLyricsView), &view);
    EXPECT_EQ(view.right - view.left, 1200) << "the view fills the window";
    EXPECT_EQ(view.bottom - view.top, 500);
    EXPECT_EQ(profileValue("LyricsLeft"), "40");
    EXPECT_EQ(profileValue("LyricsTop"), "300");
    EXPECT_EQ(profileValue("LyricsWidth"), "1200");
    EXPECT_EQ(profileValue("LyricsHeight"), "500");
    EXPECT_TRUE(input::close(app.hLyricsWnd));
  });
  then([] {
    EXPECT_EQ(app.hLyricsWnd, 0);
    EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kLyricsCommand));
  });
  then([] {
    RECT r{};
    GetWindowRect(app.hLyricsWnd, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(r.right - r.left, 1200);
    EXPECT_EQ(r.bottom - r.top, 500);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(LyricsWindow, SaysWhenASongHasNone) {
  then([] { EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kLyricsCommand)); });
  then([this] {
    EXPECT_EQ(shown().next, "No song loaded");
    addEntries({songFile("plain.mid", plainSong(2))});
  });
  then([this] { EXPECT_EQ(shown().next, "No lyrics in this song"); });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
