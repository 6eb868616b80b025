#pragma once
#include <stdint.h>

#include <vector>

// The loaded song's times on its tempo map: the file's tempo events (120
// beats a minute before the first), or the frame rate of an SMPTE division.
class SongTiming {
 public:
  // From the loaded song's chunks; a song of no length when none is loaded.
  static SongTiming OfLoadedSong();
  // From the song's start, in microseconds.
  int64_t MicrosecondsAt(int32_t tick) const;
  // To the end of its last track.
  int64_t LengthMicroseconds() const { return MicrosecondsAt(endTick_); }

 private:
  struct TempoChange {
    int32_t tick;
    uint32_t microsPerQuarter;
  };
  void ReadTrack(const uint8_t* data, const uint8_t* end);

  int16_t division_ = 0;
  int32_t endTick_ = 0;
  std::vector<TempoChange> tempo_;  // by tick; equal ticks in track order
};
