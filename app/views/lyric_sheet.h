// A song's lyrics as a karaoke view shows them: syllables joined into lines
// and verses, the markers apart, and what is being sung at a tick. Pure: made
// from the texts the song holds, it knows nothing of windows or the library.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "app/playlist/song_timing.h"

struct LyricLine {
  std::string text;  // the syllables joined, without the marks that break lines
  bool startsVerse = false;
  int32_t firstTick = 0;  // of its first syllable
  bool operator==(const LyricLine&) const = default;
};

struct LyricMarker {
  int32_t tick;
  std::string text;
  bool operator==(const LyricMarker&) const = default;
};

// What the view shows at one tick.
struct LyricMoment {
  int line = -1;         // the line being sung (before the first syllable: the first line); -1 when none
  size_t sungBytes = 0;  // how much of that line's text has been sung
  int marker = -1;       // the marker in force, -1 before the first
  bool operator==(const LyricMoment&) const = default;
};

class LyricSheet {
 public:
  // The lyrics are the lyric events (type 5) when the song has any; else, in
  // a karaoke file (one whose texts hold "@" headers), the text events of the
  // track that holds most of them; else there are none. "@" headers are no
  // lyrics. A syllable that begins with "/" starts a new line, with "\" a new
  // verse (one that ends with them breaks before the syllable after it); CR
  // (or CR LF) at either end is a new line, LF a new verse.
  // Leading spaces part words and are kept, except at a line's start; a
  // syllable that ends with "-" is joined to the next without it.
  static LyricSheet FromTexts(const std::vector<SongText>& texts);

  const std::vector<LyricLine>& Lines() const { return lines_; }
  const std::vector<LyricMarker>& Markers() const { return markers_; }
  bool Empty() const { return lines_.empty() && markers_.empty(); }
  // What is sung at `tick`. A line sung whole gives way to the next one
  // once that begins at or before `ahead` (a tick a little later than
  // `tick`, so the singer reads the next line in time).
  LyricMoment At(int32_t tick, int32_t ahead) const;
  LyricMoment At(int32_t tick) const { return At(tick, tick); }

 private:
  void AddSyllable(int32_t tick, const std::string& raw);

  std::vector<LyricLine> lines_;
  std::vector<LyricMarker> markers_;
  // Every syllable in tick order: where the sung part ends when it is sung.
  struct Stop {
    int32_t tick;
    int line;
    size_t end;
  };
  std::vector<Stop> stops_;
  int pendingBreak_ = 0;   // 1: the next syllable starts a line, 2: a verse
  bool joinNext_ = false;  // the last syllable ended with a hyphen
};
