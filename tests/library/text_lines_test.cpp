/*
 * Checks the text lines written to the library's message ring by chunk, debug and load messages:
 * the prefix, the cut at 129 characters and when a line is written at all. With the debug switch
 * off the prefix shows only the measure; with it on it also shows the track and the tick within
 * the measure. The fixture loads an empty song at division 96 and sets the clock to tick 808 so
 * every prefix reads measure 3. takeLine removes one line at a time under the library lock.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/tonekit.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

std::string takeLine() {
  tonekit::LibraryLock lock;
  char line[tonekit::kTextLineBytes];
  if (!tonekit::messageRing().take(line)) return "<none>";
  return line;
}

class TextLines : public ::testing::Test {
 protected:
  void SetUp() override {
    _InitMessageBuf();
    // Drains lines left by earlier tests so each test sees only its own.
    while (takeLine() != "<none>") {
    }
    // Division 96, 4/4: tick 808 lies 40 ticks into measure 3.
    ASSERT_EQ(vellato::testing::loadSong(vellato::testing::SmfBuilder(1, 96).bytes()), 1);
    _SetMeasureLength(4, 2);
    _SetTicks(2 * 384 + 40);
  }
  void TearDown() override {
    _SetDebugFlag(0);
    // Closes the song SetUp loaded.
    _CloseMid();
  }
};

struct FormatCase {
  const char* name;
  int16_t debug;
  int16_t chunk;
  std::string text;
  int16_t length;
  std::string line;
};

class Formats : public TextLines, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, StoreOneLine) {
  const FormatCase& c = GetParam();
  // _SetDebugFlag answers the value it was given.
  EXPECT_EQ(_SetDebugFlag(c.debug), c.debug);
  EXPECT_EQ(_GetDebugFlag(), c.debug);
  EXPECT_EQ(_SetChunkMessage(c.chunk, c.text.c_str(), c.length), 0);
  EXPECT_EQ(takeLine(), c.line);
  EXPECT_EQ(takeLine(), "<none>");
}

// Both cuts end the line at 129 characters: the 12-character short prefix leaves 117 letters of
// this text, the 26-character long prefix leaves 103.
const std::string longText(999, 'L');

// Chunk -1 prints as trk: -1; a length shorter than the text cuts it, and a negative one leaves it
// empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, Formats,
    ::testing::Values(FormatCase{"Short", 0, 2, "Verse 1", 7, "[meas:   3] Verse 1"},
                      FormatCase{"Long", 1, 2, "Verse 1", 7, "[trk:  2 meas:   3/00040] Verse 1"},
                      FormatCase{"NoChunk", 1, -1, "Verse 1", 7, "[trk: -1 meas:   3/00040] Verse 1"},
                      FormatCase{"LengthCutsTheText", 0, 1, "Verse 1", 5, "[meas:   3] Verse"},
                      FormatCase{"NegativeLengthIsEmpty", 0, 1, "Verse 1", -4, "[meas:   3] "},
                      FormatCase{"CutAt129", 0, 1, longText, 999, "[meas:   3] " + std::string(117, 'L')},
                      FormatCase{"LongCutAt129", 1, 1, longText, 999,
                                 "[trk:  1 meas:   3/00040] " + std::string(103, 'L')}),
    [](const ::testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

TEST_F(TextLines, DebugLinesOnlyWhileTheSwitchIsOn) {
  // With the switch off the text is dropped; with it on the line always carries the long prefix.
  EXPECT_EQ(_SetDebugMessage(4, "quiet"), 0);
  EXPECT_EQ(takeLine(), "<none>");
  _SetDebugFlag(1);
  EXPECT_EQ(_SetDebugMessage(4, "loud"), 0);
  EXPECT_EQ(takeLine(), "[trk:  4 meas:   3/00040] loud");
}

TEST_F(TextLines, LoadingWritesItsDebugLines) {
  _SetDebugFlag(1);
  vellato::testing::SmfBuilder smf(1, 96);
  smf.track().timeSignature(0, 3, 2).endOfTrack();
  // loadSong answers 2 here, the same chunk count the later lines print.
  ASSERT_EQ(vellato::testing::loadSong(smf.bytes()), 2);
  // The scan opens the header chunk before the count is known, at the clock's
  // old tick; the signature at tick 0 then sets the clock to 0, one tick into
  // the measure that begins at its origin, tick -1.
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   3/00040] Midi File - Chunks : 0");
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   3/00040] Midi File - Time Signature Changes : 1");
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   1/00001] Midi Open - Chunks : 2");
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   1/00001] Midi Open - Time Signature Changes : 2");
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   1/00001] Midi File - Chunks : 2");
  EXPECT_EQ(takeLine(), "[trk: -1 meas:   1/00001] Midi File - Time Signature Changes : 2");
  EXPECT_EQ(takeLine(), "<none>");
}

TEST_F(TextLines, DisplayWithoutControlWindowTakesTheLine) {
  // With no control window, _DisplayMessage takes the oldest line itself and answers 1, or 0 when
  // the ring is empty; here it consumes "one" and leaves "two".
  _SetControlWnd(0);
  EXPECT_EQ(_DisplayMessage(), 0);
  _SetChunkMessage(1, "one", 3);
  _SetChunkMessage(1, "two", 3);
  EXPECT_EQ(_DisplayMessage(), 1);
  EXPECT_EQ(takeLine(), "[meas:   3] two");
  EXPECT_EQ(_DisplayMessage(), 0);
}

}  // namespace
