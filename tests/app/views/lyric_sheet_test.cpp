// The karaoke view's sheet: a real karaoke song made with the SMF builder,
// its words as a karaoke file's text events and as lyric events, read from
// the loaded song as the program reads it; the corpus's karaoke file; and
// the marks files use, case by case.
#include "app/views/lyric_sheet.h"
#include "app/app.h"
#include "app/playlist/song_timing.h"
#include "app/support/loaded_song_fixture.h"
#include "support/karaoke_song.h"
#include "support/playback_session.h"
#include "support/song_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

void PrintTo(const LyricMoment& m, std::ostream* out) {
  *out << "{line " << m.line << ", sung " << m.sungBytes << ", marker " << m.marker << "}";
}

namespace vellato::testing {
namespace {

class LoadedSong : public LoadedSongFixture {};

std::vector<std::string> lineTexts(const LyricSheet& sheet) {
  std::vector<std::string> texts;
  for (const LyricLine& line : sheet.Lines()) texts.push_back(line.text);
  return texts;
}

class KaraokeStyles : public LoadedSong, public ::testing::WithParamInterface<LyricStyle> {};

TEST_P(KaraokeStyles, JoinSyllablesIntoLinesAndVersesAndFollowTheSinging) {
  const SongTiming song = load(loadSong(karaokeSong(GetParam())));
  EXPECT_EQ(song.Title(), kKaraokeTitle);
  const LyricSheet sheet = LyricSheet::FromTexts(song.Texts());
  ASSERT_EQ(lineTexts(sheet), kKaraokeLines);
  const std::vector<bool> verses = {true, false, true, false};
  for (size_t i = 0; i < verses.size(); ++i) {
    EXPECT_EQ(sheet.Lines()[i].startsVerse, verses[i]) << i;
    EXPECT_EQ(sheet.Lines()[i].firstTick, karaokeSyllableTick(static_cast<int>(i), 0)) << i;
  }
  ASSERT_EQ(sheet.Markers().size(), kKaraokeMarkers.size());
  for (size_t i = 0; i < kKaraokeMarkers.size(); ++i) {
    EXPECT_EQ(sheet.Markers()[i].text, kKaraokeMarkers[i]);
    EXPECT_EQ(sheet.Markers()[i].tick, karaokeSyllableTick(static_cast<int>(2 * i), 0));
  }

  // Before the first syllable the first line waits, nothing of it sung.
  EXPECT_EQ(sheet.At(0), (LyricMoment{0, 0, -1}));
  EXPECT_EQ(sheet.At(karaokeSyllableTick(0, 0) - 1), (LyricMoment{0, 0, -1}));
  // Every syllable is sung from its tick to the next one's.
  for (int line = 0; line < static_cast<int>(kKaraokeLines.size()); ++line) {
    const int marker = line / 2;
    for (int s = 0; s < karaokeSyllables(line); ++s) {
      const size_t sung = karaokeSungPart(line, s).size();
      EXPECT_EQ(sheet.At(karaokeSyllableTick(line, s)), (LyricMoment{line, sung, marker})) << line << ":" << s;
      EXPECT_EQ(sheet.At(karaokeSyllableTick(line, s) + 95), (LyricMoment{line, sung, marker})) << line << ":" << s;
    }
    // Sung whole, a line stays until the next one begins.
    EXPECT_EQ(karaokeSungPart(line, karaokeSyllables(line) - 1), kKaraokeLines[static_cast<size_t>(line)]);
  }
  EXPECT_EQ(sheet.At(karaokeSyllableTick(1, 0) - 1), (LyricMoment{0, kKaraokeLines[0].size(), 0}));
  // Read ahead: a line sung whole gives way to the next once that begins
  // before the tick given; a line still being sung stays.
  const int32_t gap = karaokeSyllableTick(1, 0) - 10;
  EXPECT_EQ(sheet.At(gap, gap + 9), (LyricMoment{0, kKaraokeLines[0].size(), 0}));
  EXPECT_EQ(sheet.At(gap, gap + 10), (LyricMoment{1, 0, 0}));
  EXPECT_EQ(sheet.At(karaokeSyllableTick(0, 0), karaokeSyllableTick(1, 0)), (LyricMoment{0, 4, 0}));
  EXPECT_EQ(sheet.At(karaokeSyllableTick(3, 7) + 10000), (LyricMoment{3, kKaraokeLines[3].size(), 1}));
}

INSTANTIATE_TEST_SUITE_P(Songs, KaraokeStyles, ::testing::Values(LyricStyle::KarFile, LyricStyle::LyricEvents),
                         [](const ::testing::TestParamInfo<LyricStyle>& c) {
                           return c.param == LyricStyle::KarFile ? std::string("KarFile") : std::string("LyricEvents");
                         });

TEST_F(LoadedSong, TheCorpusKaraokeFileGivesItsWordsAlone) {
  const SongTiming song = load(loadSongFile(corpusFolder() + "/test-karaoke-kar.mid"));
  // Its first track's text event and its "@T" title are no lyrics.
  EXPECT_EQ(lineTexts(LyricSheet::FromTexts(song.Texts())),
            (std::vector<std::string>{"Mary was a little lame,", "Little lame,", "Little lame,",
                                      "Mary was a little lame,", "A little lame was she!"}));
  EXPECT_EQ(song.Title(), "Karaoke .KAR Test");
}

// Texts given directly: the marks and blanks files use.
struct MarkCase {
  const char* name;
  std::vector<SongText> texts;
  std::vector<std::string> lines;
  std::vector<bool> verses;
};

SongText lyric(int32_t tick, const char* text) { return {tick, kLyricEvent, 1, text}; }
SongText words(int32_t tick, const char* text, int16_t chunk = 2) { return {tick, kTextEvent, chunk, text}; }

class Marks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marks, MakeTheLines) {
  const MarkCase& c = GetParam();
  const LyricSheet sheet = LyricSheet::FromTexts(c.texts);
  EXPECT_EQ(lineTexts(sheet), c.lines);
  std::vector<bool> verses;
  for (const LyricLine& line : sheet.Lines()) verses.push_back(line.startsVerse);
  EXPECT_EQ(verses, c.verses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Marks,
    ::testing::Values(
        MarkCase{"MarksAtTheEndBreakBeforeTheNextSyllable",
                 {lyric(0, "one/"), lyric(1, "two\\"), lyric(2, "three")},
                 {"one", "two", "three"},
                 {true, false, true}},
        MarkCase{"CrLfIsALineLfAVerse",
                 {lyric(0, "a\r\n"), lyric(1, "b\n"), lyric(2, "c")},
                 {"a", "b", "c"},
                 {true, false, true}},
        MarkCase{"SyllablesOfMarksOrBlanksAlone",
                 {lyric(0, "so"), lyric(1, " "), lyric(2, "far"), lyric(3, "\r"), lyric(4, "\\"), lyric(5, "on")},
                 {"so far", "on"},
                 {true, true}},
        MarkCase{"HyphensJoinAndBlanksDoNotDouble",
                 {lyric(0, "won-"), lyric(1, "der "), lyric(2, " what"), lyric(3, " -")},
                 {"wonder what -"},
                 {true}},
        MarkCase{"LyricEventsWinOverTextEvents",
                 {words(0, "@KMIDI KARAOKE FILE", 1), words(1, "text"), lyric(2, "sung")},
                 {"sung"},
                 {true}},
        MarkCase{"TextEventsOfAFileWithoutHeadersAreNoLyrics", {words(0, "Copyright"), words(5, "/no")}, {}, {}},
        MarkCase{"AKaraokeFilesWordsAreTheTrackWithMostTexts",
                 {words(0, "@KMIDI KARAOKE FILE", 1), words(0, "Comment", 1), words(1, "\\Sing"), words(2, " on")},
                 {"Sing on"},
                 {true}}),
    [](const ::testing::TestParamInfo<MarkCase>& c) { return c.param.name; });

TEST(LyricSheetMarkers, AreShownApartAndFollowTheTick) {
  const LyricSheet sheet =
      LyricSheet::FromTexts({{10, kMarkerEvent, 1, "Intro"}, lyric(20, "la"), {30, kMarkerEvent, 1, "Chorus"}});
  EXPECT_EQ(lineTexts(sheet), std::vector<std::string>{"la"});
  EXPECT_EQ(sheet.At(9).marker, -1);
  EXPECT_EQ(sheet.At(10).marker, 0);
  EXPECT_EQ(sheet.At(30).marker, 1);
  EXPECT_TRUE(LyricSheet::FromTexts({}).Empty());
  EXPECT_EQ(LyricSheet::FromTexts({}).At(100), (LyricMoment{-1, 0, -1}));
}

}  // namespace
}  // namespace vellato::testing
