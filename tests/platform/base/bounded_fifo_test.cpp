/*
 * Exercises a four-slot fifo of ints: pushes at either end and their refusal when full, order kept
 * as the start index wraps, searching for the oldest match with optional removal, and filtering in
 * place. Every test reads the contents back through drain, which shows both the order and that
 * nothing was overwritten or lost.
 */
#include "platform/base/bounded_fifo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Fifo = vellato::base::BoundedFifo<int, 4>;

// Pops from the front until popFront reports false, so the vector is the fifo's order front to
// back and the fifo is left empty.
std::vector<int> drain(Fifo& fifo) {
  std::vector<int> out;
  int value = 0;
  while (fifo.popFront(value)) out.push_back(value);
  return out;
}

TEST(BoundedFifo, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
  Fifo fifo;
  for (int round = 0; round < 3; ++round) {  // the ring wraps several times
    EXPECT_TRUE(fifo.pushBack(1));
    EXPECT_TRUE(fifo.pushBack(2));
    // pushFront puts 0 ahead of 1 and 2, so the drain expects 0, 1, 2, 3 and not the order of the
    // calls.
    EXPECT_TRUE(fifo.pushFront(0));
    EXPECT_TRUE(fifo.pushBack(3));
    EXPECT_TRUE(fifo.full());
    // Both ends refuse at four items; the drain below shows the refused values overwrote nothing.
    EXPECT_FALSE(fifo.pushBack(4));
    EXPECT_FALSE(fifo.pushFront(-1));
    EXPECT_EQ(drain(fifo), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(fifo.empty());
  }
}

TEST(BoundedFifo, FindFirstTakesTheOldestMatchAndClosesTheGap) {
  Fifo fifo;
  for (int v : {5, 8, 6, 8}) fifo.pushBack(v);
  int found = 0;
  // With removal off, the first match from the front, the first 8, is reported and the size stays
  // 4.
  EXPECT_TRUE(fifo.findFirst([](int v) { return v > 5; }, found, false));
  EXPECT_EQ(found, 8);
  EXPECT_EQ(fifo.size(), 4u);
  EXPECT_TRUE(fifo.findFirst([](int v) { return v > 5; }, found, true));
  // A search with no match returns false and removes nothing.
  EXPECT_FALSE(fifo.findFirst([](int v) { return v > 10; }, found, true));
  EXPECT_EQ(drain(fifo), (std::vector<int>{5, 6, 8}));
  // Every place taken, with the ring wrapped: the others keep their order.
  for (int taken = 0; taken < 4; ++taken) {
    SCOPED_TRACE(taken);
    Fifo ring;
    int ignored = 0;
    for (int v : {9, 9, 9}) ring.pushBack(v);
    // Three pushes and pops move the start to the last slot, so 0 to 3 wrap past the end of the
    // storage.
    for (int i = 0; i < 3; ++i) ring.popFront(ignored);
    for (int v : {0, 1, 2, 3}) ring.pushBack(v);
    EXPECT_TRUE(ring.findFirst([taken](int v) { return v == taken; }, found, true));
    std::vector<int> rest = {0, 1, 2, 3};
    rest.erase(rest.begin() + taken);
    EXPECT_EQ(drain(ring), rest);
  }
}

TEST(BoundedFifo, KeepOnlyDropsTheRefusedInOrder) {
  Fifo fifo;
  fifo.pushBack(9);
  int ignored = 0;
  // With the start on slot one the four values wrap, so keepOnly must close gaps across the end.
  fifo.popFront(ignored);  // start off the first slot
  for (int v : {1, 2, 3, 4}) fifo.pushBack(v);
  fifo.keepOnly([](int v) { return v % 2 == 0; });
  EXPECT_EQ(drain(fifo), (std::vector<int>{2, 4}));
}

}  // namespace
