/*
 * Tests the handle-based file calls against real files in scratch folders: each test opens,
 * writes, seeks and reads through handles, then checks the bytes on disk through the folder
 * helper. Several tests also snapshot the process's descriptor table before and after and require
 * the two to match, so any handle that keeps its descriptor shows up as a difference. The working
 * folder and the write-fault hook are process-wide, so the tests restore both before they end.
 */
#include "platform/files/file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"

namespace {

using vellato::testing::ScratchFolder;

// Failing read and write calls return this all-ones count, which is distinct from any real byte
// count the tests use.
constexpr uint32_t kFailed = UINT32_MAX;

// Takes a snapshot of the descriptor numbers the process holds, read from /proc/self/fd; the
// result is empty if that folder cannot be opened.
std::set<int> openDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  // The descriptor opendir holds while listing is left out, so two snapshots compare only what the
  // code under test holds.
  int own = dirfd(dir);
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.' && atoi(entry->d_name) != own) fds.insert(atoi(entry->d_name));
  closedir(dir);
  return fds;
}

// Switches the process's working folder for one scope and switches back on destruction, so later
// tests still resolve relative paths from the original folder.
class CurrentFolder {
 public:
  // getcwd with a null buffer and zero size allocates the name, which the destructor frees.
  explicit CurrentFolder(const std::string& folder) : old_(getcwd(nullptr, 0)) { EXPECT_EQ(chdir(folder.c_str()), 0); }
  ~CurrentFolder() {
    if (chdir(old_) != 0) ADD_FAILURE() << "cannot go back to " << old_;
    free(old_);
  }

 private:
  char* old_;
};

TEST(File, WritesSeeksAndReadsBack) {
  ScratchFolder folder;
  HFILE file = _lcreat(folder.file("a.bin").c_str(), 0);
  ASSERT_GT(file, 0);
  EXPECT_EQ(_lwrite(file, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, 5), 5u);
  EXPECT_STREQ(buffer, "hello");
  // Offset 1 from the current position 5 lands on 6, just past the space.
  EXPECT_EQ(_llseek(file, 1, 1), 6);
  EXPECT_EQ(_lread(file, buffer, 16), 5u);  // short read at the end
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(_lread(file, buffer, 16), 0u);
  // Offset -5 from the end of the 11-byte file lands on 6 again.
  EXPECT_EQ(_llseek(file, -5, 2), 6);
  EXPECT_EQ(_lclose(file), 0);

  HFILE again = _lopen(folder.file("a.bin").c_str(), OF_READ);
  ASSERT_GT(again, 0);
  // The handle was opened with OF_READ, so the write is refused.
  EXPECT_EQ(_lwrite(again, "x", 1), kFailed);  // read-only handle
  EXPECT_EQ(_lclose(again), 0);
  EXPECT_EQ(folder.read("a.bin"), "hello world");
}

// The fault hook: writes fail as on a full disk once the budget is spent,
// after writing what still fitted, until it is lifted.
TEST(File, WriteFaultHookFailsWritesPastItsBudget) {
  ScratchFolder folder;
  HFILE file = _lcreat(folder.file("a.bin").c_str(), 0);
  ASSERT_GT(file, 0);
  // A budget of 6 bytes: "abc" uses 3, then "defgh" writes only "def" before failing with ENOSPC,
  // and "i" finds nothing left.
  vellato::testapi::failFileWritesAfter(6, ENOSPC);
  EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
  errno = 0;
  EXPECT_EQ(_lwrite(file, "defgh", 5), kFailed);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(_lwrite(file, "i", 1), kFailed);
  // A budget of -1 lifts the hook, so "j" lands right after "abcdef".
  vellato::testapi::failFileWritesAfter(-1, 0);
  EXPECT_EQ(_lwrite(file, "j", 1), 1u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(folder.read("a.bin"), "abcdefj");
}

TEST(File, CreateEmptiesAnExistingFile) {
  ScratchFolder folder;
  folder.write("old.txt", "previous content");
  HFILE file = _lcreat(folder.file("old.txt").c_str(), 0);
  ASSERT_GT(file, 0);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(folder.read("old.txt"), "");
}

TEST(File, ReadsBigChunksInOneCall) {
  ScratchFolder folder;
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  folder.write("big.bin", data);
  HFILE file = _lopen(folder.file("big.bin").c_str(), OF_READ);
  ASSERT_GT(file, 0);
  std::string read(data.size() + 10, '\0');
  EXPECT_EQ(_lread(file, read.data(), static_cast<uint32_t>(read.size())), data.size());
  read.resize(data.size());
  EXPECT_EQ(read, data);
  EXPECT_EQ(_lclose(file), 0);
}

TEST(File, BadHandlesAndArgumentsFail) {
  ScratchFolder folder;
  HFILE closed = _lcreat(folder.file("c").c_str(), 0);
  ASSERT_GT(closed, 0);
  ASSERT_EQ(_lclose(closed), 0);
  char byte = 0;
  // Zero, negative numbers, numbers never handed out and a handle already closed must all be
  // refused by every call.
  for (HFILE bad : {HFILE{0}, HFILE{-1}, HFILE{-300}, HFILE{999}, HFILE{32767}, closed}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(_lread(bad, &byte, 1), kFailed);
    EXPECT_EQ(_lwrite(bad, &byte, 1), kFailed);
    EXPECT_EQ(_llseek(bad, 0, 0), -1);
    EXPECT_EQ(_lclose(bad), -1);
  }
  EXPECT_EQ(_lopen(folder.file("missing").c_str(), OF_READ), -1);
  EXPECT_EQ(_lopen(folder.file("c").c_str(), 3), -1);  // no such access mode
  EXPECT_EQ(_lopen(nullptr, OF_READ), -1);
  EXPECT_EQ(_lopen("", OF_READ), -1);
  EXPECT_EQ(_lcreat(folder.file("no/such/folder").c_str(), 0), -1);

  HFILE file = _lcreat(folder.file("d").c_str(), 0);
  ASSERT_GT(file, 0);
  EXPECT_EQ(_llseek(file, 0, 3), -1);   // no such origin
  EXPECT_EQ(_llseek(file, -1, 0), -1);  // before the start
  EXPECT_EQ(_lread(file, nullptr, 1), kFailed);
  EXPECT_EQ(_lwrite(file, nullptr, 1), kFailed);
  EXPECT_EQ(_lclose(file), 0);
}

TEST(File, DescriptorsAreNotLeakedAndCloseOnExec) {
  ScratchFolder folder;
  std::string path = folder.file("f");
  std::set<int> before = openDescriptors();

  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_GT(file, 0);
  std::set<int> during = openDescriptors();
  ASSERT_EQ(during.size(), before.size() + 1);
  for (int fd : during) {
    if (before.count(fd) == 0) {
      EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
  }
  EXPECT_EQ(_lclose(file), 0);

  OFSTRUCT info{};
  // Three opens per round over 300 rounds: a single descriptor kept on any path would pile up into
  // hundreds and fail the final comparison.
  for (int round = 0; round < 300; ++round) {
    HFILE a = _lopen(path.c_str(), OF_READWRITE);
    HFILE b = OpenFile(path.c_str(), &info, OF_CREATE | OF_WRITE);
    // A null name with OF_REOPEN reopens the path that the OpenFile call just before stored in
    // info.
    HFILE c = OpenFile(nullptr, &info, OF_REOPEN | OF_WRITE);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    ASSERT_NE(OpenFile(path.c_str(), &info, OF_EXIST), -1);
    ASSERT_EQ(_lopen(folder.file("missing").c_str(), OF_READ), -1);
    ASSERT_EQ(_lclose(a) | _lclose(b) | _lclose(c), 0);
  }
  EXPECT_EQ(openDescriptors(), before);
}

TEST(File, FullTableGivesMinusOneAndRecovers) {
  ScratchFolder folder;
  folder.write("f", "x");
  std::string path = folder.file("f");
  std::set<int> before = openDescriptors();
  std::vector<HFILE> handles;
  // Opens until the descriptor limit refuses one; the check below expects that limit to be under
  // 10000.
  for (int i = 0; i < 10000; ++i) {
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == -1) break;
    handles.push_back(file);
  }
  ASSERT_FALSE(handles.empty());
  ASSERT_LT(handles.size(), 10000u);
  EXPECT_EQ(std::set<HFILE>(handles.begin(), handles.end()).size(), handles.size());
  // The refused open leaves no descriptor behind.
  EXPECT_EQ(openDescriptors().size(), before.size() + handles.size());  // refused one not kept

  // Freeing one slot must let the next open succeed again.
  ASSERT_EQ(_lclose(handles.back()), 0);
  handles.back() = _lopen(path.c_str(), OF_READ);
  EXPECT_GT(handles.back(), 0);
  for (HFILE file : handles) EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(openDescriptors(), before);
}

// The debug log's pattern: create through a relative name, later reopen for
// writing through the record from another working folder, append at the end.
TEST(File, OpenFileCreatesThenReopensThroughTheRecord) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  folder.write("debug.out", "stale");
  OFSTRUCT info{};
  {
    // The inner scope restores the working folder before the stored path is checked.
    CurrentFolder inside(folder.path());
    HFILE created = OpenFile("./sub/../debug.out", &info, OF_CREATE);
    ASSERT_GT(created, 0);
    EXPECT_EQ(_lclose(created), 0);
  }
  // The record keeps an absolute, normalized path, so "./sub/../debug.out" resolves to the file
  // even though "sub" does not exist.
  EXPECT_EQ(std::string(info.szPathName), folder.file("debug.out"));
  EXPECT_EQ(info.nErrCode, 0u);
  EXPECT_EQ(folder.read("debug.out"), "");

  CurrentFolder away(elsewhere.path());
  for (const char* line : {"one\n", "two\n"}) {
    HFILE file = OpenFile(nullptr, &info, OF_REOPEN | OF_WRITE);
    ASSERT_GT(file, 0);
    // Reopening neither truncates nor moves to the end: the end sits at 0 before the first line
    // and at 4 before the second, so each write must seek to the end first.
    EXPECT_EQ(_llseek(file, 0, 2), static_cast<LONG>(line == std::string("one\n") ? 0 : 4));
    EXPECT_EQ(_lwrite(file, line, 4), 4u);
    EXPECT_EQ(_lclose(file), 0);
  }
  EXPECT_EQ(folder.read("debug.out"), "one\ntwo\n");
}

TEST(File, OpenFileExistParseAndFailures) {
  ScratchFolder folder;
  folder.write("here", "x");
  std::set<int> before = openDescriptors();
  OFSTRUCT info{};

  EXPECT_NE(OpenFile(folder.file("here").c_str(), &info, OF_EXIST), -1);
  EXPECT_EQ(openDescriptors(), before);  // closed again
  EXPECT_EQ(OpenFile(folder.file("gone").c_str(), &info, OF_EXIST), -1);
  // A missing file leaves error code 2 in the record.
  EXPECT_EQ(info.nErrCode, 2u);

  // Parsing returns 0 and fills in the full path without creating the file.
  EXPECT_EQ(OpenFile(folder.file("new").c_str(), &info, OF_PARSE), 0);
  EXPECT_EQ(std::string(info.szPathName), folder.file("new"));
  EXPECT_EQ(folder.listing(), "here");  // parsing opens nothing

  EXPECT_EQ(OpenFile(folder.file("x").c_str(), nullptr, OF_CREATE), -1);
  EXPECT_EQ(OpenFile(nullptr, &info, OF_READ), -1);

  // The folder prefix plus OFS_MAXPATHNAME characters cannot fit in the record's path field, so
  // parsing must fail and set an error code.
  std::string tooLong = folder.path() + "/" + std::string(OFS_MAXPATHNAME, 'n');
  EXPECT_EQ(OpenFile(tooLong.c_str(), &info, OF_PARSE), -1);
  EXPECT_NE(info.nErrCode, 0u);

  // Reopening from an unterminated stored path must fail and open no descriptor.
  memset(info.szPathName, 'z', sizeof info.szPathName);  // no terminator
  EXPECT_EQ(OpenFile(nullptr, &info, OF_REOPEN | OF_READ), -1);
  EXPECT_EQ(openDescriptors(), before);
}

TEST(File, HandlesFromManyThreads) {
  ScratchFolder folder;
  std::set<int> before = openDescriptors();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&folder, t] {
      std::string path = folder.file("t" + std::to_string(t));
      for (int i = 0; i < 200; ++i) {
        HFILE file = _lcreat(path.c_str(), 0);
        ASSERT_GT(file, 0);
        ASSERT_EQ(_lwrite(file, &i, sizeof i), sizeof i);
        ASSERT_EQ(_llseek(file, 0, 0), 0);
        int back = -1;
        ASSERT_EQ(_lread(file, &back, sizeof back), sizeof back);
        ASSERT_EQ(back, i);
        ASSERT_EQ(_lclose(file), 0);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
