#include "library/frame/message_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tonekit::MessageRing;

std::string take(MessageRing& ring) {
  char line[tonekit::kTextLineBytes];
  if (!ring.take(line)) return "<none>";
  return line;
}

std::vector<std::string> takeAll(MessageRing& ring) {
  std::vector<std::string> lines;
  for (std::string line = take(ring); line != "<none>"; line = take(ring)) lines.push_back(line);
  return lines;
}

// Lines of 99 characters, each 100 bytes in the ring with its terminator.
std::string line99(int n) {
  std::string line = std::to_string(n);
  line.resize(99, 'x');
  return line;
}

TEST(MessageRing, DropsLinesUntilCreated) {
  MessageRing ring;
  ring.put("early");
  EXPECT_EQ(take(ring), "<none>");
  ring.init();
  // size reports kRingSize once the ring is created. The early put left nothing behind, so the
  // ring is still empty.
  EXPECT_EQ(ring.size(), MessageRing::kRingSize);
  EXPECT_EQ(take(ring), "<none>");
}

TEST(MessageRing, LinesComeOutInOrderOnePerTakeAcrossTheWrap) {
  MessageRing ring;
  ring.init();
  // Move both indexes close to the end, so the next lines wrap to byte 0.
  for (int i = 0; i < 299; ++i) {
    ring.put(line99(i).c_str());
    ASSERT_EQ(take(ring), line99(i));
  }
  // 299 lines of 100 bytes each leave both indexes at 29900. That is 100 bytes before the end of
  // the 30000-byte block, so the 111-character line that follows wraps to byte 0.
  ASSERT_EQ(ring.readIndex(), 29900);
  ring.put(
      "first line crossing the end of the block, longer than one hundred bytes ......................................");
  ring.put("second");
  ring.put("");
  ring.put("third");
  EXPECT_EQ(
      take(ring),
      "first line crossing the end of the block, longer than one hundred bytes ......................................");
  EXPECT_EQ(take(ring), "second");
  EXPECT_EQ(take(ring), "");
  EXPECT_EQ(take(ring), "third");
  EXPECT_EQ(take(ring), "<none>");
  EXPECT_EQ(ring.readIndex(), ring.writeIndex());
}

TEST(MessageRing, FullRingCutsTheLineThenDropsUntilLinesAreTaken) {
  MessageRing ring;
  ring.init();
  // The 299 lines fill 29900 bytes, and none of them is taken.
  for (int i = 0; i < 299; ++i) ring.put(line99(i).c_str());
  // 100 bytes are left, one of which always stays free: the 99 characters
  // fit, their terminator does not, so the last character gives way to it.
  ring.put(line99(299).c_str());
  ring.put("dropped");
  // After the cut line, and with "dropped" refused, the write index sits one byte behind the read
  // index, which is the full state.
  EXPECT_EQ((ring.writeIndex() + 1) % MessageRing::kRingSize, ring.readIndex());
  EXPECT_EQ(take(ring), line99(0));
  ring.put("after a take");
  std::vector<std::string> lines = takeAll(ring);
  ASSERT_EQ(lines.size(), 300u);
  EXPECT_EQ(lines[297], line99(299 - 1));
  // 98 characters plus the terminator fill the 99 bytes that were usable.
  EXPECT_EQ(lines[298], line99(299).substr(0, 98));
  EXPECT_EQ(lines[299], "after a take");
}

TEST(MessageRing, TakeNeverWritesPastItsBuffer) {
  MessageRing ring;
  ring.init();
  const std::string longLine(400, 'a');
  ring.put(longLine.c_str());
  ring.put("next");
  // The 400-character line comes out cut to kTextLineBytes - 1 characters. Its remaining bytes are
  // skipped, so the next take returns "next" and not the rest of the long line.
  EXPECT_EQ(take(ring), std::string(tonekit::kTextLineBytes - 1, 'a'));
  EXPECT_EQ(take(ring), "next");
}

TEST(MessageRing, TerminatedRingStaysOff) {
  MessageRing ring;
  ring.init();
  ring.put("pending");
  ring.term();
  EXPECT_EQ(ring.readIndex(), -1);
  EXPECT_EQ(ring.writeIndex(), -1);
  EXPECT_EQ(take(ring), "<none>");
  // A ring that has been terminated is not revived by init: the later put is dropped.
  ring.init();
  ring.put("after");
  EXPECT_EQ(take(ring), "<none>");
}

TEST(MessageRing, FormatLineCutsAt129Characters) {
  char line[tonekit::kTextLineBytes];
  const std::string text(300, 'q');
  tonekit::formatLine(line, "[%d] %s", 7, text.c_str());
  // The four characters of "[7] " plus 125 q's make the 129 characters that are kept.
  EXPECT_EQ(std::string(line), "[7] " + std::string(125, 'q'));
}

}  // namespace
