/*
 * Tests how a Standard MIDI File is read into the chunk table. loadSong returns the number of
 * chunks read, and _CopyChunkTable copies out the record pointers, whose kinds show which chunks
 * were kept. A track is decoded by calling _OpenChunk and then AdvanceChunk under LibraryLock
 * until it returns 0; record->tick gives each event's tick. TearDown calls _CloseMid so that each
 * test starts from an empty table. The cases cover cut, oversized, unknown and non-MIDI input, the
 * limit of 75 chunks, the default channel settings, the header fields and reopening a chunk.
 */
#include <gtest/gtest.h>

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

using vellato::testing::be16;
using vellato::testing::Bytes;
using vellato::testing::loadSong;
using vellato::testing::SmfBuilder;

std::vector<ChunkRecord*> chunkTable() {
  std::vector<ChunkRecord*> table(TONEKIT_CHUNK_SLOTS);
  // With 75 chunks loaded every slot is filled, so TONEKIT_CHUNK_SLOTS pointers cover the whole
  // table.
  _CopyChunkTable(table.data());
  return table;
}

std::string kinds() {
  std::string out;
  for (ChunkRecord* record : chunkTable()) {
    // Empty slots are skipped. A record whose kind is 0 shows as '0', so a chunk that lost its
    // data stays visible.
    if (record != nullptr) out += record->kind ? static_cast<char>(record->kind) : '0';
  }
  return out;
}

int16_t advance(int16_t chunk) {
  // AdvanceChunk is called while LibraryLock is held, one event per call.
  tonekit::LibraryLock lock;
  return tonekit::AdvanceChunk(chunk);
}

// The ticks of every event the chunk yields from its start.
std::vector<int32_t> eventTicks(int16_t chunk) {
  std::vector<int32_t> ticks;
  // The chunk must open (return 1) before any advance. Opening restarts decoding at the chunk's
  // first event.
  EXPECT_EQ(_OpenChunk(chunk), 1);
  ChunkRecord* record = chunkTable()[static_cast<size_t>(chunk)];
  while (advance(chunk)) ticks.push_back(record->tick);
  return ticks;
}

SmfBuilder threeTracks() {
  SmfBuilder smf(1, 96);
  // The header chunk plus these three tracks give 4 chunks. The header data is 6 bytes long, so
  // the first track's data starts at 8 + 6 + 8 = 22.
  smf.track().tempo(0, 500000).endOfTrack(0);
  smf.track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60).endOfTrack(0);
  smf.track().noteOn(48, 1, 64, 100).noteOff(400, 1, 64).endOfTrack(0);
  return smf;
}

class MidiReader : public ::testing::Test {
 protected:
  // _CloseMid empties the table the tests share, so one test's song never shows up in the next
  // test.
  void TearDown() override { _CloseMid(); }
};

struct LoadCase {
  const char* name;
  Bytes file;
  int16_t count;
  std::string kinds;  // kinds of the records in the table, '0' for a dropped chunk
};

// Each LoadCase runs under its own name through the shared fixture. Its expected count and kinds
// are compared with loadSong's result and the table.
class Loading : public MidiReader, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loading, CountsAndKeepsTheChunksItRead) {
  EXPECT_EQ(loadSong(GetParam().file), GetParam().count);
  EXPECT_EQ(kinds(), GetParam().kinds);
  EXPECT_EQ(tonekit::song().chunkCount, GetParam().count);
}

Bytes cut(Bytes bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Loading,
    ::testing::Values(LoadCase{"HeaderAndThreeTracks", threeTracks().bytes(), 4, "HTTT"},
                      LoadCase{"UnknownChunkStopsReading",
                               [] {
                                 SmfBuilder smf;
                                 smf.track().endOfTrack();
                                 smf.track().endOfTrack();
                                 // An unknown chunk id ends reading. The track after it is neither
                                 // counted nor given a record.
                                 smf.chunk("XFIH", {1, 2, 3});
                                 smf.track().endOfTrack();
                                 return smf.bytes();
                               }(),
                               3, "HTT"},
                      LoadCase{"FirstChunkATrack",
                               [] {
                                 // A file whose first chunk is a track still loads that track as
                                 // the only chunk.
                                 SmfBuilder smf = SmfBuilder::headerless();
                                 smf.track().noteOn(0, 0, 60, 1).endOfTrack();
                                 return smf.bytes();
                               }(),
                               1, "T"},
                      // The cut track's record stays with kind 0 until _CloseMid.
                      LoadCase{"CutInsideATrack", cut(threeTracks().bytes(), 3), 3, "HTT0"},
                      LoadCase{"LengthBeyondTheFile",
                               [] {
                                 SmfBuilder smf;
                                 smf.track().endOfTrack();
                                 // The stated length runs past the end of the file, so this track
                                 // is not counted and its record keeps kind 0.
                                 smf.chunkWithLength("MTrk", 0xFFFFFFF0u, {0x00, 0xFF, 0x2F, 0x00});
                                 return smf.bytes();
                               }(),
                               2, "HT0"},
                      LoadCase{"CutInsideAChunkHeader", cut(threeTracks().bytes(), 16 + 3), 3, "HTT"},
                      LoadCase{"TrailingBytesAfterTheLastChunk",
                               [] {
                                 SmfBuilder smf = threeTracks();
                                 // Three bytes are too few for a chunk header, so they are ignored
                                 // and all four chunks count.
                                 smf.trailing({0x00, 0x01, 0x02});
                                 return smf.bytes();
                               }(),
                               4, "HTTT"},
                      LoadCase{"EmptyFile", Bytes{}, 0, ""}, LoadCase{"NotMidi", Bytes{'h', 'e', 'l', 'l', 'o'}, 0, ""},
                      LoadCase{"EmptyTrack",
                               [] {
                                 SmfBuilder smf;
                                 // An MTrk chunk with no data is still counted as a track.
                                 smf.chunk("MTrk", {});
                                 return smf.bytes();
                               }(),
                               2, "HT"}),
    [](const ::testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

TEST_F(MidiReader, MoreThanSeventyFiveChunksKeepsTheFirstSeventyFive) {
  SmfBuilder smf(1, 96);
  // Track i holds its only note at tick i, so the count and the song's end show how many tracks
  // were kept.
  for (int i = 0; i < 80; ++i) smf.track().noteOn(static_cast<uint32_t>(i), 0, 60, 1).endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 75);
  const auto table = chunkTable();
  // Only the header and the first 74 tracks are kept. Every one of the 75 slots is filled.
  for (ChunkRecord* record : table) ASSERT_NE(record, nullptr);
  // The last counted track is the 74th of the file: its only note lies at tick 73.
  EXPECT_EQ(tonekit::song().songEndTick, 73);
}

TEST_F(MidiReader, FreshRecordsHoldTheDefaultsAndTheScanResults) {
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 9, 36, 100).noteOff(96, 9, 36).endOfTrack();
  smf.track().program(0, 2, 5).noteOn(0, 2, 60, 1).program(10, 2, 7).endOfTrack(20);
  ASSERT_EQ(loadSong(smf.bytes()), 3);
  const auto table = chunkTable();
  for (int c = 0; c < 16; ++c) {
    // In the first track only channel 9 has a note, so only that channel is marked used. Every
    // other field keeps its default.
    const ChannelSettings& s = table[1]->channels[c];
    EXPECT_EQ(s.used, c == 9 ? 1 : 0) << c;
    EXPECT_EQ(s.voice, -1) << c;
    EXPECT_EQ(s.override, 0) << c;
    EXPECT_EQ(s.volume, 100) << c;
    EXPECT_EQ(s.mute, 0) << c;
    EXPECT_EQ(s.transpose, 0) << c;
    EXPECT_EQ(s.xlate, -1) << c;
  }
  EXPECT_EQ(table[2]->channels[2].used, 1);
  // The scan keeps the last program change seen on the channel. The song end is the largest track
  // end: 96 from the first track, against 10 + 20 = 30 from the second.
  EXPECT_EQ(table[2]->channels[2].voice, 7);  // the second program change
  EXPECT_EQ(tonekit::song().songEndTick, 96);
  EXPECT_EQ(tonekit::song().division, 96);
  EXPECT_EQ(tonekit::song().format, 1);
  EXPECT_EQ(tonekit::song().trackCount, 2);
}

TEST_F(MidiReader, OpenedChunksPointAtTheirDataAndCloseMidEmptiesTheTable) {
  ASSERT_EQ(loadSong(threeTracks().bytes()), 4);
  const auto table = chunkTable();
  // The header's 6 bytes start after its own 8-byte chunk header. The first track's data starts
  // after the header's data and the track's own 8-byte header.
  EXPECT_EQ(table[0]->dataOffset, 8u);
  EXPECT_EQ(table[0]->dataLength, 6u);
  EXPECT_EQ(table[1]->dataOffset, 8u + 6u + 8u);
  EXPECT_NE(table[1]->dataHandle, 0);
  EXPECT_EQ(table[1]->dataEnd, table[1]->dataStart + table[1]->dataLength);
  EXPECT_EQ(table[1]->position, table[1]->dataStart);
  // Slots past the four chunks that were read stay null.
  for (size_t i = 4; i < table.size(); ++i) EXPECT_EQ(table[i], nullptr) << i;
  _CloseMid();
  EXPECT_EQ(tonekit::song().chunkCount, 0);
  for (ChunkRecord* record : chunkTable()) EXPECT_EQ(record, nullptr);
}

TEST_F(MidiReader, ShortHeaderReadsMissingWordsAsZero) {
  SmfBuilder smf;
  // Three header bytes give a format of 1. The missing bytes of the track count and the division
  // are read as zero.
  smf.headerData({0x00, 0x01, 0x00});
  smf.track().endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_EQ(tonekit::song().format, 1);
  EXPECT_EQ(tonekit::song().trackCount, 0);
  EXPECT_EQ(tonekit::song().division, 0);
}

TEST_F(MidiReader, LongHeaderIgnoresBytesAfterTheSixth) {
  SmfBuilder smf;
  Bytes header = be16(0);
  // Format 0, 1, 480 and an extra word 7. Only the first six bytes count, so the division is 480.
  for (const Bytes& word : {be16(1), be16(480), be16(7)}) header.insert(header.end(), word.begin(), word.end());
  smf.headerData(header);
  smf.track().endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_EQ(tonekit::song().division, 480);
}

TEST_F(MidiReader, ChunksOfSixtyFourKibibytesAndMoreLoadAndDecode) {
  SmfBuilder smf(0, 96);
  auto& track = smf.track();
  // Each note-on has a delta of 1, so 20000 of them put about 80000 data bytes in one chunk and
  // the last note at tick 20000.
  for (int i = 0; i < 20000; ++i) track.noteOn(1, 0, 60, 100);  // 4 bytes each
  track.endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_GT(chunkTable()[1]->dataLength, 65536u);
  const auto ticks = eventTicks(1);
  // The 20000 note-ons plus end-of-track at delta 0 make 20001 events, the last of them at tick
  // 20000.
  ASSERT_EQ(ticks.size(), 20001u);
  EXPECT_EQ(ticks.back(), 20000);
  EXPECT_EQ(tonekit::song().songEndTick, 20000);
}

TEST_F(MidiReader, LastEventIsReturnedOnceWithoutEndOfTrack) {
  SmfBuilder smf;
  smf.track().noteOn(0, 0, 60, 1).noteOff(30, 0, 60);
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_EQ(eventTicks(1), (std::vector<int32_t>{0, 30}));
  // With no end-of-track, decoding stops after the note-off at tick 30, and any further advance
  // returns 0.
  EXPECT_EQ(advance(1), 0);
}

TEST_F(MidiReader, DamagedEventEndsTheTrackBeforeIt) {
  SmfBuilder smf;
  // The meta event at delta 0x10 claims 9 bytes, but only 3 remain, so decoding ends after the
  // note-off at tick 30.
  smf.track().noteOn(0, 0, 60, 1).noteOff(30, 0, 60).raw({0x10, 0xFF, 0x01, 0x09, 'c', 'u', 't'});
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_EQ(eventTicks(1), (std::vector<int32_t>{0, 30}));
  EXPECT_EQ(tonekit::song().songEndTick, 30);
}

TEST_F(MidiReader, OpeningAgainRestartsDecodingAndClearsTheChunkMute) {
  ASSERT_EQ(loadSong(threeTracks().bytes()), 4);
  ChunkRecord* record = chunkTable()[2];
  EXPECT_EQ(eventTicks(2), (std::vector<int32_t>{0, 96, 96}));
  // Setting chunkMute and a channel volume by hand shows which fields reopening resets and which
  // it keeps.
  record->chunkMute = 1;
  record->channels[0].volume = 50;
  EXPECT_EQ(eventTicks(2), (std::vector<int32_t>{0, 96, 96}));
  EXPECT_EQ(record->chunkMute, 0);
  // Reopening resets chunkMute to 0. The channel settings, volume and used flag among them,
  // survive.
  EXPECT_EQ(record->channels[0].volume, 50);
  EXPECT_EQ(record->channels[0].used, 1);
}

TEST_F(MidiReader, NumbersOutsideTheTableAreRefused) {
  ASSERT_EQ(loadSong(threeTracks().bytes()), 4);
  // The values cover below zero, the first empty slot, the first index past the table and the
  // largest int16_t. Each is refused by both calls.
  for (int16_t chunk : {int16_t{-1}, int16_t{4}, int16_t{75}, int16_t{32767}}) {
    EXPECT_EQ(_OpenChunk(chunk), 0) << chunk;
    EXPECT_EQ(advance(chunk), 0) << chunk;
  }
  EXPECT_EQ(_OpenChunk(0), 0);  // the header chunk is not a track
}

TEST_F(MidiReader, ReadingAgainReleasesTheSongStillLoaded) {
  ASSERT_EQ(loadSong(threeTracks().bytes()), 4);
  SmfBuilder smf;
  smf.track().endOfTrack();
  // Loading a second file drops the first one's records, so only the new header and track remain.
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  EXPECT_EQ(kinds(), "HT");
}

TEST_F(MidiReader, DirectoryLoadsNothing) {
  vellato::testing::ScratchFolder folder;
  // A folder path is not read as a song: the count is 0 and the table stays empty.
  EXPECT_EQ(vellato::testing::loadSongFile(folder.path()), 0);
  EXPECT_EQ(kinds(), "");
}

}  // namespace
