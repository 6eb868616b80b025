#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "library/tonekit.h"

// A text of the song as the file holds it: a text event (type 1), the
// first track's name (3), a lyric (5) or a marker (6), with its tick.
struct SongText {
  int32_t tick;
  uint8_t type;
  int16_t chunk;
  std::string text;
  bool operator==(const SongText&) const = default;
};
inline constexpr uint8_t kTextEvent = 0x01;
inline constexpr uint8_t kTrackName = 0x03;
inline constexpr uint8_t kLyricEvent = 0x05;
inline constexpr uint8_t kMarkerEvent = 0x06;

// The loaded song's times on its tempo map (the file's tempo events, 120
// beats a minute before the first, or the frame rate of an SMPTE division)
// and its texts, read in one walk of its tracks.
class SongTiming {
 public:
  // From the loaded song's chunks; a song of no length when none is loaded.
  static SongTiming OfLoadedSong();
  // From the song's start, in microseconds.
  int64_t MicrosecondsAt(int32_t tick) const;
  // The first tick at or after a time from the song's start (0 for a time
  // at or before it, the end for one at or beyond the end).
  int32_t TickAt(int64_t microseconds) const;
  // To the end of its last track.
  int64_t LengthMicroseconds() const { return MicrosecondsAt(endTick_); }
  int32_t EndTick() const { return endTick_; }
  // Text events, lyrics and markers in tick order (equal ticks in chunk
  // order), and the name of the first track (empty when it has none).
  const std::vector<SongText>& Texts() const { return texts_; }
  const std::string& Title() const { return title_; }

 private:
  struct TempoChange {
    int32_t tick;
    uint32_t microsPerQuarter;
  };
  void ReadTrack(int16_t chunk, const ChunkRecord& track, bool firstTrack);

  int16_t division_ = 0;
  int32_t endTick_ = 0;
  std::vector<TempoChange> tempo_;  // by tick; equal ticks in track order
  std::vector<SongText> texts_;
  std::string title_;
};
