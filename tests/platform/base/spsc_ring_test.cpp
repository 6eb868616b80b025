#include "platform/base/spsc_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "support/watchdog.h"

namespace {

using Ring = vellato::base::SpscRing<int, 4>;

std::vector<int> drain(Ring& ring) {
  std::vector<int> out;
  while (const int* item = ring.front()) {
    out.push_back(*item);
    ring.pop();
  }
  return out;
}

TEST(SpscRing, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
  Ring ring;
  for (int round = 0; round < 3; ++round) {  // the indexes wrap the room several times
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.front(), nullptr);
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(ring.push(round * 10 + v));
    EXPECT_FALSE(ring.push(99));
    EXPECT_EQ(drain(ring), (std::vector<int>{round * 10, round * 10 + 1, round * 10 + 2, round * 10 + 3}));
  }
}

TEST(SpscRing, ClearDropsWhatWasPushedAndMakesRoom) {
  Ring ring;
  for (int v = 0; v < 4; ++v) ring.push(v);
  ring.clear();
  EXPECT_TRUE(ring.empty());
  EXPECT_TRUE(ring.push(7));
  EXPECT_EQ(drain(ring), (std::vector<int>{7}));
}

// A producer and a consumer on their own threads: every item arrives once,
// in order, whatever the interleaving; a refused push is retried, so any lost
// or repeated item shows as a gap or a repeat.
TEST(SpscRing, TwoThreadsPassEveryItemOnceInOrder) {
  vellato::testing::Watchdog watchdog(60);
  vellato::base::SpscRing<uint32_t, 64> ring;
  constexpr uint32_t kItems = 200000;
  std::thread producer([&] {
    for (uint32_t i = 0; i < kItems;) {
      if (ring.push(i)) {
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  uint32_t expected = 0;
  bool inOrder = true;
  while (expected < kItems) {
    const uint32_t* item = ring.front();
    if (item == nullptr) {
      std::this_thread::yield();
      continue;
    }
    inOrder = inOrder && *item == expected;
    ring.pop();
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_TRUE(ring.empty());
}

}  // namespace
