/*
 * Drives tonekit::readEvent over hand-built track bytes and checks how it fills a ChunkRecord. The
 * delta time is read as a variable-length quantity and added into tick and eventTick, and the
 * status is kept under running status. eventData and eventLength are set for meta, sysex, channel
 * and system events. Each Track owns its bytes and points the record's start, end and position
 * into them, so each readEvent call moves position past one whole event. A last suite feeds events
 * cut short by the chunk's end and expects readEvent to return false with every record field
 * unchanged.
 */
#include "library/song/event_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/smf_builder.h"

namespace {

using vellato::testing::Bytes;
using vellato::testing::TrackBuilder;

// A track chunk's bytes in memory, decoded through a record as the engine does.
struct Track {
  // The record's three pointers refer into data's buffer, so data must not be resized while the
  // record is in use; position starts at the first byte.
  explicit Track(Bytes bytes) : data(std::move(bytes)) {
    record.dataStart = data.data();
    record.dataEnd = data.data() + data.size();
    record.position = record.dataStart;
  }
  // Turns a pointer the decoder left in the record into a byte index, so expectations can be
  // written as offsets from the track's start.
  size_t offsetOf(const uint8_t* p) const { return static_cast<size_t>(p - data.data()); }
  Bytes data;
  ChunkRecord record{};
};

// Raw delta-time bytes and the signed 32-bit value readEvent should accumulate from them.
struct QuantityCase {
  Bytes bytes;
  int32_t value;
};

class DeltaTimes : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(DeltaTimes, AccumulateSevenBitGroupsInThirtyTwoBits) {
  Bytes bytes = GetParam().bytes;
  // A program change with its one data byte completes the event; a delta with nothing after it is
  // refused, as the DamagedEvent tail {0x00} shows.
  bytes.insert(bytes.end(), {0xC0, 0x05});
  Track track(bytes);
  ASSERT_TRUE(tonekit::readEvent(track.record));
  EXPECT_EQ(track.record.delta, GetParam().value);
  // On a fresh record the tick and the event's tick both equal the first delta.
  EXPECT_EQ(track.record.tick, GetParam().value);
  EXPECT_EQ(track.record.eventTick, GetParam().value);
  // Position must land exactly after the program change's data byte, proving the quantity used all
  // its bytes.
  EXPECT_EQ(track.offsetOf(track.record.position), bytes.size());
}

// Worked values: 0x81 0x00 is 1<<7 | 0 = 128; 0xFF 0x7F is 127*128+127 = 16383; 0x8F followed by
// four more groups gives 0x0F<<28 | 0x0FFFFFFF = 0xFFFFFFFF, which reads as -1 in int32.
INSTANTIATE_TEST_SUITE_P(Quantities, DeltaTimes,
                         ::testing::Values(QuantityCase{{0x00}, 0}, QuantityCase{{0x7F}, 127},
                                           QuantityCase{{0x81, 0x00}, 128}, QuantityCase{{0xC0, 0x00}, 8192},
                                           QuantityCase{{0xFF, 0x7F}, 16383},
                                           QuantityCase{{0xFF, 0xFF, 0xFF, 0x7F}, 268435455},
                                           // No limit on the number of bytes: the high groups fall out of 32 bits.
                                           QuantityCase{{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1},
                                           QuantityCase{{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, -1}));

TEST(EventDecoder, RunningStatusKeepsStatusAndChannel) {
  TrackBuilder events;
  // A note-on on channel 3 (0x90 | 3 = 0x93) and two running-status events; the deltas 0, 10 and 5
  // accumulate to ticks 0, 10 and 15.
  events.noteOn(0, 3, 60, 100).running(10, {62, 90}).running(5, {64, 0});
  Track track(events.data());
  const int32_t ticks[] = {0, 10, 15};
  const uint8_t keys[] = {60, 62, 64};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tonekit::readEvent(track.record)) << i;
    EXPECT_EQ(track.record.status, 0x93) << i;
    EXPECT_EQ(track.record.lastChannel, 3) << i;
    EXPECT_EQ(track.record.eventLength, 2) << i;
    EXPECT_EQ(track.record.eventData[0], keys[i]) << i;
    EXPECT_EQ(track.record.tick, ticks[i]) << i;
  }
  // All bytes are consumed, and a read at the end returns false.
  EXPECT_EQ(track.record.position, track.record.dataEnd);
  EXPECT_FALSE(tonekit::readEvent(track.record));
}

// Offsets count from the track's first byte; metaType is expected as 0 for anything but a meta
// event.
struct EventCase {
  const char* name;
  Bytes bytes;
  uint8_t status;
  uint8_t metaType;
  int32_t eventLength;
  size_t eventDataOffset;
  size_t endOffset;
};

class OneEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(OneEvent, FillsThePendingEvent) {
  const EventCase& c = GetParam();
  Track track(c.bytes);
  track.record.status = 0x91;  // a status in force before the event
  ASSERT_TRUE(tonekit::readEvent(track.record));
  EXPECT_EQ(track.record.status, c.status);
  EXPECT_EQ(track.record.metaType, c.metaType);
  EXPECT_EQ(track.record.eventLength, c.eventLength);
  EXPECT_EQ(track.offsetOf(track.record.eventData), c.eventDataOffset);
  EXPECT_EQ(track.offsetOf(track.record.position), c.endOffset);
}

// Tempo traced: delta 0x00, 0xFF, type 0x51, length 0x03 at offset 3, so data starts at 4 and ends
// at 4+3 = 7. With a two-byte length 0x81 0x00 = 128, data starts at 5 and ends at 133. For
// RunningStatusFromBefore, 0x40 is a data byte, so the preset 0x91 stays and its two data bytes
// start at offset 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OneEvent,
    ::testing::Values(EventCase{"Tempo", {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, 0xFF, 0x51, 3, 4, 7},
                      EventCase{"EndOfTrack", {0x00, 0xFF, 0x2F, 0x00}, 0xFF, 0x2F, 0, 4, 4},
                      EventCase{"MetaWithTwoByteLength",
                                [] {
                                  Bytes b{0x00, 0xFF, 0x01, 0x81, 0x00};
                                  // Pads the event with the 128 text bytes its length announces.
                                  b.resize(5 + 128, 'x');
                                  return b;
                                }(),
                                0xFF, 0x01, 128, 5, 133},
                      // Sysex data starts at its length field.
                      EventCase{"Sysex", {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7}, 0xF0, 0, 3, 2, 6},
                      EventCase{"SysexContinuation", {0x00, 0xF7, 0x01, 0xF7}, 0xF7, 0, 1, 2, 4},
                      EventCase{"ProgramChange", {0x00, 0xC4, 0x05}, 0xC4, 0, 1, 2, 3},
                      EventCase{"ChannelPressure", {0x00, 0xD4, 0x05}, 0xD4, 0, 1, 2, 3},
                      EventCase{"PitchBend", {0x00, 0xE4, 0x00, 0x40}, 0xE4, 0, 2, 2, 4},
                      EventCase{"RunningStatusFromBefore", {0x00, 0x40, 0x00}, 0x91, 0, 2, 1, 3},
                      // A system byte other than F0, F7 and FF counts as a status with one data byte.
                      EventCase{"SystemByte", {0x00, 0xF6, 0x00}, 0xF6, 0, 1, 2, 3}),
    [](const ::testing::TestParamInfo<EventCase>& param) { return std::string(param.param.name); });

// After a text meta event, the lone 0x3C is read as a one-byte event under status 0xFF; metaType
// is cleared to 0 and lastChannel reads 0x0F.
TEST(EventDecoder, DataByteAfterMetaDecodesAsOneByteUnderTheMetaStatus) {
  Track track({0x00, 0xFF, 0x06, 0x01, 'A', 0x00, 0x3C});
  ASSERT_TRUE(tonekit::readEvent(track.record));
  ASSERT_TRUE(tonekit::readEvent(track.record));
  EXPECT_EQ(track.record.status, 0xFF);
  EXPECT_EQ(track.record.metaType, 0);
  EXPECT_EQ(track.record.eventLength, 1);
  EXPECT_EQ(track.record.lastChannel, 0x0F);
  EXPECT_EQ(track.record.position, track.record.dataEnd);
}

// Every event that runs past the chunk's end is refused and leaves the record as it was.
class DamagedEvent : public ::testing::TestWithParam<Bytes> {};

TEST_P(DamagedEvent, IsNotReturnedAndChangesNothing) {
  // The whole note-on first gives the record non-initial state, so an unchanged record after the
  // refused read is a real check.
  Bytes bytes{0x05, 0x90, 0x3C, 0x40};  // one whole event first
  const Bytes& tail = GetParam();
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  Track track(bytes);
  ASSERT_TRUE(tonekit::readEvent(track.record));
  // A copy, so later changes to the record cannot alter the snapshot.
  const ChunkRecord before = track.record;
  EXPECT_FALSE(tonekit::readEvent(track.record));
  const ChunkRecord& after = track.record;
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.tick, before.tick);
  EXPECT_EQ(after.delta, before.delta);
  EXPECT_EQ(after.eventTick, before.eventTick);
  EXPECT_EQ(after.status, before.status);
  EXPECT_EQ(after.metaType, before.metaType);
  EXPECT_EQ(after.eventData, before.eventData);
  EXPECT_EQ(after.eventLength, before.eventLength);
  EXPECT_EQ(after.lastChannel, before.lastChannel);
}

// Examples: 0x81 starts a quantity that never ends; {0x00, 0x90, 0x3C} lacks the velocity; the
// text meta 0x05 'a' 'b' claims five bytes with two present; 0x8F FF FF FF 7F is a length of
// 0xFFFFFFFF; the sysex claims four bytes with three present.
INSTANTIATE_TEST_SUITE_P(Tails, DamagedEvent,
                         ::testing::Values(Bytes{0x81}, Bytes{0xFF, 0xFF, 0xFF}, Bytes{0x00}, Bytes{0x00, 0x90, 0x3C},
                                           Bytes{0x00, 0x3C}, Bytes{0x00, 0xC0}, Bytes{0x00, 0xFF},
                                           Bytes{0x00, 0xFF, 0x01}, Bytes{0x00, 0xFF, 0x01, 0x82},
                                           Bytes{0x00, 0xFF, 0x01, 0x05, 'a', 'b'},
                                           Bytes{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                                           Bytes{0x00, 0xF0}, Bytes{0x00, 0xF0, 0x04, 0x01, 0x02, 0xF7}));

}  // namespace
