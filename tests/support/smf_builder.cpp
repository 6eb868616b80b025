/*
 * Encodes Standard MIDI File bytes for tests. TrackBuilder appends each event, delta time first,
 * to its own byte buffer. SmfBuilder keeps an ordered list of parts, each being a track by index,
 * a tagged chunk or raw bytes, and only bytes() turns them into a file after the header. Tracks
 * are read only at that point, so events added to a track after later chunks still land in it, and
 * each track keeps its place among the other parts in the order track() was called.
 */
#include "support/smf_builder.h"

#include <stdexcept>

namespace vellato::testing {
namespace {

void append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Tags are checked only when bytes() writes them, so chunk() accepts any tag and a tag of the
// wrong length throws from bytes().
void appendTag(Bytes& to, std::string_view tag) {
  if (tag.size() != 4) throw std::invalid_argument("a chunk tag has four characters");
  to.insert(to.end(), tag.begin(), tag.end());
}

}  // namespace

// Builds the groups from the low end and pushes each higher group to the front with the
// continuation bit set. For 200 the low group is 0x48, then 1 becomes 0x81 in front, giving {0x81,
// 0x48}. Zero gives the single byte 0x00.
Bytes vlq(uint32_t value) {
  Bytes groups{static_cast<uint8_t>(value & 0x7F)};
  for (value >>= 7; value != 0; value >>= 7) {
    groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  }
  return groups;
}

Bytes be32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

Bytes be16(uint16_t value) { return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }

TrackBuilder& TrackBuilder::channelMessage(uint32_t delta, uint8_t status, std::initializer_list<uint8_t> data) {
  append(data_, vlq(delta));
  data_.push_back(status);
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

TrackBuilder& TrackBuilder::running(uint32_t delta, std::initializer_list<uint8_t> data) {
  append(data_, vlq(delta));
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

TrackBuilder& TrackBuilder::noteOn(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity) {
  return channelMessage(delta, static_cast<uint8_t>(0x90 | (channel & 0x0F)), {key, velocity});
}

TrackBuilder& TrackBuilder::noteOff(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity) {
  return channelMessage(delta, static_cast<uint8_t>(0x80 | (channel & 0x0F)), {key, velocity});
}

TrackBuilder& TrackBuilder::controller(uint32_t delta, uint8_t channel, uint8_t number, uint8_t value) {
  return channelMessage(delta, static_cast<uint8_t>(0xB0 | (channel & 0x0F)), {number, value});
}

TrackBuilder& TrackBuilder::program(uint32_t delta, uint8_t channel, uint8_t program) {
  return channelMessage(delta, static_cast<uint8_t>(0xC0 | (channel & 0x0F)), {program});
}

// Splits the 14-bit value into the low seven bits and then the high seven: 8192 gives {0x00,
// 0x40}, and bits above 14 are dropped.
TrackBuilder& TrackBuilder::pitchBend(uint32_t delta, uint8_t channel, uint16_t value14) {
  return channelMessage(delta, static_cast<uint8_t>(0xE0 | (channel & 0x0F)),
                        {static_cast<uint8_t>(value14 & 0x7F), static_cast<uint8_t>((value14 >> 7) & 0x7F)});
}

TrackBuilder& TrackBuilder::meta(uint32_t delta, uint8_t type, const Bytes& data) {
  append(data_, vlq(delta));
  data_.push_back(0xFF);
  data_.push_back(type);
  append(data_, vlq(static_cast<uint32_t>(data.size())));
  append(data_, data);
  return *this;
}

TrackBuilder& TrackBuilder::text(uint32_t delta, std::string_view text, uint8_t type) {
  return meta(delta, type, Bytes(text.begin(), text.end()));
}

// Only the low 24 bits are written, so 500000 gives {0x07, 0xA1, 0x20}.
TrackBuilder& TrackBuilder::tempo(uint32_t delta, uint32_t microsPerQuarter) {
  return meta(delta, 0x51,
              {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
               static_cast<uint8_t>(microsPerQuarter)});
}

// The last two data bytes are always 24 and 8; only the beats and the power-of-two unit vary.
TrackBuilder& TrackBuilder::timeSignature(uint32_t delta, uint8_t beats, uint8_t unitPower) {
  return meta(delta, 0x58, {beats, unitPower, 24, 8});
}

TrackBuilder& TrackBuilder::endOfTrack(uint32_t delta) { return meta(delta, 0x2F, {}); }

TrackBuilder& TrackBuilder::sysex(uint32_t delta, const Bytes& data, uint8_t status) {
  append(data_, vlq(delta));
  data_.push_back(status);
  append(data_, vlq(static_cast<uint32_t>(data.size())));
  append(data_, data);
  return *this;
}

TrackBuilder& TrackBuilder::raw(const Bytes& bytes) {
  append(data_, bytes);
  return *this;
}

SmfBuilder::SmfBuilder(uint16_t format, uint16_t division) : format_(format), division_(division) {}

SmfBuilder SmfBuilder::headerless() {
  SmfBuilder builder;
  builder.hasHeader_ = false;
  return builder;
}

// tracks_ is a deque, so adding a track leaves references to earlier tracks valid. The part stores
// the track's index, not a copy of its bytes.
TrackBuilder& SmfBuilder::track() {
  tracks_.emplace_back();
  Part part;
  part.tag = "MTrk";
  part.trackIndex = static_cast<int>(tracks_.size()) - 1;
  parts_.push_back(std::move(part));
  return tracks_.back();
}

SmfBuilder& SmfBuilder::chunk(std::string_view tag, const Bytes& data) {
  Part part;
  part.tag = std::string(tag);
  part.data = data;
  parts_.push_back(std::move(part));
  return *this;
}

SmfBuilder& SmfBuilder::chunkWithLength(std::string_view tag, uint32_t length, const Bytes& data) {
  chunk(tag, data);
  // The length field is written as given even when it differs from the data's size, which lets a
  // test build a damaged chunk.
  parts_.back().explicitLength = true;
  parts_.back().length = length;
  return *this;
}

SmfBuilder& SmfBuilder::trailing(const Bytes& bytes) {
  Part part;
  // With an empty tag, bytes() writes this data with no tag and no length.
  part.data = bytes;
  parts_.push_back(std::move(part));
  return *this;
}

SmfBuilder& SmfBuilder::headerData(const Bytes& data) {
  // Once this is set, bytes() writes this data as the header in place of format, track count and
  // division, with a length field equal to its size.
  customHeader_ = true;
  headerData_ = data;
  return *this;
}

SmfBuilder& SmfBuilder::trackCount(uint16_t count) {
  trackCount_ = count;
  return *this;
}

Bytes SmfBuilder::bytes() const {
  Bytes out;
  if (hasHeader_) {
    Bytes header = headerData_;
    if (!customHeader_) {
      // A count set by trackCount() wins. Otherwise only tracks made by track() are counted, not
      // MTrk chunks added through chunk().
      const auto tracks = static_cast<uint16_t>(trackCount_ >= 0 ? trackCount_ : static_cast<int32_t>(tracks_.size()));
      header = be16(format_);
      append(header, be16(tracks));
      append(header, be16(division_));
    }
    appendTag(out, "MThd");
    append(out, be32(static_cast<uint32_t>(header.size())));
    append(out, header);
  }
  for (const Part& part : parts_) {
    const Bytes& data = part.trackIndex >= 0 ? tracks_[static_cast<size_t>(part.trackIndex)].data() : part.data;
    if (part.tag.empty()) {
      append(out, data);
      continue;
    }
    appendTag(out, part.tag);
    append(out, be32(part.explicitLength ? part.length : static_cast<uint32_t>(data.size())));
    append(out, data);
  }
  return out;
}

}  // namespace vellato::testing
