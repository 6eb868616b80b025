#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vellato::base::copyText;
using vellato::base::sameName;

struct CopyCase {
  const char* from;
  size_t size;
  std::string expected;
};

TEST(Text, CopyCutsToTheRoomAndAlwaysTerminates) {
  const CopyCase cases[] = {
      {"tempo", 16, "tempo"}, {"tempo", 6, "tempo"}, {"tempo", 5, "temp"},
      {"tempo", 1, ""},       {nullptr, 8, ""},       {"", 8, ""},
  };
  for (const CopyCase& c : cases) {
    char buffer[17];  // the largest room and one byte that must stay untouched
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(copyText(buffer, c.size, c.from), c.expected.size()) << c.size;
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the room";
  }
}

TEST(Text, CopyReadsNoFurtherThanTheRoomOfAnUnterminatedSource) {
  const char name[4] = {'A', 'B', 'C', 'D'};  // no terminator, as a fixed name field may be
  char buffer[4];
  EXPECT_EQ(copyText(buffer, sizeof buffer, name), 3u);
  EXPECT_STREQ(buffer, "ABC");
  EXPECT_EQ(copyText(buffer, 0, "abc"), 0u);
}

TEST(Text, NamesCompareWithoutAsciiCase) {
  EXPECT_TRUE(sameName("MIDI_TIMER", "midi_timer"));
  EXPECT_TRUE(sameName("BorShade", "BORSHADE"));
  EXPECT_FALSE(sameName("bwcc", "bwcc.dll"));
  EXPECT_FALSE(sameName("\xC9", "\xE9"));  // beyond ASCII, bytes must match
}

}  // namespace
