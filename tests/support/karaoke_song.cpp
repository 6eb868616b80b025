/*
 * Builds a four-line karaoke song as SMF bytes and answers tests' questions about its syllables.
 * The song's tracks and the helpers all take their ticks from karaokeSyllableTick over one
 * syllable table, so lyrics, notes, markers and the expected sung text stay in step. Each track
 * walks upward in ticks and writes each delta as the tick minus the running position `at`, which
 * is reset for every track.
 */
#include "support/karaoke_song.h"

namespace vellato::testing {
namespace {

constexpr uint32_t kBeat = kKaraokeDivision;
// Ticks in a 4/4 measure: 4 × 96 = 384.
constexpr uint32_t kMeasure = 4 * kBeat;
constexpr int kMeasuresPerLine = 2;

// Each line's syllables as a view shows them joined: a syllable's text, and
// whether a word ends after it.
struct Syllable {
  const char* text;
  bool wordEnds;
};
const std::vector<std::vector<Syllable>> kSyllables = {
    {{"Twin", false}, {"kle,", true}, {"twin", false}, {"kle,", true}, {"lit", false}, {"tle", true}, {"star,", true}},
    {{"How", true}, {"I", true}, {"won", false}, {"der", true}, {"what", true}, {"you", true}, {"are", true}},
    {{"Up", true}, {"a", false}, {"bove", true}, {"the", true}, {"world", true}, {"so", true}, {"high", true}},
    {{"Like", true},
     {"a", true},
     {"di", false},
     {"a", false},
     {"mond", true},
     {"in", true},
     {"the", true},
     {"sky", true}},
};
constexpr int kVerseLines = 2;

std::string karText(size_t line, size_t syllable) {
  const bool wordStarts = syllable == 0 || kSyllables[line][syllable - 1].wordEnds;
  std::string text;
  if (syllable == 0) text = line % kVerseLines == 0 ? "\\" : "/";
  if (wordStarts && syllable > 0) text += ' ';
  return text + kSyllables[line][syllable].text;
}

// Text in lyric-event form: a hyphen after a syllable inside a word and a blank after a word end.
// A line's last syllable ends with CR instead, or with LF when that line closes a verse, so
// "star," takes CR and "are" takes LF.
std::string lyricText(size_t line, size_t syllable) {
  const Syllable& s = kSyllables[line][syllable];
  std::string text = s.text;
  if (syllable + 1 == kSyllables[line].size()) return text + ((line + 1) % kVerseLines == 0 ? "\n" : "\r");
  return text + (s.wordEnds ? " " : "-");
}

}  // namespace

const std::vector<std::string> kKaraokeLines = {"Twinkle, twinkle, little star,", "How I wonder what you are",
                                                "Up above the world so high", "Like a diamond in the sky"};
const std::vector<std::string> kKaraokeMarkers = {"Verse 1", "Verse 2"};

int32_t karaokeSyllableTick(int line, int syllable) {
  return static_cast<int32_t>(kMeasure * (1 + kMeasuresPerLine * line) + kBeat * syllable);
}

int karaokeSyllables(int line) { return static_cast<int>(kSyllables[static_cast<size_t>(line)].size()); }

std::string karaokeSungPart(int line, int syllable) {
  std::string sung;
  // A blank is added only between words, so (0, 2) gives "Twinkle, twin".
  for (int i = 0; i <= syllable; ++i) {
    const Syllable& s = kSyllables[static_cast<size_t>(line)][static_cast<size_t>(i)];
    sung += s.text;
    if (s.wordEnds && i < syllable) sung += ' ';
  }
  return sung;
}

Bytes karaokeSong(LyricStyle style) {
  const bool kar = style == LyricStyle::KarFile;
  SmfBuilder smf(1, kKaraokeDivision);
  TrackBuilder& conductor = smf.track();
  conductor.meta(0, 0x03, Bytes(kKaraokeTitle, kKaraokeTitle + std::string(kKaraokeTitle).size()))
      .timeSignature(0, 4, 2)
      .tempo(0, 500000);
  if (kar) conductor.text(0, "@KMIDI KARAOKE FILE");
  uint32_t at = 0;
  for (size_t verse = 0; verse < kKaraokeMarkers.size(); ++verse) {
    // Each marker falls on its verse's first line, at ticks 384 and 1920, which are written as
    // deltas 384 and 1536.
    const uint32_t tick = static_cast<uint32_t>(karaokeSyllableTick(static_cast<int>(verse * kVerseLines), 0));
    conductor.text(tick - at, kKaraokeMarkers[verse], 0x06);
    at = tick;
  }
  // Nine measures, 3456 ticks; every track's end-of-track event is placed here.
  const uint32_t end = kMeasure * (1 + kMeasuresPerLine * static_cast<uint32_t>(kSyllables.size()));
  conductor.endOfTrack(end - at);

  TrackBuilder& words = smf.track();
  words.meta(0, 0x03, {'W', 'o', 'r', 'd', 's'});
  if (kar) words.text(0, "@LENGL").text(0, std::string("@T") + kKaraokeTitle).text(0, "@TTraditional");
  at = 0;
  for (size_t line = 0; line < kSyllables.size(); ++line) {
    for (size_t s = 0; s < kSyllables[line].size(); ++s) {
      const auto tick = static_cast<uint32_t>(karaokeSyllableTick(static_cast<int>(line), static_cast<int>(s)));
      words.text(tick - at, kar ? karText(line, s) : lyricText(line, s), kar ? 0x01 : 0x05);
      at = tick;
    }
  }
  words.endOfTrack(end - at);

  // A note on each syllable (channel 1), a bass note on each measure
  // (channel 2) and a drum on each beat (channel 10).
  TrackBuilder& melody = smf.track();
  melody.program(0, 0, 73).program(0, 1, 32);
  at = 0;
  for (size_t line = 0; line < kSyllables.size(); ++line) {
    for (size_t s = 0; s < kSyllables[line].size(); ++s) {
      const auto tick = static_cast<uint32_t>(karaokeSyllableTick(static_cast<int>(line), static_cast<int>(s)));
      const auto key = static_cast<uint8_t>(60 + (line * 3 + s * 2) % 12);
      melody.noteOn(tick - at, 0, key, 100).noteOff(kBeat * 3 / 4, 0, key);
      // Each note lasts 72 ticks, so the next syllable in the same line follows at delta 24.
      at = tick + kBeat * 3 / 4;
    }
  }
  melody.endOfTrack(end - at);
  TrackBuilder& band = smf.track();
  at = 0;
  for (uint32_t tick = 0; tick < end; tick += kBeat) {
    const bool measureStarts = tick % kMeasure == 0;
    const uint8_t drum = tick % (2 * kBeat) == 0 ? 36 : 38;
    uint32_t delta = tick - at;
    // On a measure's first beat, the bass takes the delta and the drum follows at delta 0. Both
    // notes stop 48 ticks later, so the next beat's delta is 48.
    if (measureStarts) {
      band.noteOn(delta, 1, 36, 90);
      delta = 0;
    }
    band.noteOn(delta, 9, drum, 80).noteOff(kBeat / 2, 9, drum);
    if (measureStarts) band.noteOff(0, 1, 36);
    at = tick + kBeat / 2;
  }
  band.endOfTrack(end - at);
  return smf.bytes();
}

}  // namespace vellato::testing
