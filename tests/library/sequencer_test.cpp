// The sequencer, whole songs in virtual time into the capture device: merge
// order, catch-up, the panel's notices, stop and resume, the song's end.
#include <gtest/gtest.h>

#include <string>

#include "library/tonekit.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/playback_session.h"
#include "support/recording_window.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::Bytes;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;
using vellato::testing::Sent;
using vellato::testing::sentMessages;
using vellato::testing::sentWithTimes;
using vellato::testing::SmfBuilder;
using Stream = std::vector<Sent>;

// An exact tick length: numerator / denominator microseconds.
struct TickMicros {
  uint64_t numerator;
  uint64_t denominator;
};

// Division 96 at 120 beats per minute: 5208 1/3 us a tick.
constexpr TickMicros kTickMicros{500000, 96};

// When the timer, started at `start`, finds tick `tick` reached: its exact
// time, rounded up to the microsecond.
uint64_t dueAt(uint64_t start, uint64_t tick, TickMicros length = kTickMicros) {
  return start + (tick * length.numerator + length.denominator - 1) / length.denominator;
}

class Sequencer : public ::testing::Test {
 protected:
  void SetUp() override {
    vellato::testing::startPlaybackSession();
    _InitMessageBuf();
    while (_DisplayMessage() != 0) {
    }
  }
  void TearDown() override {
    vellato::testing::endPlaybackSession();
    RecordingWindow::pump();
    EXPECT_EQ(testapi::outstandingPeriodRequests(), 0u);
  }
  void withPanel() {
    panel_ = std::make_unique<RecordingWindow>();
    list_ = std::make_unique<RecordingWindow>(panel_->hwnd(), TONEKIT_TEXT_LIST);
    tempo_ = std::make_unique<RecordingWindow>(panel_->hwnd(), TONEKIT_TEMPO_FIELD);
    _SetControlWnd(panel_->hwnd());
  }
  static void load(const SmfBuilder& smf) { ASSERT_GT(vellato::testing::loadSong(smf.bytes()), 1); }
  // Plays on until the song stops, taking the panel's messages as they come.
  static void playOn(uint32_t limitMs = 60000) {
    for (uint32_t ms = 0; _TestPlay() != 0 && ms < limitMs; ms += 4) {
      testapi::advanceMilliseconds(4);
      RecordingWindow::pump();
    }
    RecordingWindow::pump();
    EXPECT_EQ(_TestPlay(), 0) << "still playing";
  }
  std::vector<RecordedMessage> stopCommands() const {
    std::vector<RecordedMessage> commands;
    for (const RecordedMessage& m : panel_->only({WM_COMMAND})) {
      if (m.wParam == TONEKIT_STOP_COMMAND) commands.push_back(m);
    }
    return commands;
  }
  std::unique_ptr<RecordingWindow> panel_, list_, tempo_;
};

TEST_F(Sequencer, MergesByTickLowerChunkFirstOnTies) {
  SmfBuilder smf(1, 96);
  smf.track().controller(0, 0, 1, 1).controller(0, 0, 1, 2).controller(10, 0, 1, 3).endOfTrack();
  smf.track().controller(0, 1, 1, 1).controller(5, 1, 1, 2).controller(5, 1, 1, 3).endOfTrack();
  smf.track().controller(10, 2, 1, 1).endOfTrack();
  load(smf);
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  playOn();
  const auto sent = sentWithTimes();
  const std::vector<std::pair<uint64_t, Sent>> expected = {{0, {0xB0, 1, 1}}, {0, {0xB0, 1, 2}},  {0, {0xB1, 1, 1}},
                                                           {5, {0xB1, 1, 2}}, {10, {0xB0, 1, 3}}, {10, {0xB1, 1, 3}},
                                                           {10, {0xB2, 1, 1}}};
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].message, expected[i].second);
    EXPECT_EQ(sent[i].micros, i < 3 ? start : dueAt(start, expected[i].first));
  }
}

TEST_F(Sequencer, CatchUpFromAMeasureSendsStateButNoNotes) {
  withPanel();
  // 4/4 from the signature's tick less one: a measure is 384 ticks, measure 3 starts at 767.
  SmfBuilder smf(1, 96);
  smf.track()
      .timeSignature(0, 4, 2)
      .tempo(0, 600000)
      .text(0, "intro")
      .program(0, 0, 5)
      .noteOn(0, 0, 60, 100)
      .channelMessage(10, 0xA0, {60, 30})
      .controller(10, 0, 7, 80)
      .channelMessage(10, 0xD0, {20})
      .pitchBend(10, 0, 0x1000)
      .noteOff(10, 0, 60)
      .noteOn(717, 0, 62, 90)  // tick 767
      .noteOff(96, 0, 62)
      .endOfTrack();
  load(smf);
  _SetTempo(200);
  const int32_t start = _MeasureToTicks(3);
  ASSERT_EQ(start, 767);
  EXPECT_EQ(_InitPlay(start), 767);
  EXPECT_EQ(sentMessages(), (Stream{{0xC0, 5, 0}, {0xB0, 7, 80}, {0xE0, 0, 0x20}, {0x90, 62, 90}}));
  EXPECT_EQ(_GetTempo(), 100);
  playOn();
  EXPECT_EQ(sentMessages(), (Stream{{0xC0, 5, 0}, {0xB0, 7, 80}, {0xE0, 0, 0x20}, {0x90, 62, 90}, {0x80, 62, 0}}));
  // The list was emptied at the start (sent), the caught-up text line is waiting.
  ASSERT_EQ(list_->only({LB_RESETCONTENT}).size(), 1u);
  EXPECT_FALSE(list_->only({LB_RESETCONTENT}).front().posted);
  EXPECT_EQ(_DisplayMessage(), 1);
  char text[16] = {};
  GetWindowText(tempo_->hwnd(), text, sizeof text);
  EXPECT_STREQ(text, "100");
  EXPECT_EQ(tempo_->only({WM_SETTEXT}).size(), 1u);
  EXPECT_TRUE(tempo_->only({WM_SETTEXT}).front().posted);
}

// The tempo that the timer's side posts to the panel's field is shown even
// when the program handles it only after more tokens than the ring holds.
TEST_F(Sequencer, TempoIsShownAfterAFloodOfTokensBeforeItIsHandled) {
  withPanel();
  SmfBuilder smf(1, 96);
  smf.track().tempo(96, 250000).endOfTrack(96);  // 240 bpm from tick 96
  smf.track().noteOn(0, 0, 60, 90).noteOff(384, 0, 60).endOfTrack();
  load(smf);
  _InitPlay(0);
  for (uint32_t ms = 0; _GetTempo() != 240 && ms < 2000; ms += 4) testapi::advanceMilliseconds(4);
  ASSERT_EQ(_GetTempo(), 240);
  for (int i = 0; i < 5000; ++i) PointerParam(&i);  // a dialog filling its lists meanwhile
  RecordingWindow::pump();
  char text[16] = {};
  GetWindowText(tempo_->hwnd(), text, sizeof text);
  EXPECT_STREQ(text, "240");
}

TEST_F(Sequencer, EndPostsStopAndIdles) {
  withPanel();
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 100).noteOn(48, 0, 64, 100).endOfTrack(48);  // both left sounding
  load(smf);
  _Play(0);
  EXPECT_EQ(_TestPlay(), 1);
  EXPECT_EQ(_IsPaused(), 1);
  playOn();
  EXPECT_EQ(_IsPaused(), 0);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 60, 100}, {0x90, 64, 100}, {0x80, 60, 0}, {0x80, 64, 0}}));
  EXPECT_EQ(stopCommands(),
            (std::vector<RecordedMessage>{{panel_->hwnd(), WM_COMMAND, TONEKIT_STOP_COMMAND, 0, true}}));
  EXPECT_EQ(_ResumePlay(), 0);
  EXPECT_TRUE(vellato::testing::everyNoteReleased(sentMessages()));
}

TEST_F(Sequencer, StartBeyondTheEndEndsAtOnce) {
  withPanel();
  SmfBuilder smf(1, 96);
  smf.track().controller(0, 0, 7, 99).noteOn(10, 0, 60, 100).noteOff(10, 0, 60).endOfTrack();
  load(smf);
  EXPECT_EQ(_InitPlay(5000), 0);
  RecordingWindow::pump();
  EXPECT_EQ(_TestPlay(), 0);
  EXPECT_EQ(_IsPaused(), 0);
  EXPECT_EQ(sentMessages(), (Stream{{0xB0, 7, 99}}));
  EXPECT_EQ(stopCommands().size(), 1u);
  EXPECT_EQ(testapi::outstandingPeriodRequests(), 0u);
}

// Events at or beyond tick 268435455 are never chosen; a song left with only
// those ends instead of waiting for ever.
TEST_F(Sequencer, EventsBeyondTheTickLimitEndTheSong) {
  withPanel();
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 100).noteOff(10, 0, 60).raw({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3E, 0x40}).endOfTrack();
  smf.track().controller(20, 1, 7, 1).endOfTrack();
  load(smf);
  _Play(0);
  playOn(1000);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 60, 100}, {0x80, 60, 0}, {0xB1, 7, 1}}));
  EXPECT_EQ(stopCommands().size(), 1u);

  SmfBuilder late(1, 96);
  late.track().raw({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3E, 0x40}).endOfTrack();
  load(late);
  panel_->clear();
  EXPECT_EQ(_InitPlay(0), 0);
  RecordingWindow::pump();
  EXPECT_EQ(stopCommands().size(), 1u);
  EXPECT_EQ(_IsPaused(), 0);
}

// A negative start plays from tick 0 (the clock never runs below it, where a
// wake tick of 0 would be no request); a clock that never had a tempo gets 120
// beats per minute instead of counting no ticks at all.
TEST_F(Sequencer, NegativeStartAndNoTempoStillPlay) {
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60).endOfTrack();
  load(smf);
  _SetTicklen(0);
  const uint64_t start = testapi::nowMicroseconds();
  EXPECT_EQ(_InitPlay(-50), 0);
  EXPECT_EQ(_GetTicklen(), 5208);
  vellato::testing::playUntilStopped(5000);
  const auto sent = sentWithTimes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].micros, start);
  EXPECT_EQ(sent[1].micros, dueAt(start, 96));
}

TEST_F(Sequencer, StartWhilePlayingIsRefusedAndPlayGoesOn) {
  vellato::platform::headlessFrontEnd().reset();
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60).noteOn(0, 0, 62, 100).noteOff(96, 0, 62).endOfTrack();
  load(smf);
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  testapi::advanceMilliseconds(100);
  EXPECT_EQ(_InitPlay(0), 0);
  EXPECT_EQ(_ResumePlay(), 1);
  EXPECT_EQ(_TestPlay(), 1);
  vellato::testing::playUntilStopped(5000);
  const auto sent = sentWithTimes();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].message, (Sent{0x80, 62, 0}));
  EXPECT_EQ(sent[3].micros, dueAt(start, 192));
  ASSERT_EQ(vellato::platform::headlessFrontEnd().messageBoxes().size(), 2u);
  EXPECT_EQ(vellato::platform::headlessFrontEnd().messageBoxes()[0].caption, "PLAY");
  EXPECT_EQ(vellato::platform::headlessFrontEnd().messageBoxes()[0].text, "Start Timer failed");
  vellato::platform::headlessFrontEnd().reset();
}

class StopResume : public Sequencer {
 protected:
  // Notes 60 (ticks 0 to 192) and 62 (96 to 288), then 64 in measure 2 (384 to 480).
  void SetUp() override {
    Sequencer::SetUp();
    SmfBuilder smf(1, 96);
    smf.track()
        .noteOn(0, 0, 60, 100)
        .noteOn(96, 0, 62, 100)
        .noteOff(96, 0, 60)
        .noteOff(96, 0, 62)
        .noteOn(96, 0, 64, 100)
        .noteOff(96, 0, 64)
        .endOfTrack();
    load(smf);
    _Play(0);
    ASSERT_TRUE(vellato::testing::advanceUntilSent(2, 2000));  // 62 struck at tick 96
    _StopPlay();
  }
};

TEST_F(StopResume, AtTheExactTickStrikesNothingAgain) {
  EXPECT_EQ(_TestPlay(), 0);
  EXPECT_EQ(_IsPaused(), 1);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}, {0x80, 62, 0}}));
  EXPECT_EQ(_GetTicks(), 96);
  testapi::advanceMilliseconds(100);  // time passes while paused; the clock stands
  EXPECT_EQ(_GetTicks(), 96);
  vellato::testing::clearSent();
  const uint64_t resumed = testapi::nowMicroseconds();
  EXPECT_EQ(_ResumePlay(), 1);
  playOn();
  const auto sent = sentWithTimes();
  const std::vector<std::pair<uint64_t, Sent>> expected = {
      {192, {0x80, 60, 0}}, {288, {0x80, 62, 0}}, {384, {0x90, 64, 100}}, {480, {0x80, 64, 0}}};
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].message, expected[i].second);
    EXPECT_EQ(sent[i].micros, dueAt(resumed, expected[i].first - 96));
  }
}

TEST_F(StopResume, AtAnotherMeasureStartsThere) {
  _SetCurrMeasure(2);
  vellato::testing::clearSent();
  EXPECT_EQ(_ResumePlay(), 1);
  playOn();
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 64, 100}, {0x80, 64, 0}}));
}

TEST_F(StopResume, TermForgetsThePosition) {
  EXPECT_EQ(_TermPlay(), 0);
  EXPECT_EQ(_IsPaused(), 0);
  vellato::testing::clearSent();
  EXPECT_EQ(_ResumePlay(), 0);
  EXPECT_EQ(_TestPlay(), 0);
  EXPECT_TRUE(sentMessages().empty());
  EXPECT_EQ(_StopPlay(), 0);
}

TEST_F(Sequencer, MuteChangesWithAllOffLeaveNothingSounding) {
  SmfBuilder smf(1, 96);
  auto& a = smf.track();
  auto& b = smf.track();
  for (int i = 0; i < 40; ++i) {
    a.noteOn(i == 0 ? 0 : 12, 0, static_cast<uint8_t>(40 + i), 100).noteOn(0, 1, static_cast<uint8_t>(50 + i), 90);
    a.noteOff(12, 0, static_cast<uint8_t>(40 + i)).noteOff(0, 1, static_cast<uint8_t>(50 + i));
    b.noteOn(i == 0 ? 6 : 18, 2, static_cast<uint8_t>(30 + i), 80).noteOff(6, 2, static_cast<uint8_t>(30 + i));
  }
  a.endOfTrack();
  b.endOfTrack();
  load(smf);
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  _Play(0);
  for (int step = 0; _TestPlay() != 0 && step < 2000; ++step) {
    testapi::advanceMilliseconds(20);
    switch (step % 5) {
      case 0:
        _SetChanMute(0, 1);
        break;
      case 1:
        table[2]->chunkMute = 1;
        break;
      case 2:
        _SetChanMute(0, 0);
        table[1]->channels[1].mute = 1;
        break;
      case 3:
        table[2]->chunkMute = 0;
        table[1]->channels[1].mute = 0;
        break;
      default:  // the panel follows the position, so the resume continues there
        _StopPlay();
        _SetCurrMeasure(_TicksToMeasure(_GetTicks()));
        _ResumePlay();
        break;
    }
    _AllOff();
  }
  const Stream sent = sentMessages();
  EXPECT_GT(sent.size(), 40u);
  EXPECT_TRUE(vellato::testing::everyNoteReleased(sent));
  vellato::testing::clearSent();
  _AllOff();
  EXPECT_TRUE(sentMessages().empty());
}

// The scheduler re-bases the clock at every event; at the tick the clock
// reached it keeps the part of a tick already counted, so a dense song keeps
// its tempo: every message goes out at the microsecond at which its tick is
// reached on the ideal clock.
TEST_F(Sequencer, DenseSongKeepsItsTempo) {
  SmfBuilder smf(1, 96);
  auto& track = smf.track();
  for (int i = 1; i <= 2000; ++i) track.controller(7, 0, 1, static_cast<uint8_t>(i & 0x7F));
  track.endOfTrack();
  load(smf);
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  vellato::testing::playUntilStopped(120000);
  const auto sent = sentWithTimes();
  ASSERT_EQ(sent.size(), 2000u);
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].micros, dueAt(start, 7 * (i + 1))) << i;
  }
  // 14000 ticks of 5208 1/3 us: 72.916 2/3 s, and the last message within a microsecond of it.
  EXPECT_LE(sent.back().micros - start - 14000 * kTickMicros.numerator / kTickMicros.denominator, 1u);
}

// A tempo change re-bases the clock too; the time already spent past the
// change's tick counts at the new tempo, so every message still goes out at
// the microsecond at which the ideal clock of the tempo map reaches it.
TEST_F(Sequencer, TempoChangesKeepTheTimeAlreadySpent) {
  SmfBuilder smf(1, 96);
  auto& track = smf.track();
  std::vector<uint64_t> ideal;  // when each controller's tick is reached, in 1/96 us
  uint64_t time = 0;
  for (int k = 0; k < 100; ++k) {
    const uint32_t interval = 500000 + 1000u * static_cast<uint32_t>(k);  // ever slower: 5208 1/3 us a tick and up
    track.tempo(k == 0 ? 0 : 13, interval).controller(0, 0, 1, static_cast<uint8_t>(k));
    if (k > 0) time += 13 * (500000 + 1000u * (k - 1));
    ideal.push_back(time);
  }
  track.endOfTrack();
  load(smf);
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  vellato::testing::playUntilStopped(60000);
  const auto sent = sentWithTimes();
  ASSERT_EQ(sent.size(), 100u);
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].micros, start + (ideal[i] + 96 - 1) / 96) << i;
  }
}

// Meta events shorter than the data they need change nothing; the bytes after
// them are never read as their data.
TEST_F(Sequencer, ShortTempoAndTimeSignatureAreIgnored) {
  withPanel();
  SmfBuilder smf(1, 96);
  smf.track()
      .meta(0, 0x51, {0x07, 0xA1})  // two of the tempo's three bytes
      .meta(0, 0x58, {0x03})        // the beats without their unit
      .controller(0, 0, 0x51, 0x20)
      .tempo(96, 600000)
      .timeSignature(0, 3, 2)
      .controller(0, 0, 1, 1)
      .endOfTrack();
  load(smf);
  _SetTempo(120);
  _SetMeasureLength(4, 2);  // the load made the song's last signature current
  _Play(0);
  EXPECT_EQ(_GetTempo(), 120);
  EXPECT_EQ(_GetMeasureLength(), 384);
  EXPECT_TRUE(tempo_->only({WM_SETTEXT}).empty());
  playOn();
  EXPECT_EQ(_GetTempo(), 100);
  EXPECT_EQ(_GetMeasureLength(), 288);
  EXPECT_EQ(tempo_->only({WM_SETTEXT}).size(), 1u);
}

// A division with its top bit set runs at frames per second times ticks per frame.
TEST_F(Sequencer, SmpteDivisionPlaysAtItsFrameRate) {
  struct Case {
    uint16_t division;
    TickMicros tickMicros;
  };
  // 25 x 40 ticks a second, and 30 x 80: 416 2/3 us a tick.
  for (const Case c : {Case{0xE728, {1000, 1}}, Case{0xE250, {1250, 3}}}) {
    SCOPED_TRACE(c.division);
    vellato::testing::startPlaybackSession();
    SmfBuilder smf(1, c.division);
    smf.track()
        .tempo(0, 500000)
        .noteOn(0, 0, 60, 100)
        .noteOff(1000, 0, 60)
        .noteOn(1400, 0, 61, 100)
        .noteOff(100, 0, 61)
        .endOfTrack();
    load(smf);
    const uint64_t start = testapi::nowMicroseconds();
    _Play(0);
    vellato::testing::playUntilStopped(20000);
    const auto sent = sentWithTimes();
    const uint64_t ticks[] = {0, 1000, 2400, 2500};
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(sent[i].micros, dueAt(start, ticks[i], c.tickMicros)) << i;
  }
}

TEST_F(Sequencer, EveryCorpusFilePlaysToItsEnd) {
  const std::string corpus = vellato::testing::corpusFolder();
  const std::vector<std::string> files = vellato::testing::midiFilesIn(corpus);
  ASSERT_GT(files.size(), 50u) << "the corpus is missing from " << corpus;
  withPanel();
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    vellato::testing::startPlaybackSession();
    _SetControlWnd(panel_->hwnd());
    panel_->clear();
    const int16_t chunks = vellato::testing::loadSongFile(corpus + "/" + name);
    _Play(0);
    const bool played = _TestPlay() != 0;
    for (uint32_t ms = 0; _TestPlay() != 0 && ms < 3600000; ms += 100) {
      testapi::advanceMilliseconds(100);
      RecordingWindow::pump();
    }
    RecordingWindow::pump();
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(_IsPaused(), 0);
    if (played) {
      EXPECT_EQ(stopCommands().size(), 1u) << chunks;
    }
    EXPECT_TRUE(vellato::testing::everyNoteReleased(sentMessages()));
  }
}

}  // namespace
