// The bad-input corpus and other damaged files: every load gives a count that
// follows from the reader's rules, and every chunk loaded decodes to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "library/frame/library_lock.h"
#include "library/song/chunk_stream.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

using vellato::testing::Bytes;
using vellato::testing::loadSong;
using vellato::testing::loadSongFile;

const std::string corpus = vellato::testing::corpusFolder();

std::vector<std::string> corpusFiles() { return vellato::testing::midiFilesIn(corpus); }

struct Track {
  int events;
  uint16_t usedChannels;  // bit c: channel c used
};

struct Loaded {
  std::string kinds;
  std::vector<Track> tracks;
};

// Reads the table after a load and decodes every counted track to its end.
Loaded decodeAll(int16_t count) {
  Loaded loaded;
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  for (int16_t i = 0; i < TONEKIT_CHUNK_SLOTS; ++i) {
    if (table[i] == nullptr) continue;
    loaded.kinds += table[i]->kind ? static_cast<char>(table[i]->kind) : '0';
    if (i >= count || table[i]->kind != 'T') continue;
    EXPECT_EQ(_OpenChunk(i), 1);
    Track track{0, 0};
    for (int c = 0; c < 16; ++c) {
      if (table[i]->channels[c].used) track.usedChannels = static_cast<uint16_t>(track.usedChannels | (1u << c));
    }
    tonekit::LibraryLock lock;
    // Every event takes at least two bytes, so this bound is never reached by a sound decoder.
    const auto bound = static_cast<int>(table[i]->dataLength) + 1;
    while (track.events <= bound && tonekit::AdvanceChunk(i)) ++track.events;
    EXPECT_LE(track.events, bound) << "chunk " << i << " does not end";
    EXPECT_EQ(table[i]->position, nullptr);
    loaded.tracks.push_back(track);
  }
  return loaded;
}

class Corpus : public ::testing::Test {
 protected:
  void TearDown() override { _CloseMid(); }
};

TEST_F(Corpus, EveryFileLoadsAndDecodesToItsEnd) {
  const auto files = corpusFiles();
  ASSERT_GT(files.size(), 50u) << corpus;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const int16_t count = loadSongFile(corpus + "/" + name);
    ASSERT_GE(count, 0);
    const Loaded loaded = decodeAll(count);
    EXPECT_GE(loaded.kinds.size(), static_cast<size_t>(count));
    EXPECT_LE(loaded.kinds.size(), static_cast<size_t>(count) + 1);
    _CloseMid();
  }
}

struct CorpusCase {
  const char* file;
  int16_t count;
  std::string kinds;
  int16_t division;
  int32_t songEndTick;
  std::vector<Track> tracks;
};

// Test listings show the file, not a byte dump of the case.
void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.file; }

class CorpusFile : public Corpus, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(CorpusFile, LoadsAsTheRulesSay) {
  const CorpusCase& c = GetParam();
  ASSERT_EQ(loadSongFile(corpus + "/" + c.file), c.count);
  const Loaded loaded = decodeAll(c.count);
  EXPECT_EQ(loaded.kinds, c.kinds);
  if (c.count > 0) {
    EXPECT_EQ(tonekit::song().division, c.division);
  }
  EXPECT_EQ(tonekit::song().songEndTick, c.songEndTick);
  ASSERT_EQ(loaded.tracks.size(), c.tracks.size());
  for (size_t i = 0; i < c.tracks.size(); ++i) {
    EXPECT_EQ(loaded.tracks[i].events, c.tracks[i].events) << "track " << i;
    EXPECT_EQ(loaded.tracks[i].usedChannels, c.tracks[i].usedChannels) << "track " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorpusFile,
    ::testing::Values(
        CorpusCase{"test-empty-file.mid", 0, "", 0, 0, {}}, CorpusCase{"test-not-a-midi-file.mid", 0, "", 0, 0, {}},
        CorpusCase{"test-empty.mid", 2, "HT", 96, 0, {{1, 0}}},
        // Reading stops at the "Junk" chunk.
        CorpusCase{"test-non-midi-track.mid", 1, "H", 96, 0, {}},
        // The track's length runs one byte past the file: it is dropped.
        CorpusCase{"test-corrupt-file-missing-byte.mid", 1, "H0", 96, 0, {}},
        // One byte after the last chunk is no chunk header.
        CorpusCase{"test-corrupt-file-extra-byte.mid", 2, "HT", 96, 768, {{22, 0x0001}}},
        CorpusCase{"test-running-status-metaevent.mid", 2, "HT", 96, 1171, {{26, 0x0001}}},
        CorpusCase{"test-vlq-4-byte.mid", 2, "HT", 96, 768, {{22, 0x0001}}},
        CorpusCase{"test-karaoke-kar.mid", 4, "HTTT", 100, 1590, {{5, 0}, {29, 0}, {60, 0x0001}}},
        CorpusCase{"test-multichannel-chords-1.mid", 4, "HTTT", 96, 768, {{29, 0x0001}, {17, 0x0002}, {17, 0x0004}}}),
    [](const ::testing::TestParamInfo<CorpusCase>& param) {
      std::string name = param.param.file;
      name = name.substr(5, name.size() - 9);
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST_F(Corpus, KaraokeProgramIsTheScanVoice) {
  ASSERT_EQ(loadSongFile(corpus + "/test-karaoke-kar.mid"), 4);
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  EXPECT_EQ(table[3]->channels[0].voice, 11);
}

TEST_F(Corpus, FileCutAnywhereLoadsAndDecodes) {
  Bytes file;
  {
    vellato::testing::SmfBuilder smf(1, 96);
    smf.track().timeSignature(0, 3, 2).text(0, "name").tempo(0, 400000).endOfTrack();
    smf.track().program(0, 1, 4).noteOn(0, 1, 60, 90).running(96, {60, 0}).sysex(10, {1, 2, 3}).endOfTrack();
    file = smf.bytes();
  }
  int16_t previous = 0;
  for (size_t length = 0; length <= file.size(); ++length) {
    SCOPED_TRACE(length);
    const int16_t count = loadSong(Bytes(file.begin(), file.begin() + static_cast<long>(length)));
    EXPECT_GE(count, previous);  // a longer prefix never loses a chunk
    previous = count;
    decodeAll(count);
  }
  EXPECT_EQ(previous, 3);
}

TEST_F(Corpus, RandomBytesLoadAndDecode) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes(random() % 600);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // Half the files get sound chunk headers so that the decoder sees the noise.
    if (round % 2 == 0 && bytes.size() >= 40) {
      const Bytes head = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
      std::copy(head.begin(), head.end(), bytes.begin());
      const auto length = static_cast<uint32_t>(bytes.size() - 22 - random() % 4);
      const Bytes be = vellato::testing::be32(length);
      std::copy(be.begin(), be.end(), bytes.begin() + 18);
    }
    SCOPED_TRACE(round);
    const int16_t count = loadSong(bytes);
    ASSERT_GE(count, 0);
    decodeAll(count);
  }
}

}  // namespace
