/*
 * Tests turning a message's due time in nanoseconds into a frame offset within a JACK process
 * cycle, and draining a ring of timed messages into a port buffer one cycle at a time.
 * dueFrameOffset maps a due time onto the cycle one period later, so a message due exactly one
 * period before a cycle starts lands on that cycle's frame 0. placeDueMessages takes messages from
 * the ring in order and hands each, with its frame, to a writer callback. It leaves in the ring
 * whatever is not yet due, whatever the writer refuses, and everything queued behind a message
 * that waits. The cases pin down rounding, clock offsets, the limit on far-off times and the
 * fallback when a cycle has no clock estimate.
 */
#include "platform/midi/jack_cycle_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vellato::midi::dueFrameOffset;
using vellato::midi::JackCycle;
using vellato::midi::JackPlacement;
using vellato::midi::placeDueMessages;
using vellato::midi::TimedMessage;
using vellato::midi::TimedMessageRing;

// 256 frames at 48 kHz: 5333 µs from one cycle's start to the next.
constexpr JackCycle kCycle{256, 1'000'000, 1'005'333};
// The period is kCycle's next start minus its start (1'005'333 − 1'000'000 µs) in nanoseconds, and
// kStartNs is that start, also in nanoseconds, so the cases can be written against the cycle.
constexpr int64_t kPeriodNs = 5'333'000;
constexpr int64_t kStartNs = 1'000'000'000;

TEST(JackCyclePlacement, DueTimeBecomesTheFrameOnePeriodLater) {
  struct Case {
    const char* what;
    int64_t dueNs;
    int64_t jackMinusTimerNs;
    int64_t frame;
  };
  // Worked numbers: half a period before the start is 2'666'500 ns into the period, and 256 ×
  // 2'666'500 / 5'333'000 = 128. One frame lasts about 20'832 ns, so 20'833 ns before the start is
  // frame 255. 100 µs late is 4.8 frames, which rounds to −5. 31 µs past the first frame is 1.49
  // frames, which rounds to 1. The clock offset is added to the due time. An hour is limited to 60
  // s, and 60 s × 256 / 5'333 µs = 2'880'180 frames.
  const Case cases[] = {
      {"due a period before the cycle: its first frame", kStartNs - kPeriodNs, 0, 0},
      {"due half a period before: the middle", kStartNs - kPeriodNs / 2, 0, 128},
      {"due a frame's time before the cycle: its last frame", kStartNs - 20'833, 0, 255},
      {"due at the cycle's start: the next cycle", kStartNs, 0, 256},
      {"due 100 µs before the previous cycle: 5 frames late", kStartNs - kPeriodNs - 100'000, 0, -5},
      {"rounded to the nearest frame", kStartNs - kPeriodNs + 31'000, 0, 1},
      {"JACK's clock ahead of the timer's", kStartNs - kPeriodNs - 1'000'000, 1'000'000, 0},
      {"JACK's clock behind the timer's", kStartNs - kPeriodNs / 2 + 2'000'000, -2'000'000, 128},
      {"an hour late counts as a minute late (no overflow)", kStartNs - 3'600'000'000'000, 0, 256 - 2'880'180},
      {"an hour ahead counts as a minute ahead", kStartNs + 3'600'000'000'000, 0, 256 + 2'880'180},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dueFrameOffset(static_cast<uint64_t>(c.dueNs), c.jackMinusTimerNs, kCycle), c.frame) << c.what;
  }
}

struct Written {
  uint32_t frame;
  uint8_t status;
  // The defaulted equality lets EXPECT_EQ compare whole vectors of frame and status pairs.
  bool operator==(const Written&) const = default;
};

// Every message is the same three-byte note shape and differs only in due time and status, so the
// status alone tells which message came out.
void pushAt(TimedMessageRing& ring, int64_t dueNs, uint8_t status) {
  TimedMessage message{};
  message.dueNanoseconds = static_cast<uint64_t>(dueNs);
  message.bytes[0] = status;
  message.bytes[1] = 60;
  message.bytes[2] = 100;
  message.size = 3;
  ASSERT_TRUE(ring.push(message));
}

// Writes into a port buffer that takes at most `room` messages.
std::vector<Written> place(TimedMessageRing& ring, JackPlacement placement, std::size_t room = 1000,
                           const JackCycle& cycle = kCycle) {
  std::vector<Written> written;
  // The writer refuses once `room` messages are written, which models a full port buffer. The
  // full-buffer test shows that the refused messages stay in the ring.
  placeDueMessages(ring, cycle, 0, placement, [&](uint32_t frame, const uint8_t* bytes, uint8_t size) {
    EXPECT_EQ(size, 3);
    if (written.size() == room) return false;
    written.push_back({frame, bytes[0]});
    return true;
  });
  return written;
}

TEST(JackCyclePlacement, MessagesGoAtTheirFramesInOrderAndLaterOnesWait) {
  auto ring = std::make_unique<TimedMessageRing>();
  pushAt(*ring, kStartNs - kPeriodNs, 0x90);      // frame 0
  pushAt(*ring, kStartNs - kPeriodNs / 2, 0x91);  // frame 128
  pushAt(*ring, kStartNs - kPeriodNs / 2, 0x92);  // the same frame, after it
  pushAt(*ring, kStartNs + 10'000, 0x93);         // the next cycle
  pushAt(*ring, kStartNs - kPeriodNs / 4, 0x94);  // behind the one that waits: waits too, in order
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame), (std::vector<Written>{{0, 0x90}, {128, 0x91}, {128, 0x92}}));
  // In the following cycle, 0x93 (due 10 µs after the first cycle began) is about 0.48 frames into
  // it and rounds to 0. 0x94 is now late, but it cannot go ahead of 0x93, so it also lands at 0.
  const JackCycle next{256, kCycle.nextMicros, kCycle.nextMicros + 5'333};
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame, 1000, next), (std::vector<Written>{{0, 0x93}, {0, 0x94}}))
      << "the one due just after the first cycle began lands in the second one's first frames; the late one "
         "after it does not go back";
  EXPECT_TRUE(ring->empty());
}

// A message due two periods early is a whole period late, so it is placed at frame 0. 0x92 comes
// after 0x91 in the ring, so it shares frame 128 rather than going back to 0.
TEST(JackCyclePlacement, LateMessagesGoAtTheEarliestFreeFrameNeverBackwards) {
  auto ring = std::make_unique<TimedMessageRing>();
  pushAt(*ring, kStartNs - 2 * kPeriodNs, 0x90);  // late
  pushAt(*ring, kStartNs - kPeriodNs / 2, 0x91);  // 128
  pushAt(*ring, kStartNs - 3 * kPeriodNs, 0x92);  // later in the ring, due earlier: late too
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame), (std::vector<Written>{{0, 0x90}, {128, 0x91}, {128, 0x92}}));
}

TEST(JackCyclePlacement, AFullPortBufferKeepsTheRestForTheNextCycle) {
  auto ring = std::make_unique<TimedMessageRing>();
  for (uint8_t i = 0; i < 5; ++i) pushAt(*ring, kStartNs - kPeriodNs / 2, static_cast<uint8_t>(0x90 + i));
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame, 2), (std::vector<Written>{{128, 0x90}, {128, 0x91}}));
  const JackCycle next{256, kCycle.nextMicros, kCycle.nextMicros + 5'333};
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame, 1000, next),
            (std::vector<Written>{{0, 0x92}, {0, 0x93}, {0, 0x94}}));
}

// AtCycleStart ignores due times: even 0x91, which is due in the next cycle, goes out now at frame
// 0.
TEST(JackCyclePlacement, AtCycleStartEverythingWaitingGoesAtFrameZero) {
  auto ring = std::make_unique<TimedMessageRing>();
  pushAt(*ring, kStartNs - kPeriodNs / 2, 0x90);
  pushAt(*ring, kStartNs + 10'000, 0x91);
  EXPECT_EQ(place(*ring, JackPlacement::AtCycleStart), (std::vector<Written>{{0, 0x90}, {0, 0x91}}));
}

TEST(JackCyclePlacement, ACycleWithoutAClockEstimatePlacesAtFrameZero) {
  auto ring = std::make_unique<TimedMessageRing>();
  pushAt(*ring, kStartNs + 10'000'000, 0x90);
  // Start equals next start, so the period is zero and no frame can be derived. A message due 10
  // ms ahead is still placed at frame 0 instead of waiting.
  const JackCycle noClock{256, 1'000'000, 1'000'000};
  EXPECT_EQ(place(*ring, JackPlacement::AtDueFrame, 1000, noClock), (std::vector<Written>{{0, 0x90}}));
}

}  // namespace
