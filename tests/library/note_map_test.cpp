// The sounding-note map: counting what was sent, releasing each count once.
#include <gtest/gtest.h>

#include "library/frame/library_lock.h"
#include "library/sequencer/note_map.h"
#include "library/tonekit.h"
#include "support/playback_session.h"

namespace {

using vellato::testing::Sent;
using vellato::testing::sentMessages;
using Stream = std::vector<Sent>;

class NoteMap : public ::testing::Test {
 protected:
  void SetUp() override { vellato::testing::startPlaybackSession(); }
  // TrackNote is called with LibraryLock held, as it is during play.
  static void track(uint8_t status, int16_t key, int16_t velocity) {
    tonekit::LibraryLock lock;
    tonekit::TrackNote(status, key, velocity);
  }
};

TEST_F(NoteMap, CountsAndReleases) {
  struct Case {
    const char* name;
    struct Note {
      uint8_t status;
      int16_t key;
      int16_t velocity;
    };
    std::vector<Note> tracked;  // as sent
    Stream allOff;
  };
  // allOff lists the note-offs that _AllOff sends: one for each count still held, ordered by
  // channel then key, each with status 0x80 plus the channel and velocity 0. An off for a key that
  // was never struck does not push its count below zero, so the later strike leaves exactly one
  // off.
  const std::vector<Case> cases = {
      {"struck twice, released twice", {{0x90, 60, 100}, {0x90, 60, 90}}, {{0x80, 60, 0}, {0x80, 60, 0}}},
      {"note-on velocity 0 releases", {{0x90, 60, 100}, {0x90, 60, 0}}, {}},
      {"note-off releases", {{0x91, 61, 100}, {0x81, 61, 64}}, {}},
      {"off for a key never struck stays 0", {{0x80, 62, 0}, {0x80, 62, 0}, {0x90, 62, 5}}, {{0x80, 62, 0}}},
      {"other statuses count nothing", {{0xA0, 60, 100}, {0xB0, 60, 100}, {0xC0, 60, 0}}, {}},
      {"by channel, then key",
       {{0x95, 10, 1}, {0x90, 20, 1}, {0x90, 5, 1}},
       {{0x80, 5, 0}, {0x80, 20, 0}, {0x85, 10, 0}}},
      {"keys off the map are ignored", {{0x90, 128, 100}, {0x90, -1, 100}, {0x90, 127, 1}}, {{0x80, 127, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& n : c.tracked) track(n.status, n.key, n.velocity);
    // The sent list is cleared before each _AllOff so that only its output is compared.
    vellato::testing::clearSent();
    _AllOff();
    EXPECT_EQ(sentMessages(), c.allOff);
    vellato::testing::clearSent();
    // The second _AllOff sends nothing, which shows the first one released every count. This also
    // leaves the map empty for the next case.
    _AllOff();
    EXPECT_TRUE(sentMessages().empty());
  }
}

TEST_F(NoteMap, InitClearsWithoutSendingAndResetsTranspose) {
  track(0x90, 60, 100);
  track(0x9F, 0, 100);
  _SetTranspose(5);
  // _InitNoteMap empties the counts without sending any note-offs, and it sets the transpose back
  // to 0.
  _InitNoteMap();
  EXPECT_EQ(_GetTranspose(), 0);
  _AllOff();
  EXPECT_TRUE(sentMessages().empty());
  EXPECT_EQ(tonekit::soundingCount(0, 60), 0);
}

}  // namespace
