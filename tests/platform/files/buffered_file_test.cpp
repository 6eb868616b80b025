// The file layer reads ahead: reads, seeks and writes through a handle behave
// exactly as on the bare descriptor, while small reads cost no system call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file.h"
#include "support/scratch_folder.h"
#include "support/watchdog.h"

namespace {

using vellato::testing::ScratchFolder;

std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  uint32_t seed = 7;
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Read system calls (read and pread) this process has made so far.
long readCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

// A read (count > 0) or a seek (count 0: to `offset` from `origin`).
struct Step {
  int16_t origin;
  int32_t offset;
  uint32_t count;
};

// Every step against a model of the file: what a read returns, where a seek lands.
TEST(BufferedFile, ReadsAndSeeksMatchTheFile) {
  ScratchFolder folder;
  const size_t size = 200000;  // three read-aheads and a part
  const std::string content = patterned(size);
  folder.write("data.bin", content);
  const Step steps[] = {
      {0, 0, 8},      {0, 0, 1},      {0, 0, 65536},  {0, 0, 1},   // across the first read-ahead's end
      {1, -10, 0},    {0, 0, 20},     {0, 0, 70000},               // a big read straight through
      {2, 0, 0},      {0, 0, 5},      {2, -3, 0},     {0, 0, 10},  // at and near the end
      {0, 131000, 0}, {0, 0, 2000},   {1, 100000, 0}, {0, 0, 4},   // beyond the end: nothing
      {0, 3, 0},      {0, 0, 199997}, {0, 0, 1},
  };
  const HFILE file = _lopen(folder.file("data.bin").c_str(), OF_READ);
  ASSERT_GT(file, 0);
  int64_t position = 0;
  std::vector<char> got(size + 16);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i);
    if (s.count == 0) {
      const int64_t base = s.origin == 0 ? 0 : s.origin == 1 ? position : static_cast<int64_t>(size);
      position = base + s.offset;
      EXPECT_EQ(_llseek(file, s.offset, s.origin), position);
      continue;
    }
    const int64_t left = static_cast<int64_t>(size) - position;
    const uint32_t expected = left <= 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(left, s.count));
    ASSERT_EQ(_lread(file, got.data(), s.count), expected);
    if (expected > 0) {
      EXPECT_EQ(std::string(got.data(), expected), content.substr(static_cast<size_t>(position), expected));
    }
    position += expected;
    EXPECT_EQ(_llseek(file, 0, 1), position);
  }
  EXPECT_EQ(_llseek(file, -1, 0), -1);  // refused, the position stays
  EXPECT_EQ(_llseek(file, 0, 1), position);
  EXPECT_EQ(_lclose(file), 0);
}

// A small file costs one read however it is read: in chunks after a look at
// its size, as the MIDI file reader does, or a byte at a time.
TEST(BufferedFile, SmallFileReadsCostOneSystemCall) {
  ScratchFolder folder;
  const std::string content = patterned(3000);
  folder.write("small.bin", content);
  ASSERT_GE(readCalls(), 0) << "/proc/self/io";
  const HFILE file = _lopen(folder.file("small.bin").c_str(), OF_READ);
  ASSERT_GT(file, 0);
  const long before = readCalls();
  const long measuring = readCalls() - before;  // reading the count is a read too
  EXPECT_EQ(_llseek(file, 0, 1), 0);
  EXPECT_EQ(_llseek(file, 0, 2), 3000);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  char chunk[8];
  ASSERT_EQ(_lread(file, chunk, 8), 8u);
  std::string bytes(chunk, 8);
  for (int i = 8; i < 3000; ++i) {
    char c = 0;
    ASSERT_EQ(_lread(file, &c, 1), 1u);
    bytes += c;
  }
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(readCalls() - before - 2 * measuring, 1);
  EXPECT_EQ(_lclose(file), 0);
}

// A write drops what was read ahead: later reads see the new bytes, the end moves.
TEST(BufferedFile, WritesAreSeenByLaterReads) {
  ScratchFolder folder;
  const HFILE file = _lcreat(folder.file("rw.bin").c_str(), 0);
  ASSERT_GT(file, 0);
  ASSERT_EQ(_lwrite(file, "abcdefghij", 10), 10u);
  EXPECT_EQ(_llseek(file, 2, 0), 2);
  char got[16] = {};
  ASSERT_EQ(_lread(file, got, 3), 3u);
  EXPECT_EQ(std::string(got, 3), "cde");
  ASSERT_EQ(_lwrite(file, "XY", 2), 2u);  // at 5
  EXPECT_EQ(_llseek(file, 0, 1), 7);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  ASSERT_EQ(_lread(file, got, 16), 10u);
  EXPECT_EQ(std::string(got, 10), "abcdeXYhij");
  ASSERT_EQ(_lwrite(file, "KLM", 3), 3u);  // appends
  EXPECT_EQ(_llseek(file, 0, 2), 13);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(folder.read("rw.bin"), "abcdeXYhijKLM");

  // Read ahead first, then written: the written bytes replace the buffered ones.
  const HFILE again = _lopen(folder.file("rw.bin").c_str(), OF_READWRITE);
  ASSERT_GT(again, 0);
  ASSERT_EQ(_lread(again, got, 2), 2u);
  ASSERT_EQ(_lwrite(again, "__", 2), 2u);
  ASSERT_EQ(_lread(again, got, 3), 3u);
  EXPECT_EQ(std::string(got, 3), "eXY");
  EXPECT_EQ(_llseek(again, 0, 0), 0);
  ASSERT_EQ(_lread(again, got, 6), 6u);
  EXPECT_EQ(std::string(got, 6), "ab__eX");
  EXPECT_EQ(_lclose(again), 0);
}

// A pipe cannot be read at an offset: it is read as it comes, and it cannot be sought.
TEST(BufferedFile, PipesAreReadInOrderAndCannotBeSought) {
  vellato::testing::Watchdog watchdog(30);
  ScratchFolder folder;
  const std::string path = folder.file("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([path] {
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "MThd-and-more", 13) != 13) ADD_FAILURE() << "write";
    close(fd);
  });
  const HFILE file = _lopen(path.c_str(), OF_READ);
  ASSERT_GT(file, 0);
  EXPECT_EQ(_llseek(file, 0, 1), -1);
  char got[16] = {};
  ASSERT_EQ(_lread(file, got, 4), 4u);
  EXPECT_EQ(std::string(got, 4), "MThd");
  ASSERT_EQ(_lread(file, got, 16), 9u);
  EXPECT_EQ(std::string(got, 9), "-and-more");
  EXPECT_EQ(_lclose(file), 0);
  writer.join();
}

}  // namespace
