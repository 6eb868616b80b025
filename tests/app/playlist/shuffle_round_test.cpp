// The shuffled order: every entry once a round, a new round never opens with
// the entry that ended the last, stepping back and forward again through the
// order played, an entry chosen by the user joining it.
#include "app/playlist/shuffle_round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::vector<int16_t> RoundFrom(ShuffleRound& round, int16_t first, int16_t count) {
  std::vector<int16_t> played = {first};
  for (int16_t e = round.Next(count); e >= 0; e = round.Next(count)) played.push_back(e);
  return played;
}

TEST(ShuffleRound, PlaysEveryEntryOnceARoundInARandomOrder) {
  constexpr int16_t kCount = 9;
  std::set<std::vector<int16_t>> orders;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    ShuffleRound round(seed);
    round.Played(4, kCount);
    std::vector<int16_t> played = RoundFrom(round, 4, kCount);
    ASSERT_EQ(played.size(), static_cast<size_t>(kCount)) << seed;
    std::vector<int16_t> sorted = played;
    std::sort(sorted.begin(), sorted.end());
    for (int16_t e = 0; e < kCount; ++e) EXPECT_EQ(sorted[static_cast<size_t>(e)], e) << seed;
    orders.insert(played);
    // A new round opens with another entry than the last, and plays all again.
    const int16_t first = round.StartRound(kCount);
    EXPECT_NE(first, played.back()) << seed;
    EXPECT_EQ(RoundFrom(round, first, kCount).size(), static_cast<size_t>(kCount)) << seed;
  }
  EXPECT_GT(orders.size(), 15u) << "the orders differ from seed to seed";
}

TEST(ShuffleRound, StepsBackAndForwardThroughTheOrderPlayed) {
  ShuffleRound round(7);
  round.Played(0, 6);
  const int16_t a = round.Next(6);
  const int16_t b = round.Next(6);
  const int16_t c = round.Next(6);
  EXPECT_EQ(round.Previous(), b);
  EXPECT_EQ(round.Previous(), a);
  EXPECT_EQ(round.Previous(), 0);
  EXPECT_EQ(round.Previous(), -1) << "nothing played before the first";
  EXPECT_EQ(round.Next(6), a) << "forward again the same way";
  // An entry chosen by the user: the way on from it is new, and it counts as played.
  round.Played(c, 6);
  const std::set<int16_t> seen = {0, a, b, c};
  std::set<int16_t> rest;
  for (int16_t e = round.Next(6); e >= 0; e = round.Next(6)) rest.insert(e);
  for (int16_t e : rest) EXPECT_EQ(seen.count(e), 0u) << e;
  EXPECT_EQ(seen.size() + rest.size(), 6u);
}

TEST(ShuffleRound, ListsOfOneOrNone) {
  ShuffleRound round(3);
  EXPECT_EQ(round.Next(0), -1);
  EXPECT_EQ(round.StartRound(0), -1);
  round.Played(0, 1);
  EXPECT_EQ(round.Next(1), -1);
  EXPECT_EQ(round.StartRound(1), 0) << "the only entry opens the next round";
  round.Clear();
  EXPECT_EQ(round.Previous(), -1);
  // Entries added meanwhile join the round.
  round.Played(0, 1);
  EXPECT_EQ(round.Next(2), 1);
  EXPECT_EQ(round.Next(2), -1);
}

}  // namespace
