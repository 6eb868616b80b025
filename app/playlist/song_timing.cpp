// The times and texts of the loaded song, read from its chunks in memory:
// the tempo events of every track, the tick where the last track ends, and
// the text events, lyrics, markers and the first track's name.
#include <algorithm>

#include "app/app.h"
#include "app/playlist/song_timing.h"
#include "library/song/event_decoder.h"

namespace {

constexpr uint32_t kStartTempo = 500000;  // a quarter note at 120 beats a minute
constexpr int16_t kNoDivision = 120;      // what the library counts with when the header gives 0

// The texts a view of the song shows.
bool KeptText(uint8_t type) { return type == kTextEvent || type == kLyricEvent || type == kMarkerEvent; }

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
      timing.ReadTrack(chunk, *track, firstTrack);
      firstTrack = false;
    }
  }
  std::stable_sort(timing.tempo_.begin(), timing.tempo_.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  std::stable_sort(timing.texts_.begin(), timing.texts_.end(),
                   [](const SongText& a, const SongText& b) { return a.tick < b.tick; });
  return timing;
}

// Walks the track's events with the player's own decoding, up to its end (or
// to the first event that is cut off).
void SongTiming::ReadTrack(int16_t chunk, const ChunkRecord& track, bool firstTrack) {
  bool named = !firstTrack;
  // A walker of its own: the loaded record's fields belong to the player.
  ChunkRecord walk{};
  walk.position = track.dataStart;
  walk.dataEnd = track.dataEnd;
  int64_t tick = 0;
  while (tonekit::readEvent(walk)) {
    tick += static_cast<uint32_t>(walk.delta);
    if (tick > INT32_MAX) break;
    endTick_ = std::max(endTick_, static_cast<int32_t>(tick));
    if (walk.status != 0xFF) continue;  // a meta event (or a data byte after one, of type 0)
    const uint8_t type = walk.metaType;
    const uint8_t* p = walk.eventData;
    const auto length = static_cast<uint32_t>(walk.eventLength);
    if (type == 0x51 && length >= 3) {
      const auto microsPerQuarter = static_cast<uint32_t>((p[0] << 16) | (p[1] << 8) | p[2]);
      if (microsPerQuarter > 0) tempo_.push_back({static_cast<int32_t>(tick), microsPerQuarter});
    }
    const char* text = reinterpret_cast<const char*>(p);
    if (KeptText(type)) texts_.push_back({static_cast<int32_t>(tick), type, chunk, std::string(text, length)});
    // The first track's first name is the song's title.
    if (type == kTrackName && !named) {
      named = true;
      title_.assign(text, length);
    }
    if (type == 0x2F) break;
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
