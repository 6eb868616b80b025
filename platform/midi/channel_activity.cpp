/*
 * Keeps each channel's last note-on and last program change in lock-free atomics.
 * recordChannelActivity writes them and channelActivity reads them. Nothing is recorded until
 * watchChannelActivity(true), which first clears the records when watching was off. Every access
 * is relaxed except the watched flag's release and acquire.
 */
#include "platform/midi/channel_activity.h"

#include <array>
#include <atomic>

namespace vellato::midi {
namespace {

constexpr size_t kChannels = 16;

// A note-on packs its time (high 32 bits) and velocity (low byte) into one
// word, so a reader never sees the time of one note with the velocity of another.
struct Record {
  // 0 reads back as no note yet; a velocity of 100 at 5000 ms is stored as (5000 << 32) | 100.
  std::atomic<uint64_t> noteOn{0};
  std::atomic<int16_t> program{-1};
};
std::array<Record, kChannels> records;
std::atomic<bool> watched{false};

static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<int16_t>::is_always_lock_free);

}  // namespace

void watchChannelActivity(bool watch) {
  // The records are cleared only when watching turns on, so a repeated true keeps them.
  if (watch && !watched.load(std::memory_order_relaxed)) {
    for (Record& r : records) {
      r.noteOn.store(0, std::memory_order_relaxed);
      r.program.store(-1, std::memory_order_relaxed);
    }
  }
  watched.store(watch, std::memory_order_release);
}

bool channelActivityWatched() { return watched.load(std::memory_order_acquire); }

void recordChannelActivity(const ShortMessage& message, uint32_t nowMs) {
  // Skips data bytes read as a status, and 0xF0 and above, which carry no channel.
  if (!watched.load(std::memory_order_relaxed) || message.status < 0x80 || message.status >= 0xF0) return;
  Record& r = records[message.channel()];
  // A note-on with velocity 0 is a note-off here and leaves the record as it was.
  if (message.kind() == 0x90 && message.data2 > 0) {
    r.noteOn.store((uint64_t{nowMs} << 32) | message.data2, std::memory_order_relaxed);
  } else if (message.kind() == 0xC0) {
    r.program.store(static_cast<int16_t>(message.data1 & 0x7F), std::memory_order_relaxed);
  }
}

ChannelActivity channelActivity(uint8_t channel) {
  ChannelActivity activity;
  if (channel >= kChannels) return activity;
  const uint64_t noteOn = records[channel].noteOn.load(std::memory_order_relaxed);
  activity.velocity = static_cast<uint8_t>(noteOn & 0x7F);
  activity.noteOnTime = static_cast<uint32_t>(noteOn >> 32);
  activity.program = records[channel].program.load(std::memory_order_relaxed);
  return activity;
}

}  // namespace vellato::midi
