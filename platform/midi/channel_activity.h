// What each channel's output did last, recorded as messages are sent while
// someone watches: the last note-on's velocity and time, the last program.
// The sending side (the timer thread) neither locks nor allocates: one
// atomic store per note-on or program change, nothing while nobody watches.
#pragma once
#include <cstdint>

#include "platform/midi/short_message.h"
#include "platform/platform_api.h"

namespace vellato::midi {

struct ChannelActivity {
  uint8_t velocity = 0;     // of the last note-on with a velocity; 0 before any
  uint32_t noteOnTime = 0;  // its time, in the timer's milliseconds
  int16_t program = -1;     // the last program sent; -1 before any
};

// Starting to watch forgets what was recorded before.
void watchChannelActivity(bool watch);
VELLATO_PLATFORM_API bool channelActivityWatched();
// Any thread: a message that went out at `nowMs`.
VELLATO_PLATFORM_API void recordChannelActivity(const ShortMessage& message, uint32_t nowMs);
ChannelActivity channelActivity(uint8_t channel);

}  // namespace vellato::midi
