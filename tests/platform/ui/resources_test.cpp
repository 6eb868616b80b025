// String tables and modules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ui/icon.h"
#include "platform/ui/module.h"
#include "platform/ui/string_table.h"
#include "support/scratch_folder.h"
#include "support/ui_test_fixture.h"

namespace {

class ResourcesTest : public vellato::testing::UiTest {};

// Entry 2201 holds an empty string, and 2199 has no entry, so the cases at 272 can test both.
const STRINGRESOURCE kStrings[] = {
    {2000, "Acoustic Grand Piano"},
    {2001, "Bright Acoustic Piano"},
    {2200, "Piano"},
    {2201, ""},
};

// One LoadString call: the id, the buffer size passed, the expected return value and the expected
// buffer text.
struct LoadCase {
  UINT id;
  int16_t bufferMax;
  int16_t length;
  const char* text;
};

TEST_F(ResourcesTest, LoadStringCopiesWhatFits) {
  const HINSTANCE app = GetProgramInstance();
  ASSERT_TRUE(RegisterStringTable(app, kStrings, 4));
  // The text is cut to bufferMax-1 characters plus a terminator. For example, bufferMax 7 on entry
  // 2001 gives "Bright" and returns 6, and bufferMax 1 leaves room only for the terminator, so it
  // returns 0. Ids that are missing or empty return 0 and leave "".
  const LoadCase cases[] = {
      {2000, 63, 20, "Acoustic Grand Piano"},
      {2001, 7, 6, "Bright"},
      {2200, 6, 5, "Piano"},
      {2200, 1, 0, ""},
      {2201, 63, 0, ""},
      {2199, 63, 0, ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.id);
    char buffer[64];
    // The 'x' fill makes EXPECT_STREQ fail if LoadString leaves out the terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(app, c.id, buffer, c.bufferMax), c.length);
    EXPECT_STREQ(buffer, c.text);
  }
  char buffer[8] = "keep";
  // A size of 0 writes nothing at all, so the buffer still reads "keep".
  EXPECT_EQ(LoadString(app, 2000, buffer, 0), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(LoadString(app, 2000, nullptr, 63), 0);
  EXPECT_EQ(LoadString(static_cast<HINSTANCE>(app + 1), 2000, buffer, 8), 0);  // another module's table
  EXPECT_FALSE(RegisterStringTable(app, nullptr, 3));
}

TEST_F(ResourcesTest, OnlyTheCustomControlLibraryLoads) {
  // A module handle counts as loaded only when it is 32 or more; a smaller value means failure.
  const HINSTANCE bwcc = LoadLibrary("bwcc.dll");
  ASSERT_GE(bwcc, 32);
  // A full path in upper case reaches the same module and raises its usage count to 2.
  EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\BWCC.DLL"), bwcc);
  EXPECT_EQ(GetModuleUsage(bwcc), 2);
  FreeLibrary(bwcc);
  FreeLibrary(bwcc);
  EXPECT_EQ(GetModuleUsage(bwcc), 0);
  FreeLibrary(bwcc);  // one free too many changes nothing
  EXPECT_EQ(GetModuleUsage(bwcc), 0);
  EXPECT_LT(LoadLibrary("other.dll"), 32);
  EXPECT_LT(LoadLibrary(nullptr), 32);
  EXPECT_EQ(GetModuleUsage(GetProgramInstance()), 1);
  EXPECT_EQ(GetModuleUsage(0x7777), 0);
}

TEST_F(ResourcesTest, IconsByNumberAndTheSystemsCursorAndIcon) {
  static const unsigned char kImage[] = {0x89, 'P', 'N', 'G'};
  static const unsigned char kOther[] = {1};
  const HINSTANCE app = GetProgramInstance();
  EXPECT_EQ(LoadIcon(app, MAKEINTRESOURCE(3000)), 0);
  ASSERT_TRUE(RegisterIcon(app, 3000, kImage, sizeof kImage));
  const HICON icon = LoadIcon(app, MAKEINTRESOURCE(3000));
  ASSERT_NE(icon, 0);
  // The stored image is the caller's array, compared by address; kImage is static, so the pointer
  // stays valid.
  EXPECT_EQ(vellato::platform::iconImage(icon).data, kImage);
  EXPECT_EQ(vellato::platform::iconImage(icon).size, sizeof kImage);
  // Registered again, the icon keeps its handle and takes the new image.
  ASSERT_TRUE(RegisterIcon(app, 3000, kOther, sizeof kOther));
  EXPECT_EQ(LoadIcon(app, MAKEINTRESOURCE(3000)), icon);
  EXPECT_EQ(vellato::platform::iconImage(icon).data, kOther);
  EXPECT_EQ(LoadIcon(app, MAKEINTRESOURCE(3001)), 0);
  // A lookup by name fails; only ids made with MAKEINTRESOURCE find registered icons.
  EXPECT_EQ(LoadIcon(app, "by name"), 0);
  EXPECT_FALSE(RegisterIcon(app, 3001, nullptr, 4));
  // The system's own: an icon the front-end draws, and the arrow.
  const HICON system = LoadIcon(0, IDI_APPLICATION);
  EXPECT_NE(system, 0);
  EXPECT_EQ(vellato::platform::iconImage(system).data, nullptr);
  EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
  // The arrow cursor is found only with instance 0, not through the program's module.
  EXPECT_EQ(LoadCursor(app, IDC_ARROW), 0);
}

// One copy per user: the first holds a lock that the system drops when it ends.
TEST_F(ResourcesTest, AnotherCopyIsSeenByItsLock) {
  const vellato::testing::ScratchFolder runtime;
  // Pointing XDG_RUNTIME_DIR at the scratch folder keeps the lock file the test expects inside
  // that folder.
  const vellato::testing::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
  const std::string lock = runtime.file("vellato-lock-test.lock");
  // Another process holds it, then ends.
  int ready[2];
  // The pipe blocks the parent until the child process holds the lock, so the check at 355 cannot
  // run first.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    flock(fd, LOCK_EX);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    // The child holds the lock for 0.3 s; when it exits, the system releases its flock.
    usleep(300000);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_NE(GetPreviousInstance("vellato-lock-test"), 0);
  int status = 0;
  waitpid(other, &status, 0);
  // The copy ended: this one is first now, and stays so.
  EXPECT_EQ(GetPreviousInstance("vellato-lock-test"), 0);
  EXPECT_EQ(GetPreviousInstance("vellato-lock-test"), 0);
  const int fd = open(lock.c_str(), O_RDWR);
  // flock locks belong to the open file, so a new descriptor in this same process cannot take the
  // lock while GetPreviousInstance's descriptor holds it.
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);  // held by this process now
  close(fd);
  // A name with path parts and a null name both return 0.
  EXPECT_EQ(GetPreviousInstance("../elsewhere"), 0);
  EXPECT_EQ(GetPreviousInstance(nullptr), 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
