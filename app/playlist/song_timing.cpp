// The times and texts of the loaded song, read from its chunks in memory:
// the tempo events of every track, the tick where the last track ends, and
// the text events, lyrics, markers and the first track's name.
#include <algorithm>

#include "app/app.h"
#include "app/playlist/song_timing.h"

namespace {

constexpr uint32_t kStartTempo = 500000;  // a quarter note at 120 beats a minute
constexpr int16_t kNoDivision = 120;      // what the library counts with when the header gives 0

// The texts a view of the song shows.
bool KeptText(uint8_t type) { return type == kTextEvent || type == kLyricEvent || type == kMarkerEvent; }

// A variable-length number; false when it runs past the end.
bool ReadNumber(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  value = 0;
  for (int bytes = 0; p < end && bytes < 4; ++bytes) {
    const uint8_t b = *p++;
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80u) == 0) return true;
  }
  return false;
}

}  // namespace

SongTiming SongTiming::OfLoadedSong() {
  SongTiming timing;
  if (app.loadedChunks <= 0) return timing;
  const ChunkRecord* header = app.chunkTableCopy[0];
  if (header != nullptr && header->dataStart != nullptr && header->dataLength >= 6) {
    timing.division_ = static_cast<int16_t>((header->dataStart[4] << 8) | header->dataStart[5]);
  }
  bool firstTrack = true;
  for (int16_t chunk = 1; chunk < app.loadedChunks && chunk < TONEKIT_CHUNK_SLOTS; ++chunk) {
    const ChunkRecord* track = app.chunkTableCopy[chunk];
    if (track != nullptr && track->kind == 'T' && track->dataStart != nullptr) {
      timing.ReadTrack(chunk, track->dataStart, track->dataEnd, firstTrack);
      firstTrack = false;
    }
  }
  std::stable_sort(timing.tempo_.begin(), timing.tempo_.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  std::stable_sort(timing.texts_.begin(), timing.texts_.end(),
                   [](const SongText& a, const SongText& b) { return a.tick < b.tick; });
  return timing;
}

// Walks the track's events up to its end (or to the first that is cut off).
void SongTiming::ReadTrack(int16_t chunk, const uint8_t* p, const uint8_t* end, bool firstTrack) {
  bool named = !firstTrack;
  int64_t tick = 0;
  uint8_t running = 0;
  while (p < end) {
    uint32_t delta = 0;
    if (!ReadNumber(p, end, delta) || p >= end) break;
    tick += delta;
    if (tick > INT32_MAX) break;
    uint32_t length = 0;
    bool ends = false;
    const uint8_t lead = *p;
    // Every status byte stays in force, system-exclusive and meta ones too,
    // as the player decodes: a data byte after them is an event of one byte.
    if ((lead & 0x80) != 0) {
      running = lead;
      ++p;
    }
    if (lead == 0xFF) {
      if (p >= end) break;
      const uint8_t type = *p++;
      if (!ReadNumber(p, end, length) || length > static_cast<size_t>(end - p)) break;
      const uint32_t microsPerQuarter = length >= 3 ? static_cast<uint32_t>((p[0] << 16) | (p[1] << 8) | p[2]) : 0;
      if (type == 0x51 && microsPerQuarter > 0) tempo_.push_back({static_cast<int32_t>(tick), microsPerQuarter});
      const char* text = reinterpret_cast<const char*>(p);
      if (KeptText(type)) texts_.push_back({static_cast<int32_t>(tick), type, chunk, std::string(text, length)});
      // The first track's first name is the song's title.
      if (type == kTrackName && !named) {
        named = true;
        title_.assign(text, length);
      }
      ends = type == 0x2F;
    } else if (lead == 0xF0 || lead == 0xF7) {
      if (!ReadNumber(p, end, length) || length > static_cast<size_t>(end - p)) break;
    } else {
      const uint8_t group = running & 0xF0;
      length = group == 0x80 || group == 0x90 || group == 0xA0 || group == 0xB0 || group == 0xE0 ? 2 : 1;
      if (length > static_cast<size_t>(end - p)) break;
    }
    endTick_ = std::max(endTick_, static_cast<int32_t>(tick));
    if (ends) break;
    p += length;
  }
}

int32_t SongTiming::TickAt(int64_t microseconds) const {
  if (microseconds <= 0) return 0;
  if (microseconds >= LengthMicroseconds()) return endTick_;
  // The times grow with the ticks: the first tick whose time reaches it.
  int32_t low = 0;
  int32_t high = endTick_;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (MicrosecondsAt(middle) < microseconds) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int64_t SongTiming::MicrosecondsAt(int32_t tick) const {
  if (tick <= 0) return 0;
  if (division_ < 0) {
    // Frames a second in the high byte (negated; 29 is 30000 frames in 1001 s), ticks a frame in the low.
    const int64_t frames = -static_cast<int8_t>(static_cast<uint16_t>(division_) >> 8);
    const int64_t ticksPerFrame = static_cast<uint16_t>(division_) & 0xFF;
    if (frames < 1 || ticksPerFrame < 1) return 0;
    return frames == 29 ? tick * int64_t{1001000} / (30 * ticksPerFrame)
                        : tick * int64_t{1000000} / (frames * ticksPerFrame);
  }
  const int64_t division = division_ == 0 ? kNoDivision : division_;
  int64_t micros = 0;
  int32_t from = 0;
  uint32_t tempo = kStartTempo;
  for (const TempoChange& change : tempo_) {
    if (change.tick >= tick) break;
    micros += (change.tick - from) * int64_t{tempo} / division;
    from = change.tick;
    tempo = change.microsPerQuarter;
  }
  return micros + (tick - from) * int64_t{tempo} / division;
}
