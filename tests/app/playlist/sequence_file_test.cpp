// The sequence file as text: the writer's bytes, the lenient reader, lines and keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/playlist/entry_settings.h"
#include "app/playlist/sequence_file.h"

namespace vellato::testing {
namespace {

// Each section lives on the heap, so the settings pointer handed to the reader stays valid when
// the vector grows for later sections.
struct Section {
  std::string path;
  EntrySettings settings{};
};

// Keeps every section the reader opens.
class Collected final : public SequenceSink {
 public:
  // The reader writes a section's keys through the returned pointer, into a record that starts all
  // zero. The lenient cases rely on that zero start and compare only what differs from it.
  EntrySettings* openSection(const char* path) override {
    sections.push_back(std::make_unique<Section>());
    sections.back()->path = path;
    ++open;
    return &sections.back()->settings;
  }
  // Paired with openSection; `open` returns to 0 only if every opened section is closed once.
  void closeSection() override { --open; }

  std::vector<std::unique_ptr<Section>> sections;
  int open = 0;
};

class SequenceText : public ::testing::Test {
 protected:
  // Runs the reader over the whole text and checks that opens and closes balanced before the
  // sections are returned.
  static Collected read(const std::string& text) {
    Collected collected;
    ReadSequenceSections(text, collected);
    EXPECT_EQ(collected.open, 0) << "every section opened is left";
    return collected;
  }
};

// The worked example: one entry of a header and two tracks, track 2 muted,
// program 0 on channel 0 of track 1, channel 9 of track 2 without a program.
EntrySettings DemoSettings() {
  EntrySettings s{};
  s.savedChunks = 3;
  s.savedTempoPercent = 100;
  s.savedTempo = 120;
  s.savedTranspose = -2;
  s.savedVolume = 100;
  s.savedVolumeMode = 0;
  s.savedSeqMode = 114;
  // Written as Chunk02Mute=1. Mute lines appear only for chunks whose mute is non-zero.
  s.savedChunkMute[2] = 1;
  s.entryCount = 2;
  // Fields in the order the channel keys are written: Chunk, Chan, Voice, Override, Volume, Mute,
  // Transpose, Xlate. Voice 255 in the next entry is the channel without a program.
  s.entries[0] = {1, 0, 0, 0, 100, 0, 0, -1};
  s.entries[1] = {2, 9, 255, 0, 100, 0, 0, -1};
  return s;
}

// Two-digit chunk and channel numbers, CRLF line ends, and two empty lines closing the section.
constexpr char kDemoSection[] =
    "[C:\\MIDI\\DEMO.MID]\r\n"
    "Chunks=3\r\n"
    "TempoPercent=100\r\n"
    "Tempo=120\r\n"
    "Transpose=-2\r\n"
    "Volume=100\r\n"
    "VolumeMode=0\r\n"
    "SeqMode=114\r\n"
    "Chunk02Mute=1\r\n"
    "NumberEntries=2\r\n"
    "Chunk01Chan00Voice=0\r\n"
    "Chunk01Chan00Override=0\r\n"
    "Chunk01Chan00Volume=100\r\n"
    "Chunk01Chan00Mute=0\r\n"
    "Chunk01Chan00Transpose=0\r\n"
    "Chunk01Chan00Xlate=-1\r\n"
    "Chunk02Chan09Voice=255\r\n"
    "Chunk02Chan09Override=0\r\n"
    "Chunk02Chan09Volume=100\r\n"
    "Chunk02Chan09Mute=0\r\n"
    "Chunk02Chan09Transpose=0\r\n"
    "Chunk02Chan09Xlate=-1\r\n"
    "\r\n"
    "\r\n";

TEST_F(SequenceText, TheWorkedExampleIsWrittenByteForByteAndReadBack) {
  std::string text;
  AppendSequenceSection(text, "C:\\MIDI\\DEMO.MID", DemoSettings());
  EXPECT_EQ(text, kDemoSection);

  const Collected back = read(text);
  ASSERT_EQ(back.sections.size(), 1u);
  EXPECT_EQ(back.sections[0]->path, "C:\\MIDI\\DEMO.MID");
  // The read-back record must equal the written one field for field, entries included.
  EXPECT_TRUE(back.sections[0]->settings == DemoSettings());
}

// The loop's keys follow SeqMode, only in an entry that has a loop.
TEST_F(SequenceText, AnEntrysLoopIsWrittenAsTwoKeysAndReadBack) {
  EntrySettings looped = DemoSettings();
  looped.loopFrom = 3;
  looped.loopTo = 40;
  std::string text;
  AppendSequenceSection(text, "/m/a.mid", looped);
  // LoopFrom and LoopTo sit between SeqMode and the mute lines.
  EXPECT_NE(text.find("SeqMode=114\r\nLoopFrom=3\r\nLoopTo=40\r\nChunk02Mute=1\r\n"), std::string::npos) << text;
  // The second section gives its loop keys in lower case and in reverse order; the reader takes
  // both.
  const Collected back = read(text + "[/m/b.mid]\r\nloopto=5\r\nLoopFrom=2\r\n");
  ASSERT_EQ(back.sections.size(), 2u);
  EXPECT_TRUE(back.sections[0]->settings == looped);
  EXPECT_EQ(back.sections[1]->settings.loopFrom, 2);
  EXPECT_EQ(back.sections[1]->settings.loopTo, 5);
}

TEST_F(SequenceText, PathsAsLongAsThePlayListTakesReadBack) {
  std::string text;
  const std::string longer = "/home/ana/" + std::string(300, 'm') + "/song.mid";
  // "/" plus PATH_MAX-2 letters is PATH_MAX-1 characters, the longest path that still leaves room
  // for a terminator. The lenient case with PATH_MAX letters shows one more is skipped.
  const std::string longest = "/" + std::string(PATH_MAX - 2, 'x');
  AppendSequenceSection(text, longer.c_str(), DemoSettings());
  AppendSequenceSection(text, longest.c_str(), DemoSettings());
  const Collected back = read(text);
  ASSERT_EQ(back.sections.size(), 2u);
  EXPECT_EQ(back.sections[0]->path, longer);
  EXPECT_EQ(back.sections[1]->path, longest);
  EXPECT_TRUE(back.sections[1]->settings == DemoSettings());
}

TEST_F(SequenceText, AnEntryNeverLoadedIsAllZeroWithoutMuteOrChannelLines) {
  std::string text;
  AppendSequenceSection(text, "/m/a.mid", EntrySettings{});
  EXPECT_EQ(text,
            "[/m/a.mid]\r\nChunks=0\r\nTempoPercent=0\r\nTempo=0\r\nTranspose=0\r\nVolume=0\r\nVolumeMode=0\r\n"
            "SeqMode=0\r\nNumberEntries=0\r\n\r\n\r\n");
}

TEST_F(SequenceText, MutesAndChannelEntriesAtTheirBoundsAreWrittenAsTheFormatSays) {
  EntrySettings s{};
  s.savedChunkMute[0] = 7;
  s.savedChunkMute[74] = 1;
  s.entryCount = 1;
  s.entries[0] = {74, 15, 127, 1, 255, 1, -128, 127};
  std::string text;
  AppendSequenceSection(text, "p", s);
  // A mute of 7 is written as 1, and chunk 74 is the highest chunk written.
  EXPECT_NE(text.find("Chunk00Mute=1\r\nChunk74Mute=1\r\nNumberEntries=1\r\n"), std::string::npos) << text;
  // Extremes of each field: channel 15, volume 255, transpose -128.
  EXPECT_NE(text.find("Chunk74Chan15Voice=127\r\nChunk74Chan15Override=1\r\nChunk74Chan15Volume=255\r\n"
                      "Chunk74Chan15Mute=1\r\nChunk74Chan15Transpose=-128\r\nChunk74Chan15Xlate=127\r\n"),
            std::string::npos)
      << text;
}

struct LenientCase {
  const char* what;
  std::string text;
  // The sections expected, each a path and what differs from an all-zero record.
  std::vector<std::pair<std::string, std::function<void(EntrySettings&)>>> expected;
};

// Entry i is chunk 1+i/16, channel i%16, voice i%100, with chunk numbers not zero-padded. For
// example i=17 gives Chunk2Chan1Voice=17.
std::string ManyEntries(int count) {
  std::string text = "[many]\n";
  for (int i = 0; i < count; ++i) {
    text += "Chunk" + std::to_string(1 + i / 16) + "Chan" + std::to_string(i % 16) +
            "Voice=" + std::to_string(i % 100) + "\n";
  }
  return text + "NumberEntries=300\n";
}

const LenientCase kLenientCases[] = {
    {"keys in any case",
     "[a.mid]\r\nchunks=3\r\nCHUNK01CHAN00VOICE=5\r\nnumberentries=1\r\n",
     {{"a.mid",
       [](EntrySettings& s) {
         s.savedChunks = 3;
         s.entryCount = 1;
         // Unset channel fields stay 0. Xlate is 0 here rather than the -1 the writer puts out.
         s.entries[0] = {1, 0, 5, 0, 0, 0, 0, 0};
       }}}},
    {"the section's volume and a channel's volume",
     "[a]\nVolume=80\nChunk01Chan02Volume=80\n",
     {{"a",
       [](EntrySettings& s) {
         s.savedVolume = 80;
         // The section's Volume and a channel's Volume are kept apart. The entry is filled
         // although entryCount stays 0, because only NumberEntries sets the count.
         s.entries[0] = {1, 2, 0, 0, 80, 0, 0, 0};
       }}}},
    {"one entry's lines in another order, between section lines",
     "[a]\nChunk01Chan02Mute=1\nTempo=90\nChunk01Chan02Voice=7\nChunk03Chan04Xlate=-1\nNumberEntries=2\n"
     "Chunk03Chan04Transpose=-5\n",
     {{"a",
       [](EntrySettings& s) {
         s.savedTempo = 90;
         s.entryCount = 2;
         // Entries take slots in the order their chunk/channel pair first appears. Later lines for
         // the same pair, such as the Voice after the Mute, go into that same slot.
         s.entries[0] = {1, 2, 7, 0, 0, 1, 0, 0};
         s.entries[1] = {3, 4, 0, 0, 0, 0, -5, -1};
       }}}},
    {"a section line without \"]\" and a last line without its end",
     "[C:\\A.MID\r\nTempo=100",
     {{"C:\\A.MID", [](EntrySettings& s) { s.savedTempo = 100; }}}},
    {"a path that holds \"]\"", "[/m/Live [2]/a.mid]\r\n", {{"/m/Live [2]/a.mid", {}}}},
    {"CR bytes anywhere are dropped", "[a]\r\nTem\rpo=1\r2\r\n", {{"a", [](EntrySettings& s) { s.savedTempo = 12; }}}},
    {"unknown lines, empty lines and lines without letters",
     "[a]\n\nFoo=3\n=5\n12345\nChunk01Foo=4\nTempo=7\n",
     {{"a", [](EntrySettings& s) { s.savedTempo = 7; }}}},
    {"key lines before the first section have no record",
     "Tempo=50\nChunk01Chan00Voice=3\n[a]\nTranspose=-3\n",
     {{"a", [](EntrySettings& s) { s.savedTranspose = -3; }}}},
    {"a chunk above 74 and a channel above 15",
     "[a]\nChunk75Mute=1\nChunk74Mute=1\nChunk-1Mute=1\nChunk01Chan16Voice=3\nChunk01Chan15Voice=4\n",
     {{"a",
       [](EntrySettings& s) {
         // Chunk75, Chunk-1 and Chan16 are out of range and leave no trace, while Chan15 takes the
         // first slot.
         s.savedChunkMute[74] = 1;
         s.entries[0] = {1, 15, 4, 0, 0, 0, 0, 0};
       }}}},
    {"a known key without a value",
     "[a]\nChunks=4\nChunks\nChunks=\nTempo=x\nChunk01Chan02Voice=\nChunk02Mute\n",
     {{"a", [](EntrySettings& s) { s.savedChunks = 4; }}}},
    {"a key longer than 31 letters matches nothing",
     "[a]\nTempoTempoTempoTempoTempoTempoTempoTempo=5\nTempo=6\n",
     {{"a", [](EntrySettings& s) { s.savedTempo = 6; }}}},
    {"numbers keep their low 16 bits, channel fields their low 8",
     "[a]\nTempo=65656\nTranspose= +5\nChunk01Chan00Volume=300\nChunk01Chan00Xlate=255\n",
     {{"a",
       [](EntrySettings& s) {
         // 65656 - 65536 = 120. Volume 300 - 256 = 44. Xlate 255 read as a signed byte is -1. A
         // leading space and plus sign are accepted.
         s.savedTempo = 120;
         s.savedTranspose = 5;
         s.entries[0] = {1, 0, 0, 0, 44, 0, 0, -1};
       }}}},
    {"more entries than the record holds",
     ManyEntries(257),
     {{"many",
       [](EntrySettings& s) {
         // 257 entries are given and NumberEntries=300, but the record ends with 256 entries and a
         // count of 256.
         s.entryCount = 256;
         for (int i = 0; i < 256; ++i) {
           s.entries[i] = {static_cast<uint8_t>(1 + i / 16),
                           static_cast<uint8_t>(i % 16),
                           static_cast<uint8_t>(i % 100),
                           0,
                           0,
                           0,
                           0,
                           0};
         }
       }}}},
    {"a negative entry count", "[a]\nNumberEntries=-3\n", {{"a", {}}}},
    {"a section path too long for the play list is skipped with its lines",
     "[" + std::string(PATH_MAX, 'x') + "]\nTempo=5\n[b]\nTempo=6\n",
     {{"b", [](EntrySettings& s) { s.savedTempo = 6; }}}},
    {"sections in order, each with its own entry cursor",
     "[a]\nChunk01Chan01Voice=1\n[b]\nChunk01Chan01Voice=2\n[]\n",
     {{"a", [](EntrySettings& s) { s.entries[0] = {1, 1, 1, 0, 0, 0, 0, 0}; }},
      {"b", [](EntrySettings& s) { s.entries[0] = {1, 1, 2, 0, 0, 0, 0, 0}; }},
      {"", {}}}},
    {"an empty file", "", {}},
};

TEST_F(SequenceText, TheReaderIsLenientAndStaysInsideItsRecords) {
  for (const LenientCase& c : kLenientCases) {
    SCOPED_TRACE(c.what);
    const Collected got = read(c.text);
    ASSERT_EQ(got.sections.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EntrySettings want{};
      // An empty function means the expected record is all zero.
      if (c.expected[i].second) c.expected[i].second(want);
      EXPECT_EQ(got.sections[i]->path, c.expected[i].first);
      EXPECT_TRUE(got.sections[i]->settings == want) << "section " << i;
    }
  }
}

TEST_F(SequenceText, ALineEndsAtLfWithoutItsCrAndWhatDoesNotFitIsCut) {
  // The buffer below holds 5 chars, so a line keeps at most 4 characters plus the terminator.
  std::string_view text = "ab\r\ncd\n\nefghij\nk";
  char line[5];
  std::vector<std::pair<int, std::string>> got;
  // The loop stops after ReadTextLine returns -1 at the end of the text, and that -1 result is
  // recorded too.
  for (int16_t n = 0; n != -1;) {
    n = ReadTextLine(text, line, sizeof line);
    got.emplace_back(n, line);
  }
  // "efghij" is cut to "efgh" and its remaining "ij" is dropped, so the next line read is "k". The
  // last line has no LF and still counts as 1 character.
  const std::vector<std::pair<int, std::string>> want = {{2, "ab"},   {2, "cd"}, {0, ""},
                                                         {4, "efgh"}, {1, "k"},  {-1, ""}};
  EXPECT_EQ(got, want);
}

TEST_F(SequenceText, NextKeyTakesEachRunOfLettersAndOneEqualsSign) {
  char key[kMaxKeyLetters + 1];
  // The returned rest starts right after the letters. The next call skips the digits "07" before
  // taking "Chan".
  const char* rest = NextKey("Chunk07Chan10Volume=90", key);
  EXPECT_STREQ(key, "Chunk");
  EXPECT_STREQ(rest, "07Chan10Volume=90");
  rest = NextKey(rest, key);
  EXPECT_STREQ(key, "Chan");
  rest = NextKey(rest, key);
  // The equals sign is consumed, so the rest is just the value, "90".
  EXPECT_STREQ(key, "Volume");
  EXPECT_STREQ(rest, "90");
  // With no letters left the call returns null and leaves the key empty.
  EXPECT_EQ(NextKey(rest, key), nullptr);
  EXPECT_STREQ(key, "");
  // The key is filled, but an empty value still yields null, matching the reader's dropping of
  // "Chunks=".
  EXPECT_EQ(NextKey("Tempo=", key), nullptr);
  EXPECT_STREQ(key, "Tempo");
  EXPECT_EQ(NextKey(nullptr, key), nullptr);
}

}  // namespace
}  // namespace vellato::testing
