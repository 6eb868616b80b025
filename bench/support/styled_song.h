// Songs shaped like real ones for the playback benchmarks, generated from a
// fixed seed, so every run plays the same notes:
// - Band: drums, bass, strummed chords and a melody, notes a few ticks off
//   the beat as played, four tempo changes between sections (96 to 126 bpm);
// - Rubato: a piano piece with a new tempo on every beat (58 to 84 bpm, some
//   200 changes in three minutes) and the sustain pedal;
// - Ramps: an ostinato and held chords through ritardandos and
//   accelerandos, a new tempo every eighth note while the tempo moves;
// - Sparse: one line of notes, ten events a second at distinct times.
#pragma once
#include "bench/support/bench_song.h"

namespace vellato::bench {

enum class SongStyle { Band, Rubato, Ramps, Sparse };

const char* styleName(SongStyle style);

// About `seconds` long on its own tempo map.
BenchSong makeStyledSong(SongStyle style, int seconds);

}  // namespace vellato::bench
