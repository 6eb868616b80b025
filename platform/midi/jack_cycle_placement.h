// Where in a JACK cycle each message goes. The timer thread hands every
// message over with its due time (timer/due_time.h); the process callback
// places it at the frame of that time, one period later: a message handed
// over by its due time is then never behind the cycle being filled, so every
// message keeps its exact distance from the others, and the whole output is
// one period late, as all JACK output is. A message handed over too late for
// its frame goes at the earliest frame still free; one due after the cycle
// waits for a later one. The other way, every message at the start of the
// cycle after it came, is kept for comparison (the benchmark shows the gain).
#pragma once
#include <cstdint>

#include "platform/base/spsc_ring.h"

namespace vellato::midi {

// Plain data without initializers, so the ring's room is not written before use.
struct TimedMessage {
  uint64_t dueNanoseconds;  // on the timer's clock
  uint8_t bytes[3];
  uint8_t size;
};

// Far more than a song sends in one period; a chord of thousands of notes
// overflows it, and what does not fit is dropped and counted.
using TimedMessageRing = base::SpscRing<TimedMessage, 8192>;

// One cycle as jack_get_cycle_times gives it.
struct JackCycle {
  uint32_t frames = 0;       // in this cycle
  uint64_t startMicros = 0;  // JACK's time of the cycle's first frame
  uint64_t nextMicros = 0;   // JACK's estimate of the next cycle's start
};

enum class JackPlacement { AtDueFrame, AtCycleStart };

// The frame, counted from this cycle's first, of a message due at
// `dueNanoseconds` on the timer's clock; `jackMinusTimerNanoseconds` turns
// that into JACK's time. Negative: late; frames or more: a later cycle.
inline int64_t dueFrameOffset(uint64_t dueNanoseconds, int64_t jackMinusTimerNanoseconds, const JackCycle& cycle) {
  const int64_t period = static_cast<int64_t>(cycle.nextMicros - cycle.startMicros) * 1000;
  if (period <= 0) return 0;
  int64_t sinceStart =
      static_cast<int64_t>(dueNanoseconds) + jackMinusTimerNanoseconds - static_cast<int64_t>(cycle.startMicros) * 1000;
  // Kept where the arithmetic below cannot overflow: a minute is late or later all the same.
  constexpr int64_t kMinute = 60'000'000'000;
  if (sinceStart < -kMinute) sinceStart = -kMinute;
  if (sinceStart > kMinute) sinceStart = kMinute;
  // Rounded to the nearest frame (floor division, for the late ones too).
  const int64_t scaled = sinceStart * cycle.frames * 2 + period;
  const int64_t twice = 2 * period;
  const int64_t frame = scaled >= 0 ? scaled / twice : -((-scaled + twice - 1) / twice);
  return frame + cycle.frames;
}

// Takes from `ring`, in order, every message that belongs in this cycle and
// hands it to write(frame, bytes, size), which returns false when the port's
// buffer is full: that message and those after it stay for the next cycle
// (late rather than lost). Frames never go backwards. Returns how many were written.
template <typename Write>
uint32_t placeDueMessages(TimedMessageRing& ring, const JackCycle& cycle, int64_t jackMinusTimerNanoseconds,
                          JackPlacement placement, Write&& write) {
  uint32_t written = 0;
  uint32_t lastFrame = 0;
  while (const TimedMessage* message = ring.front()) {
    int64_t frame = 0;
    if (placement == JackPlacement::AtDueFrame) {
      frame = dueFrameOffset(message->dueNanoseconds, jackMinusTimerNanoseconds, cycle);
      if (frame >= cycle.frames) break;  // so are those after it, or they keep their order
      if (frame < lastFrame) frame = lastFrame;
    }
    if (!write(static_cast<uint32_t>(frame), message->bytes, message->size)) break;
    lastFrame = static_cast<uint32_t>(frame);
    ring.pop();
    ++written;
  }
  return written;
}

}  // namespace vellato::midi
