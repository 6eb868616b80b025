// Files a user names are opened one way: regular files only, never waited
// on, and a whole read is bounded.
#include "platform/files/user_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/file.h"
#include "support/scratch_folder.h"
#include "support/watchdog.h"

namespace vellato::testing {
namespace {

using files::ReadResult;

// What a user may hand the program: a FIFO without a writer would block a
// plain open for good, and /dev/zero would be read for ever.
class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("song.mid", "MThd");
    ASSERT_EQ(mkfifo(folder.file("pipe.mid").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", folder.file("zero.vlq").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("song.mid").c_str(), folder.file("link.mid").c_str()), 0);
    ASSERT_EQ(mkdir(folder.file("folder.mid").c_str(), 0700), 0);
  }

  Watchdog watchdog{30};
  ScratchFolder folder;
};

TEST_F(UserFiles, OnlyRegularFilesOpenAndNothingIsWaitedOn) {
  const struct {
    const char* name;
    int error;  // 0: opened
  } cases[] = {
      {"song.mid", 0},      {"link.mid", 0},        {"pipe.mid", EINVAL},
      {"zero.vlq", EINVAL}, {"folder.mid", EISDIR}, {"missing.mid", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    const HFILE file = files::openUserFile(folder.file(c.name).c_str());
    if (c.error == 0) {
      ASSERT_NE(file, HFILE_ERROR);
      char bytes[8] = {};
      EXPECT_EQ(_lread(file, bytes, sizeof bytes), 4u);
      EXPECT_EQ(std::string(bytes), "MThd");
      EXPECT_EQ(_lclose(file), 0);
    } else {
      EXPECT_EQ(file, HFILE_ERROR);
      EXPECT_EQ(errno, c.error);
    }
  }
}

TEST_F(UserFiles, AWholeReadIsBoundedAndTellsMissingFromUnreadable) {
  folder.write("big.vlq", std::string(4096, 'x'));
  const struct {
    const char* name;
    size_t bound;
    ReadResult result;
  } cases[] = {
      {"song.mid", 4, ReadResult::Read},
      {"big.vlq", 4096, ReadResult::Read},
      {"big.vlq", 4095, ReadResult::Failed},
      {"pipe.mid", 1 << 20, ReadResult::Failed},
      {"zero.vlq", 1 << 20, ReadResult::Failed},
      {"folder.mid", 1 << 20, ReadResult::Failed},
      {"missing.mid", 1 << 20, ReadResult::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.bound));
    std::string content = "left over";
    EXPECT_EQ(files::readWholeFile(folder.file(c.name), content, c.bound), c.result);
    EXPECT_EQ(content, c.result == ReadResult::Read ? folder.read(c.name) : "");
  }
}

}  // namespace
}  // namespace vellato::testing
