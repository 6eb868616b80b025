#include "platform/base/handle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(HandleTable, HandlesAreNeverZeroAndFullTableRefuses) {
  vellato::base::HandleTable<std::string, 3> table;
  std::set<uint16_t> handles;
  for (const char* name : {"a", "b", "c"}) {
    const uint16_t h = table.add(name);
    EXPECT_NE(h, 0);
    handles.insert(h);
  }
  EXPECT_EQ(handles.size(), 3u);
  EXPECT_EQ(table.add("d"), 0);
  EXPECT_EQ(table.find(0), nullptr);
  for (uint16_t h : handles) EXPECT_TRUE(table.contains(h));
}

TEST(HandleTable, StaleHandleNamesNothingAfterItsSlotIsReused) {
  vellato::base::HandleTable<int, 2> table;
  const uint16_t first = table.add(1);
  ASSERT_TRUE(table.remove(first));
  EXPECT_FALSE(table.remove(first));
  // Two more adds use both slots again, the first one's slot among them.
  const uint16_t second = table.add(2);
  const uint16_t third = table.add(3);
  EXPECT_NE(second, first);
  EXPECT_NE(third, first);
  EXPECT_EQ(table.find(first), nullptr);
  EXPECT_FALSE(table.contains(first));
  const int* value = table.find(third);
  ASSERT_TRUE(value != nullptr);
  EXPECT_EQ(value[0], 3);
}

TEST(HandleTable, HandlesStayWithinTheirRangeThroughEveryGeneration) {
  vellato::base::HandleTable<int, 64, 0x7FFF> table;  // the file handles' range
  std::set<uint16_t> seen;
  for (int i = 0; i < 3 * 0x7FFF; ++i) {
    const uint16_t h = table.add(i);
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 0x7FFF);
    if (i < 0x7FFF - 64) {
      EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " came back too soon";
    }
    ASSERT_TRUE(table.remove(h));
  }
}

TEST(HandleTable, ForEachVisitsTheLiveEntries) {
  vellato::base::HandleTable<int, 4> table;
  const uint16_t a = table.add(10);
  table.add(20);
  table.remove(a);
  int sum = 0;
  table.forEach([&](uint16_t, int value) { sum += value; });
  EXPECT_EQ(sum, 20);
}

// A table as big as the windows' costs only the slots it has handed out: a
// value is made for each slot when the turn first reaches it, never before,
// and handles of slots not made yet name nothing.
struct Counted {
  static inline int made = 0;
  Counted() { ++made; }
  int value = 0;
};

TEST(HandleTable, SlotsAreMadeOnlyWhenHandedOut) {
  Counted::made = 0;
  vellato::base::HandleTable<Counted, 0xFFFF> table;
  EXPECT_EQ(Counted::made, 0);
  const uint16_t first = table.add(Counted{});
  const uint16_t second = table.add(Counted{});
  EXPECT_EQ(Counted::made, 4) << "two slots and the two values given";
  EXPECT_FALSE(table.contains(3));
  EXPECT_EQ(table.find(0xFFFF), nullptr);
  ASSERT_TRUE(table.remove(first));
  // The turn goes on to a new slot rather than back to the freed one.
  const uint16_t third = table.add(Counted{});
  EXPECT_EQ(third, 3);
  EXPECT_TRUE(table.contains(second));
  EXPECT_TRUE(table.contains(third));
  int live = 0;
  table.forEach([&](uint16_t, Counted&) { ++live; });
  EXPECT_EQ(live, 2);
}

}  // namespace
