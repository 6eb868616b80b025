// Writes the demo song that ships with Vellato (examples/demo-song.mid): eight
// measures in C major with a melody, chords, bass and drums, markers and
// lyrics, and a tempo change halfway. Run: make-demo-song demo-song.mid
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// The header at the end stores this value in a single byte.
constexpr int kDivision = 96;  // ticks per quarter note
constexpr int kMeasure = 4 * kDivision;

// Events of one track, kept by absolute tick; at equal ticks, in insertion
// order, except that note-offs go before note-ons so repeated notes restrike.
class Track {
 public:
  // With `first`, the event goes to the front of its tick's list instead of the back.
  void add(int tick, Bytes event, bool first = false) {
    auto& slot = events_[tick];
    if (first) {
      slot.insert(slot.begin(), std::move(event));
    } else {
      slot.push_back(std::move(event));
    }
  }
  void meta(int tick, uint8_t type, const std::string& text) {
    // The text's length is written in one byte.
    Bytes e = {0xFF, type, static_cast<uint8_t>(text.size())};
    for (char c : text) e.push_back(static_cast<uint8_t>(c));
    add(tick, e);
  }
  void tempo(int tick, int bpm) {
    // 100 bpm gives 600000 and 120 bpm gives 500000 microseconds per quarter.
    const uint32_t micros = 60000000u / static_cast<uint32_t>(bpm);
    add(tick, {0xFF, 0x51, 3, static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
               static_cast<uint8_t>(micros)});
  }
  void note(int tick, int length, int channel, int key, int velocity) {
    add(tick, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
    // The note-off goes first at its tick, so a note-on of the same key at that tick restrikes
    // after it.
    add(tick + length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}, true);
  }
  void control(int tick, int channel, int number, int value) {
    add(tick, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
  }
  void program(int tick, int channel, int program) {
    add(tick, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
  }
  // The map is walked in tick order and each delta is taken from the previous event. The end of
  // track follows the last event with a delta of 0, and the chunk gets an MTrk header with a
  // 32-bit big-endian length.
  Bytes chunk() const {
    Bytes data;
    int last = 0;
    for (const auto& [tick, list] : events_) {
      for (const Bytes& e : list) {
        appendVlq(data, static_cast<uint32_t>(tick - last));
        data.insert(data.end(), e.begin(), e.end());
        last = tick;
      }
    }
    appendVlq(data, 0);
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    Bytes out = {'M', 'T', 'r', 'k'};
    // The length counts the event data only, not the 8 header bytes.
    appendBe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

  static void appendBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  }

 private:
  // Seven-bit groups are stored low first and written high first, with 0x80 on every group but the
  // last. For example, 200 gives groups 0x48 and 0x01, written as 0x81 0x48.
  static void appendVlq(Bytes& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = static_cast<uint8_t>(v & 0x7F);
      v >>= 7;
    } while (v != 0);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
  }
  std::map<int, std::vector<Bytes>> events_;
};

// Measures count from 1: at(5, 0) is 1536 and at(7, 3.5) is 2640.
int at(int measure, double beat) { return (measure - 1) * kMeasure + static_cast<int>(beat * kDivision); }
int beats(double n) { return static_cast<int>(n * kDivision); }

// Chord of each half measure, as three keys.
const int kChords[16][3] = {
    {60, 64, 67}, {60, 64, 67}, {57, 60, 64}, {57, 60, 64}, {53, 57, 60}, {53, 57, 60}, {55, 59, 62}, {55, 59, 62},
    {60, 64, 67}, {60, 64, 67}, {57, 60, 64}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {60, 64, 67}, {60, 64, 67},
};

struct MelodyNote {
  int measure;
  double beat;
  double length;
  int key;
  const char* lyric;  // nullptr: none
};

// Beats and lengths are in quarters within the measure; lyrics start at measure 5.
const MelodyNote kMelody[] = {
    {1, 0, 1, 64, nullptr},   {1, 1, 1, 67, nullptr},  {1, 2, 1, 72, nullptr},   {1, 3, 1, 67, nullptr},
    {2, 0, 1, 69, nullptr},   {2, 1, 1, 72, nullptr},  {2, 2, 2, 76, nullptr},   {3, 0, 1, 72, nullptr},
    {3, 1, 1, 69, nullptr},   {3, 2, 1, 65, nullptr},  {3, 3, 1, 69, nullptr},   {4, 0, 1, 71, nullptr},
    {4, 1, 1, 74, nullptr},   {4, 2, 2, 79, nullptr},  {5, 0, 1.5, 76, "Play "}, {5, 1.5, 0.5, 74, "it "},
    {5, 2, 1, 72, "a"},       {5, 3, 1, 76, "gain, "}, {6, 0, 2, 81, "bright "}, {6, 2, 1, 79, "and "},
    {6, 3, 1, 76, "clear, "}, {7, 0, 1, 77, "ev"},     {7, 1, 1, 76, "ery "},    {7, 2, 1, 74, "note "},
    {7, 3, 1, 71, "in "},     {8, 0, 4, 72, "time."},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.mid\n", argv[0]);
    return 2;
  }
  enum { kMelodyChannel = 0, kChordChannel = 1, kBassChannel = 2, kDrumChannel = 9 };

  Track conductor;
  conductor.meta(0, 0x03, "Vellato demo");
  conductor.meta(0, 0x02, "Written for Vellato; free to use");
  conductor.tempo(0, 100);
  conductor.meta(0, 0x06, "Intro");
  conductor.meta(at(5, 0), 0x06, "Verse, a little faster");
  conductor.tempo(at(5, 0), 120);
  conductor.meta(at(8, 0), 0x06, "End");

  Track melody;
  melody.program(0, kMelodyChannel, 73);  // flute
  melody.control(0, kMelodyChannel, 7, 110);
  melody.control(0, kMelodyChannel, 10, 72);
  for (const MelodyNote& n : kMelody) {
    const int tick = at(n.measure, n.beat);
    // The lyric is added before its note-on, so at the same tick it is written first.
    if (n.lyric != nullptr) melody.meta(tick, 0x05, n.lyric);
    // Each melody note is cut 4 ticks short of its written length.
    melody.note(tick, beats(n.length) - 4, kMelodyChannel, n.key, 96);
  }
  // A small bend into the last note, and back.
  melody.add(at(7, 3.5), {0xE0 | kMelodyChannel, 0x00, 0x38});
  melody.add(at(8, 0), {0xE0 | kMelodyChannel, 0x00, 0x40});

  Track chords;
  chords.program(0, kChordChannel, 48);  // strings
  chords.control(0, kChordChannel, 7, 80);
  chords.control(0, kChordChannel, 10, 44);
  // Halves 0–13 cover measures 1–7, at 192 ticks each.
  for (int half = 0; half < 14; ++half) {
    for (int key : kChords[half]) chords.note(half * 2 * kDivision, beats(2) - 2, kChordChannel, key, 64);
  }
  // The last chord holds through the whole measure.
  for (int key : kChords[14]) chords.note(at(8, 0), beats(4), kChordChannel, key, 64);

  Track bass;
  bass.program(0, kBassChannel, 33);  // finger bass
  bass.control(0, kBassChannel, 7, 100);
  for (int half = 0; half < 16; ++half) {
    // The bass root is two octaves below the chord's lowest key: 60 gives 36.
    const int root = kChords[half][0] - 24;
    // The last half-measure holds for two beats. In halves 0–13, a fifth follows at beat 1.5.
    bass.note(half * 2 * kDivision, half == 15 ? beats(2) : beats(1.5), kBassChannel, root, 100);
    if (half < 14) bass.note(half * 2 * kDivision + beats(1.5), beats(0.5) - 2, kBassChannel, root + 7, 80);
  }

  Track drums;
  drums.control(0, kDrumChannel, 7, 100);
  for (int measure = 1; measure <= 7; ++measure) {
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int tick = at(measure, eighth * 0.5);
      drums.note(tick, 40, kDrumChannel, 42, eighth % 2 == 0 ? 80 : 56);  // closed hi-hat
      // Kick on beats 1 and 3, plus the off-beat after beat 3 in even measures.
      if (eighth == 0 || eighth == 4 || (measure % 2 == 0 && eighth == 5)) drums.note(tick, 40, kDrumChannel, 36, 100);
      if (eighth == 2 || eighth == 6) drums.note(tick, 40, kDrumChannel, 38, 90);
    }
  }
  // The song ends with a crash (49) and a kick on measure 8.
  drums.note(at(8, 0), beats(2), kDrumChannel, 49, 100);  // crash
  drums.note(at(8, 0), 40, kDrumChannel, 36, 110);

  // The header gives length 6, format 1, 5 tracks and kDivision in the low byte of the division.
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5, 0, kDivision};
  // The conductor track with the tempos is written first.
  for (const Track* track : {&conductor, &melody, &chords, &bass, &drums}) {
    const Bytes chunk = track->chunk();
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  // Fails if the file cannot be opened, fully written or closed.
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
