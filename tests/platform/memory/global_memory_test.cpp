// Global memory: 16-bit handles to zero-filled blocks, locked to be reached.
#include "platform/memory/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(GlobalMemory, BlockStartsZeroFilledAndKeepsItsBytesAndAddress) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3000);
  ASSERT_NE(h, 0);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(bytes, nullptr);
  for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(bytes[i], 0) << i;
  std::memset(bytes, 0x5A, 3000);
  EXPECT_FALSE(GlobalUnlock(h));
  auto* again = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(again[2999], 0x5A);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), 0);
}

// The handle travels in a list item's 32-bit data and comes back whole.
TEST(GlobalMemory, HandleFitsAListItemsData) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  const DWORD itemData = h;
  EXPECT_EQ(static_cast<HGLOBAL>(itemData), h);
  EXPECT_NE(GlobalLock(static_cast<HGLOBAL>(itemData)), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LocksCountAndFreedOrUnknownHandlesNameNothing) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  GlobalLock(h);
  GlobalLock(h);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // more unlocks than locks change nothing
  GlobalLock(h);
  EXPECT_EQ(GlobalFree(h), 0);  // locked or not
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalLock(0), nullptr);
  EXPECT_EQ(GlobalFree(0), 0);  // handle 0 is no block: "failure" returns it, which is 0
  EXPECT_EQ(GlobalLock(0xFFFF), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), 0);
}

// A handle kept after its free names nothing: the next blocks get others.
TEST(GlobalMemory, FreedHandleIsNotHandedOutAgainSoon) {
  const HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalFree(freed);
  std::vector<HGLOBAL> later;
  for (int i = 0; i < 100; ++i) later.push_back(GlobalAlloc(GMEM_MOVEABLE, 4));
  for (HGLOBAL h : later) {
    EXPECT_NE(h, freed);
    GlobalFree(h);
  }
  EXPECT_EQ(GlobalLock(freed), nullptr);
}

TEST(GlobalMemory, ThreadsAllocateAndFreeTogether) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p[63], 0);
        std::memset(p, t, 64);
        GlobalUnlock(h);
        ASSERT_EQ(GlobalFree(h), 0);
      }
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
