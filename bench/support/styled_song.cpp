/*
 * Generates four benchmark songs into PlacedEvents, each generator seeded with a fixed minstd_rand
 * seed. Each generator loops bar by bar or beat by beat, placing note-on/note-off pairs, program
 * and controller messages and tempo metas at absolute ticks. It also advances a Clock by the
 * seconds each beat lasts at the current bpm, and it stops once the Clock reaches the requested
 * length. The tick reached then becomes the end of every track. styleName and makeStyledSong
 * switch on SongStyle to a label and to the matching generator.
 */
#include "bench/support/styled_song.h"

#include <cmath>
#include <random>

#include "bench/support/placed_events.h"

namespace vellato::bench {
namespace {

using Random = std::minstd_rand;

// Keeps the low 7 bits so a data byte never has its status bit set: bar 20 gives 180, written as
// 52.
uint8_t byte(int value) { return static_cast<uint8_t>(value & 0x7F); }

// A note from `tick` for `length` ticks on `track` and `channel`.
void note(PlacedEvents& events, int track, int channel, int32_t tick, int32_t length, int key, int velocity) {
  events.place(track, tick, {static_cast<uint8_t>(0x90 | channel), byte(key), byte(velocity)});
  // The note-off is a separate placed event, so at a shared tick it follows whatever was placed
  // there earlier.
  events.place(track, tick + length, {static_cast<uint8_t>(0x80 | channel), byte(key), 0});
}

void program(PlacedEvents& events, int track, int channel, int number) {
  events.place(track, 0, {static_cast<uint8_t>(0xC0 | channel), byte(number)});
}

// Up to `most` ticks early or late, never before 0.
int32_t played(Random& random, int32_t tick, int most) {
  // off lies in -most..most; for most 3, random() % 7 gives 0..6, minus 3.
  const int32_t off = static_cast<int32_t>(random() % static_cast<unsigned>(2 * most + 1)) - most;
  return tick + off < 0 ? 0 : tick + off;
}

// Microseconds per quarter: 120 bpm gives 500000.
uint32_t interval(double bpm) { return static_cast<uint32_t>(60000000.0 / bpm); }

// Beats of `division` ticks are added while the song is shorter than `seconds`.
struct Clock {
  double seconds = 0;
  double bpm = 120;
  // One beat at the current bpm: 0.5 s at 120 bpm.
  void beat() { seconds += 60.0 / bpm; }
};

BenchSong band(int seconds) {
  constexpr uint16_t kDivision = 480;
  constexpr double kTempos[] = {96, 120, 112, 126};
  PlacedEvents events;
  Random random(1);
  program(events, 2, 1, 33);
  program(events, 3, 2, 0);
  program(events, 4, 3, 73);
  // For 60 seconds: 6900 / 60 / 4 gives 28 bars, so each section is 7 bars. The loop runs on the
  // Clock and can pass `bars`, which is why the section is taken modulo 4.
  const int bars = seconds * 115 / 60 / 4;  // near the tempos' average
  const int roots[] = {48, 45, 41, 43};
  Clock clock;
  int32_t tick = 0;
  for (int bar = 0; clock.seconds < seconds; ++bar) {
    const int section = bar * 4 / (bars > 0 ? bars : 1);
    // At each new section, a tempo event and a crash cymbal (key 49, channel 9) are placed.
    if (bar == 0 || section != (bar - 1) * 4 / (bars > 0 ? bars : 1)) {
      clock.bpm = kTempos[section % 4];
      events.tempo(tick, interval(clock.bpm));
      note(events, 1, 9, tick, 240, 49, 110);
    }
    const int root = roots[bar % 4];
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int32_t at = tick + eighth * kDivision / 2;
      // Closed hi-hat on every eighth, with velocity alternating between 60 and 80.
      note(events, 1, 9, played(random, at, 3), 60, 42, 60 + eighth % 2 * 20);
      if (eighth % 4 == 0) note(events, 1, 9, played(random, at, 2), 100, 36, 110);
      if (eighth % 4 == 2) note(events, 1, 9, played(random, at, 2), 100, 38, 100);
      // Bass an octave below the root, taking the fifth on eighths 2 and 5.
      note(events, 2, 1, played(random, at, 4), 200, root - 12 + (eighth % 3 == 2 ? 7 : 0), 90);
    }
    for (int half = 0; half < 2; ++half) {
      const int32_t at = tick + half * 2 * kDivision;
      for (int voice = 0; voice < 4; ++voice) {
        // Root, third, fifth and octave, an octave up. Each voice starts 7 ticks later and is
        // shortened by the same amount, so all four end at at + 940.
        const int key = root + 12 + (voice == 0 ? 0 : voice == 1 ? 4 : voice == 2 ? 7 : 12);
        note(events, 3, 2, at + voice * 7, 2 * kDivision - 20 - voice * 7, key, 70);
      }
    }
    for (int32_t at = tick; at < tick + 4 * kDivision;) {
      // Lengths of 120, 240 or 360 ticks; in about one of five steps no note is placed, leaving a
      // rest.
      const int32_t length = static_cast<int32_t>(random() % 3 + 1) * kDivision / 4;
      if (random() % 5 != 0)
        note(events, 4, 3, played(random, at, 5), length - 15, root + 24 + static_cast<int>(random() % 12), 80);
      at += length;
    }
    // Controller 1 on channel 3 on beat 2 of every bar, its value changing with the bar number.
    events.place(4, tick + kDivision, {0xB3, 1, byte(bar * 9)});
    for (int beat = 0; beat < 4; ++beat) clock.beat();
    tick += 4 * kDivision;
  }
  return events.song(kDivision, tick);
}

BenchSong rubato(int seconds) {
  constexpr uint16_t kDivision = 384;
  PlacedEvents events;
  Random random(2);
  Clock clock;
  int32_t tick = 0;
  for (int beat = 0; clock.seconds < seconds; ++beat) {
    // 71 ± 11 from the sine plus -2..2 from the generator keeps the tempo between 58 and 84 bpm.
    clock.bpm = 71 + 11 * std::sin(beat / 7.0) + static_cast<double>(random() % 5) - 2;
    events.tempo(tick, interval(clock.bpm));
    if (beat % 4 == 0) {
      // Controller 64 goes to 127 five ticks into every fourth beat and back to 0 twelve ticks
      // before the next group of four.
      events.place(1, tick + 5, {0xB0, 64, 127});
      events.place(1, tick + 4 * kDivision - 12, {0xB0, 64, 0});
    }
    // The root steps through 45, 47, 49, 51, changing every four beats.
    const int root = 45 + (beat / 4 % 4) * 2;
    for (int half = 0; half < 2; ++half) {
      note(events, 1, 0, played(random, tick + half * kDivision / 2, 6), kDivision / 2 - 10, root + half * 7, 60);
    }
    if (random() % 3 != 0)
      note(events, 2, 0, played(random, tick, 8), kDivision - 20, root + 24 + static_cast<int>(random() % 10), 75);
    if (random() % 2 == 0)
      note(events, 2, 0, played(random, tick + kDivision / 2, 8), kDivision / 2 - 16, root + 26, 65);
    clock.beat();
    tick += kDivision;
  }
  return events.song(kDivision, tick);
}

BenchSong ramps(int seconds) {
  constexpr uint16_t kDivision = 960;
  PlacedEvents events;
  program(events, 1, 0, 48);
  program(events, 2, 1, 45);
  Clock clock;
  int32_t tick = 0;
  // Steady for eight bars, then over four bars to the next tempo, eighth by eighth.
  const double targets[] = {100, 60, 140, 90};
  for (int phase = 0; clock.seconds < seconds; ++phase) {
    const double from = targets[phase % 4];
    const double to = targets[(phase + 1) % 4];
    // Each phase has up to 12 bars but stops mid-phase once the length is reached.
    for (int bar = 0; bar < 12 && clock.seconds < seconds; ++bar) {
      for (int eighth = 0; eighth < 8; ++eighth) {
        const int32_t at = tick + eighth * kDivision / 2;
        const bool moving = bar >= 8;
        if (moving || (bar == 0 && eighth == 0)) {
          // progress runs 0 to 31/32 over bars 8–11. At bar 10, eighth 4 it is 20/32 = 0.625, so
          // going from 100 to 60 gives 75 bpm; the target itself is set at the next phase's bar 0.
          const double progress = moving ? ((bar - 8) * 8 + eighth) / 32.0 : 0.0;
          clock.bpm = from + (to - from) * progress;
          events.tempo(at, interval(clock.bpm));
        }
        for (int sixteenth = 0; sixteenth < 2; ++sixteenth) {
          note(events, 2, 1, at + sixteenth * kDivision / 4, kDivision / 4 - 30, 60 + (eighth * 2 + sixteenth) % 5 * 2,
               70);
        }
        // A beat is counted every second eighth at the latest tempo set.
        if (eighth % 2 == 1) clock.beat();
      }
      for (int voice = 0; voice < 3; ++voice)
        note(events, 1, 0, tick + voice * 11, 4 * kDivision - 40, 48 + voice * 4, 60);
      tick += 4 * kDivision;
    }
  }
  return events.song(kDivision, tick);
}

BenchSong sparse(int seconds) {
  // At 120 bpm, a quarter of 480 ticks lasts 0.5 s, so 96 ticks last 0.1 s.
  constexpr uint16_t kDivision = 480;  // at 120 bpm: 96 ticks are 0.1 s
  PlacedEvents events;
  events.tempo(0, 500000);
  // A note-on and a note-off 96 ticks apart every 192 ticks gives ten events a second. For 10
  // seconds, end is 9600 and 50 notes are placed.
  const int32_t end = seconds * 10 * 96;
  for (int32_t tick = 0, i = 0; tick + 192 <= end; tick += 192, ++i) note(events, 1, 0, tick, 96, 60 + i % 12, 80);
  return events.song(kDivision, end);
}

}  // namespace

const char* styleName(SongStyle style) {
  switch (style) {
    case SongStyle::Band:
      return "band, 4 tempo changes";
    case SongStyle::Rubato:
      return "rubato piano, a tempo every beat";
    case SongStyle::Ramps:
      return "ritardando and accelerando";
    case SongStyle::Sparse:
      return "sparse, 10 events a second";
  }
  // Reached only for a value outside the enum's four.
  return "";
}

BenchSong makeStyledSong(SongStyle style, int seconds) {
  switch (style) {
    case SongStyle::Band:
      return band(seconds);
    case SongStyle::Rubato:
      return rubato(seconds);
    case SongStyle::Ramps:
      return ramps(seconds);
    case SongStyle::Sparse:
      return sparse(seconds);
  }
  // Reached only for a value outside the enum's four.
  return BenchSong{};
}

}  // namespace vellato::bench
