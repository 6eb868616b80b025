/*
 * Reads a Standard MIDI File into a BenchSong with the library's own event decoder, rebuilds a
 * file at a scaled division, and turns ticks into exact microseconds. eachChunk walks the chunk
 * headers and eachEvent decodes one track until its end-of-track meta. songFromFile uses both to
 * collect channel messages, sorted by tick, then track, then order within the track, and a tempo
 * map that exactMicroseconds sums over. retimed rebuilds the file through SmfBuilder with every
 * delta scaled.
 */
#include "bench/support/bench_song.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/song/event_decoder.h"
#include "library/tonekit.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace vellato::bench {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian 32-bit read at `at`; eachChunk only calls it when the whole 8-byte header lies inside
// the buffer.
uint32_t big32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Calls visit(chunkIndex, tag, data, length) for every whole chunk of the file.
template <typename Visit>
void eachChunk(const Bytes& bytes, Visit visit) {
  size_t at = 0;
  for (int index = 0; at + 8 <= bytes.size(); ++index) {
    const uint32_t length = big32(bytes, at + 4);
    // A chunk whose declared length runs past the end stops the walk, so a truncated last chunk is
    // never visited; comparing against the remaining bytes keeps at + 8 + length from overflowing.
    if (length > bytes.size() - at - 8) return;
    visit(index, &bytes[at], &bytes[at + 8], length);
    at += 8 + length;
  }
}

// Calls visit(record) for every event of a track chunk's data, as the library decodes it.
template <typename Visit>
void eachEvent(const uint8_t* data, uint32_t length, Visit visit) {
  ChunkRecord record{};
  record.position = const_cast<uint8_t*>(data);
  record.dataEnd = record.position + length;
  while (tonekit::readEvent(record)) {
    visit(record);
    // Stops at the end-of-track meta (FF 2F) even when bytes follow it; that event itself is still
    // visited.
    if (record.status == 0xFF && record.metaType == 0x2F) return;
  }
}

struct TimedEvent {
  int32_t tick;
  int track;
  // Position among the track's channel messages, so messages of equal tick and track keep their
  // file order.
  int order;
  ExpectedMessage message;
};

}  // namespace

double exactMicroseconds(const BenchSong& song, int32_t tick, int32_t percent) {
  // Summed in whole units of 1 / (percent x division) us, divided once.
  uint64_t units = 0;
  for (size_t i = 0; i < song.tempo.size(); ++i) {
    const int32_t from = song.tempo[i].startTick;
    // Segments starting at or after the tick add nothing; each earlier one counts up to the next
    // segment's start or the tick, whichever comes first.
    if (tick <= from) break;
    const int32_t to = i + 1 < song.tempo.size() ? std::min(tick, song.tempo[i + 1].startTick) : tick;
    // For example, 480 ticks at 500000 us per quarter, division 480, percent 100: 480 x 500000 x
    // 100 = 24,000,000,000 units, divided by 100 x 480 gives 500000 us.
    units += static_cast<uint64_t>(to - from) * song.tempo[i].microsPerQuarter * 100;
  }
  return static_cast<double>(units) / (static_cast<double>(percent) * song.division);
}

BenchSong songFromFile(const Bytes& bytes) {
  BenchSong song;
  song.bytes = bytes;
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return song;
  song.division = static_cast<uint16_t>((bytes[12] << 8) | bytes[13]);
  // A zero or SMPTE (top bit set) division returns with no tempo map and no expected messages.
  if (song.division == 0 || (song.division & 0x8000) != 0) return song;
  std::vector<TimedEvent> events;
  std::vector<std::pair<int32_t, uint32_t>> tempos;
  int track = 0;
  eachChunk(bytes, [&](int, const uint8_t* tag, const uint8_t* data, uint32_t length) {
    if (std::memcmp(tag, "MTrk", 4) != 0) return;
    int order = 0;
    eachEvent(data, length, [&](const ChunkRecord& e) {
      ++song.dispatchedEvents;
      song.endTick = std::max(song.endTick, e.tick);
      // The tempo meta's three data bytes are a big-endian count of microseconds per quarter.
      if (e.status == 0xFF && e.metaType == 0x51 && e.eventLength >= 3) {
        const uint8_t* d = e.eventData;
        tempos.emplace_back(e.tick, (uint32_t{d[0]} << 16) | (uint32_t{d[1]} << 8) | d[2]);
      } else if (e.status < 0xF0) {
        const uint8_t d2 = e.eventLength >= 2 ? e.eventData[1] : 0;
        events.push_back({e.tick, track, order++, {e.tick, e.status, e.eventData[0], d2}});
      }
    });
    // Only MTrk chunks advance the track number, so other chunks do not disturb the track order.
    ++track;
  });
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  });
  for (const TimedEvent& e : events) song.expected.push_back(e.message);
  // The tempo in force from each tick on (the last of one tick wins); 120 bpm until the first.
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The default 500000 us per quarter at tick 0; a tempo at tick 0 replaces it rather than adding
  // a segment.
  song.tempo.push_back({0, 500000});
  for (const auto& [tick, interval] : tempos) {
    // A zero interval is skipped and never enters the map.
    if (interval == 0) continue;
    if (song.tempo.back().startTick == tick) {
      song.tempo.back().microsPerQuarter = interval;
    } else {
      song.tempo.push_back({tick, interval});
    }
  }
  return song;
}

Bytes retimed(const Bytes& bytes, uint16_t factor) {
  if (bytes.size() < 14) return bytes;
  // The division is scaled in 16 bits, so it is exact only while the old division times factor
  // stays below 65536.
  const auto division = static_cast<uint16_t>(((bytes[12] << 8) | bytes[13]) * factor);
  // The new file keeps the source's format word from header bytes 8 and 9.
  vellato::testing::SmfBuilder smf(static_cast<uint16_t>((bytes[8] << 8) | bytes[9]), division);
  eachChunk(bytes, [&](int, const uint8_t* tag, const uint8_t* data, uint32_t length) {
    if (std::memcmp(tag, "MTrk", 4) != 0) return;
    auto& track = smf.track();
    eachEvent(data, length, [&](const ChunkRecord& e) {
      // Each event is rewritten with its full status byte and its delta times factor, so the ticks
      // scale while the event order stays the same.
      Bytes raw = vellato::testing::vlq(static_cast<uint32_t>(e.delta) * factor);
      if (e.status == 0xFF) {
        raw.insert(raw.end(), {0xFF, e.metaType});
        const Bytes size = vellato::testing::vlq(static_cast<uint32_t>(e.eventLength));
        raw.insert(raw.end(), size.begin(), size.end());
      } else if (e.status == 0xF0 || e.status == 0xF7) {
        raw.push_back(e.status);
        const Bytes size = vellato::testing::vlq(static_cast<uint32_t>(e.eventLength));
        raw.insert(raw.end(), size.begin(), size.end());
      } else {
        raw.push_back(e.status);
      }
      raw.insert(raw.end(), e.eventData, e.eventData + e.eventLength);
      track.raw(raw);
    });
  });
  return smf.bytes();
}

// Treats a loadSong result above 1 as a successful load.
bool loadIntoLibrary(const BenchSong& song) { return vellato::testing::loadSong(song.bytes) > 1; }

}  // namespace vellato::bench
