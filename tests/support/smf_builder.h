// Builds Standard MIDI Files in memory for tests: a header chunk, tracks written
// event by event, and any damage a test needs (odd chunks, raw bytes, cut files).
//
//   SmfBuilder smf(1, 96);                       // format 1, 96 ticks per quarter
//   smf.track().timeSignature(0, 3, 2).noteOn(0, 0, 60, 100).noteOff(96, 0, 60).endOfTrack();
//   smf.track().program(0, 9, 5).running(0, {36, 90});
//   std::vector<uint8_t> bytes = smf.bytes();
#pragma once
#include <stdint.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vellato::testing {

using Bytes = std::vector<uint8_t>;

// A variable-length quantity: 7-bit groups, most significant first.
Bytes vlq(uint32_t value);
// A 32-bit and a 16-bit big-endian word.
Bytes be32(uint32_t value);
Bytes be16(uint16_t value);

// The events of one track chunk. Every event starts with its delta time in ticks.
class TrackBuilder {
 public:
  // A channel message with its status byte (status group | channel) and data bytes.
  TrackBuilder& channelMessage(uint32_t delta, uint8_t status, std::initializer_list<uint8_t> data);
  // Data bytes without a status byte: running status.
  TrackBuilder& running(uint32_t delta, std::initializer_list<uint8_t> data);
  TrackBuilder& noteOn(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity);
  TrackBuilder& noteOff(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity = 0);
  TrackBuilder& controller(uint32_t delta, uint8_t channel, uint8_t number, uint8_t value);
  TrackBuilder& program(uint32_t delta, uint8_t channel, uint8_t program);
  TrackBuilder& pitchBend(uint32_t delta, uint8_t channel, uint16_t value14);
  // A meta event: 0xFF, type, length, data.
  TrackBuilder& meta(uint32_t delta, uint8_t type, const Bytes& data);
  TrackBuilder& text(uint32_t delta, std::string_view text, uint8_t type = 0x01);
  TrackBuilder& tempo(uint32_t delta, uint32_t microsPerQuarter);
  TrackBuilder& timeSignature(uint32_t delta, uint8_t beats, uint8_t unitPower);
  TrackBuilder& endOfTrack(uint32_t delta = 0);
  // A system-exclusive event: status (0xF0 or 0xF7), length, data.
  TrackBuilder& sysex(uint32_t delta, const Bytes& data, uint8_t status = 0xF0);
  // Any bytes, as they stand (damaged events, bare delta times).
  TrackBuilder& raw(const Bytes& bytes);

  const Bytes& data() const { return data_; }

 private:
  Bytes data_;
};

class SmfBuilder {
 public:
  // Starts with a header chunk of format, track count (the tracks added, unless
  // trackCount() sets it) and division.
  SmfBuilder(uint16_t format = 1, uint16_t division = 96);
  // A file without header chunk: it starts with the first chunk added.
  static SmfBuilder headerless();

  // Appends a track chunk ("MTrk"); the reference stays valid while the builder lives.
  TrackBuilder& track();
  // Appends a chunk with any tag and data; its length field is the data's size
  // unless `length` is given.
  SmfBuilder& chunk(std::string_view tag, const Bytes& data);
  SmfBuilder& chunkWithLength(std::string_view tag, uint32_t length, const Bytes& data);
  // Bytes appended after the chunks.
  SmfBuilder& trailing(const Bytes& bytes);
  // Replaces the header chunk's data (for short or long headers).
  SmfBuilder& headerData(const Bytes& data);
  SmfBuilder& trackCount(uint16_t count);

  Bytes bytes() const;

 private:
  struct Part {
    std::string tag;  // empty: raw bytes
    bool explicitLength = false;
    uint32_t length = 0;
    Bytes data;
    int trackIndex = -1;  // index into tracks_, or -1
  };
  bool hasHeader_ = true;
  uint16_t format_;
  uint16_t division_;
  int32_t trackCount_ = -1;
  bool customHeader_ = false;
  Bytes headerData_;
  std::deque<TrackBuilder> tracks_;
  std::vector<Part> parts_;
};

}  // namespace vellato::testing
