// The program with its track and voice dialogs: the dialogs' controls, the
// library's records they change, and songs whose tracks play known notes.
#pragma once
#include <string>
#include <vector>

#include "app/app.h"
#include "app/support/program_fixture.h"
#include "platform/types.h"
#include "platform/ui/window.h"
#include "support/playback_session.h"

namespace vellato::testing {

// One channel of a track: a note of `key` on every beat, held for three
// quarters of it; `program` (-1: none) given at the start of every measure.
struct ChannelPart {
  uint8_t channel;
  int program;
  uint8_t key;
};

class DialogsTest : public ProgramTest {
 protected:
  // A format-1 song at 96 ticks a quarter: chunk 1 is the conductor track
  // (4/4 at `bpm`), chunks 2.. the tracks given.
  static testing::Bytes Song(const std::vector<std::vector<ChannelPart>>& tracks, int measures = 4, int bpm = 120);

  // The song as the only play-list entry, loaded, and the track dialog open.
  void openWithSong(const testing::Bytes& smf);
  // From the overview, the track spin held up to `chunk` and let go: the
  // track's rows are shown.
  void showTrack(int16_t chunk);

  std::string trackText(int16_t id) const { return text(GetDlgItem(app.hTrackDlg, id)); }
  std::string voiceText(int16_t id) const { return text(GetDlgItem(app.hVoiceDlg, id)); }
  bool trackChecked(int16_t id) const { return checked(app.hTrackDlg, id); }
  bool trackEnabled(int16_t id) const;
  void clickTrack(int16_t id);
  void spinTrack(int16_t barId, WORD code, int repeats);
  // An item of the voice dialog's group (101) or instrument (102) list chosen.
  void chooseVoiceItem(int16_t listId, int16_t index);
  std::vector<std::string> voiceItems(int16_t listId) const;
  int16_t voiceSelection(int16_t listId) const;

  // The library's settings of channel `channel` in chunk `chunk`.
  ChannelSettings& settings(int16_t chunk, int16_t channel) const;
  ChunkRecord& record(int16_t chunk) const;

  // How many times the program called _AllOff since the calls were cleared.
  size_t allOffCalls() const;
  // The captured messages from index `from` on.
  static std::vector<testing::Sent> sentSince(size_t from);
};

}  // namespace vellato::testing
