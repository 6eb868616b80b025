// A karaoke song for tests, written with the SMF builder: two verses of two
// lines, one syllable on each beat from measure 2 on, a melody, a bass and
// drums under them, the first track named, and a marker at each verse. Its
// words come as a karaoke file's text events ("@" headers, "/" and "\"
// marks, blanks before words) or as lyric events (hyphens, blanks after
// words, CR ending a line and LF a verse).
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "support/smf_builder.h"

namespace vellato::testing {

enum class LyricStyle { KarFile, LyricEvents };

inline constexpr uint16_t kKaraokeDivision = 96;
inline constexpr const char* kKaraokeTitle = "Little Star";
// The lines as a view joins them, and the markers.
extern const std::vector<std::string> kKaraokeLines;
extern const std::vector<std::string> kKaraokeMarkers;

Bytes karaokeSong(LyricStyle style);
// The tick of line `line`'s syllable `syllable` (both from 0), and the text
// of the line up to and with that syllable.
int32_t karaokeSyllableTick(int line, int syllable);
int karaokeSyllables(int line);
std::string karaokeSungPart(int line, int syllable);

}  // namespace vellato::testing
