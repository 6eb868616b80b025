// The debug kit's log (debug.out in the state folder) and its profile writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "library/tonekit.h"
#include "platform/files/profile.h"
#include "support/scratch_folder.h"

namespace {

using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;

class DebugLog : public ::testing::Test {
 protected:
  // Each test starts with the log off: a state folder that cannot be made.
  void SetUp() override {
    scratch_.write("in-the-way", "");
    ScopedEnv blocked("XDG_STATE_HOME", scratch_.file("in-the-way").c_str());
    _newWinDebugFile();
  }
  std::string log() const { return scratch_.read("state/vellato/debug.out"); }
  void write(const std::string& text) { _writeWinDebugFile(text.data(), static_cast<int16_t>(text.size())); }

  ScratchFolder scratch_;
  ScopedEnv state_{"XDG_STATE_HOME", (scratch_.path() + "/state").c_str()};
};

TEST_F(DebugLog, WritesBeforeTheLogIsCreatedAreLostThenEachWriteAppends) {
  write("lost");
  EXPECT_FALSE(std::filesystem::exists(scratch_.file("state/vellato/debug.out")));
  _newWinDebugFile();  // the state folder is made on the way
  EXPECT_EQ(log(), "");
  write("first ");
  write("second\r\n");
  _writeWinDebugFile("third and more", 5);
  EXPECT_EQ(log(), "first second\r\nthird");
}

TEST_F(DebugLog, CreatingEmptiesAnOldLog) {
  _newWinDebugFile();
  write("old session");
  _newWinDebugFile();
  write("new");
  EXPECT_EQ(log(), "new");
}

TEST_F(DebugLog, LogThatCannotBeCreatedStaysOffAndNothingFails) {
  {
    ScopedEnv blocked("XDG_STATE_HOME", scratch_.file("in-the-way").c_str());  // a file where a folder must go
    _newWinDebugFile();
    write("nothing");
    EXPECT_EQ(scratch_.read("in-the-way"), "");
  }
  std::filesystem::create_directories(scratch_.file("state/vellato/debug.out"));  // a folder in its place
  _newWinDebugFile();
  write("nothing");
  EXPECT_TRUE(std::filesystem::is_directory(scratch_.file("state/vellato/debug.out")));

  // Later writes stay off even once the name is free again.
  std::filesystem::remove(scratch_.file("state/vellato/debug.out"));
  write("still nothing");
  EXPECT_FALSE(std::filesystem::exists(scratch_.file("state/vellato/debug.out")));
}

// Permission bits stop everyone but root; as root the cases above stand in.
TEST_F(DebugLog, LogInAFolderThatCannotBeWrittenStaysOff) {
  std::filesystem::create_directories(scratch_.file("state/vellato"));
  std::filesystem::permissions(scratch_.file("state/vellato"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  _newWinDebugFile();
  write("nothing");
  const bool root = geteuid() == 0;
  EXPECT_EQ(std::filesystem::exists(scratch_.file("state/vellato/debug.out")), root);
  if (root) {
    EXPECT_EQ(log(), "nothing");  // root writes anyway: the log works as usual
  }
}

TEST_F(DebugLog, LogWhoseFileCannotBeReopenedTurnsOff) {
  _newWinDebugFile();
  write("kept");
  std::filesystem::remove_all(scratch_.file("state/vellato"));
  write("lost");  // the reopening fails: the log turns off
  std::filesystem::create_directories(scratch_.file("state/vellato"));
  scratch_.write("state/vellato/debug.out", "");
  write("lost too");
  EXPECT_EQ(log(), "");
}

TEST_F(DebugLog, ProfileValueIsWrittenAsADecimalNumber) {
  const std::string profile = scratch_.file("kit.ini");
  EXPECT_TRUE(_WritePrivateProfileInt("Kit", "Low", -32768, profile.c_str()));
  EXPECT_TRUE(_WritePrivateProfileInt("Kit", "Count", 42, profile.c_str()));
  EXPECT_EQ(GetPrivateProfileInt("Kit", "Count", 0, profile.c_str()), 42u);
  EXPECT_NE(scratch_.read("kit.ini").find("Low=-32768"), std::string::npos);
  EXPECT_FALSE(_WritePrivateProfileInt("Kit", "Count", 1, scratch_.file("no/such/folder/kit.ini").c_str()));
}

}  // namespace
