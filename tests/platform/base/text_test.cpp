#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vellato::base::copyText;
using vellato::base::sameName;
using vellato::base::wholeUtf8Prefix;

struct CopyCase {
  const char* from;
  size_t size;
  std::string expected;
};

TEST(Text, CopyCutsToTheRoomAndAlwaysTerminates) {
  const CopyCase cases[] = {
      {"tempo", 16, "tempo"}, {"tempo", 6, "tempo"}, {"tempo", 5, "temp"},
      {"tempo", 1, ""},       {nullptr, 8, ""},      {"", 8, ""},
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

// A cut within a room keeps whole UTF-8 characters; other bytes count alone.
TEST(Text, AUtf8CutKeepsWholeCharacters) {
  const struct {
    std::string text;
    size_t room;
    size_t kept;
  } cases[] = {
      {"abc", 5, 3},
      {"abc", 2, 2},
      {"ab\xC3\xA9", 3, 2},  // "é" would be cut in two
      {"ab\xC3\xA9", 4, 4},
      {"a\xE2\x82\xAC", 2, 1},  // the euro sign's three bytes
      {"a\xE2\x82\xAC", 3, 1},
      {"a\xF0\x9F\x8E\xB5", 4, 1},  // four bytes
      {"a\xF0\x9F\x8E\xB5z", 5, 5},
      {"Caf\xE9s", 4, 4},            // Windows-1252 bytes count alone
      {"ab\xA9\xA9\xA9\xA9", 4, 4},  // continuation bytes without a lead
      {"", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(wholeUtf8Prefix(c.text, c.room), c.kept) << c.text << " in " << c.room;
}

}  // namespace
