/*
 * Helpers for the dialog tests. They build a small type-1 MIDI song, add it to the play list and
 * open the tracks dialog, then drive the track and voice dialogs through simulated input and read
 * the program's state. openWithSong must come before showTrack, which expects the tracks dialog to
 * start on the overview, chunk 0. settings and record return references into app.chunkTableCopy
 * rather than copies.
 */
#include "app/support/dialogs_fixture.h"

#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {

namespace input = platform::input;

// The first track holds 4/4 time, the tempo in microseconds per quarter (bpm 120 gives 500000) and
// ends at beats*96 ticks; two measures end at tick 768. Each later track plays its parts together
// on every beat: notes held 72 ticks, then 24 ticks of rest.
testing::Bytes DialogsTest::Song(const std::vector<std::vector<ChannelPart>>& tracks, int measures, int bpm) {
  constexpr uint32_t kBeat = 96;
  constexpr uint32_t kHeld = 72;
  const int beats = measures * 4;
  testing::SmfBuilder smf(1, kBeat);
  smf.track()
      .timeSignature(0, 4, 2)
      .tempo(0, static_cast<uint32_t>(60000000 / bpm))
      .endOfTrack(static_cast<uint32_t>(beats) * kBeat);
  for (const auto& parts : tracks) {
    auto& track = smf.track();
    uint32_t delta = 0;
    for (int beat = 0; beat < beats; ++beat) {
      for (const ChannelPart& p : parts) {
        // A negative program means no change; otherwise the change comes at the start of each
        // measure, before that part's note.
        if (p.program >= 0 && beat % 4 == 0) {
          track.program(delta, p.channel, static_cast<uint8_t>(p.program));
          // Only the first event of a beat carries the wait; the rest share its tick.
          delta = 0;
        }
        track.noteOn(delta, p.channel, p.key, 100);
        delta = 0;
      }
      delta = kHeld;
      for (const ChannelPart& p : parts) {
        track.noteOff(delta, p.channel, p.key);
        delta = 0;
      }
      // The 24 leftover ticks go to the next beat's first event. After the last beat they go to
      // the end of track, so every track also ends at beats*96.
      delta = kBeat - kHeld;
    }
    track.endOfTrack(delta);
  }
  return smf.bytes();
}

void DialogsTest::openWithSong(const testing::Bytes& smf) {
  addEntries({songFile("song.mid", smf)});
  click(kTracksButton);
}

void DialogsTest::showTrack(int16_t chunk) {
  // The up arrow is held chunk times, so the wanted track is reached only when the dialog starts
  // at 0.
  EXPECT_EQ(app.currentChunk, 0) << "the spin starts from the overview";
  spinTrack(kTrackSpin, SB_LINEUP, chunk);
}

bool DialogsTest::trackEnabled(int16_t id) const { return IsWindowEnabled(GetDlgItem(app.hTrackDlg, id)) != FALSE; }

void DialogsTest::clickTrack(int16_t id) {
  EXPECT_TRUE(input::click(GetDlgItem(app.hTrackDlg, id))) << "track dialog control " << id;
}

void DialogsTest::spinTrack(int16_t barId, WORD code, int repeats) {
  EXPECT_TRUE(input::holdArrow(GetDlgItem(app.hTrackDlg, barId), code, repeats)) << "spin " << barId;
}

void DialogsTest::chooseVoiceItem(int16_t listId, int16_t index) {
  EXPECT_TRUE(input::chooseItem(GetDlgItem(app.hVoiceDlg, listId), index)) << "list " << listId;
}

std::vector<std::string> DialogsTest::voiceItems(int16_t listId) const {
  std::vector<std::string> items;
  for (const auto& item : platform::WindowModel::find(GetDlgItem(app.hVoiceDlg, listId))->items()) {
    items.push_back(item.text);
  }
  return items;
}

int16_t DialogsTest::voiceSelection(int16_t listId) const {
  return static_cast<int16_t>(SendDlgItemMessage(app.hVoiceDlg, listId, LB_GETCURSEL, 0, 0));
}

ChannelSettings& DialogsTest::settings(int16_t chunk, int16_t channel) const { return record(chunk).channels[channel]; }

ChunkRecord& DialogsTest::record(int16_t chunk) const { return *app.chunkTableCopy[chunk]; }

size_t DialogsTest::allOffCalls() const { return libraryCallsTo({"_AllOff"}).size(); }

std::vector<testing::Sent> DialogsTest::sentSince(size_t from) {
  const std::vector<testing::Sent> all = testing::sentMessages();
  // A start at or past the end gives an empty list rather than an invalid range.
  return from < all.size() ? std::vector<testing::Sent>(all.begin() + static_cast<long>(from), all.end())
                           : std::vector<testing::Sent>{};
}

}  // namespace vellato::testing
