// Replacing a file whole: the temporary name fits the file system whatever
// the target's length, and a replacement killed at any step leaves the old
// file and nothing that the next replacement does not clear.
#include "platform/files/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files/atomic_file.h"
#include "support/scratch_folder.h"

namespace vellato::testing {
namespace {

// A name of `bytes` bytes: "é" (two bytes) over and over, so that a cut in
// the middle of a character would show, and ".vlq".
std::string longName(size_t bytes) {
  std::string name;
  while (name.size() + 4 + 2 <= bytes) name += "\xC3\xA9";
  while (name.size() + 4 < bytes) name += 'x';
  return name + ".vlq";
}

bool wholeUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xC3 && (i + 1 == text.size() || static_cast<unsigned char>(text[i + 1]) != 0xA9)) return false;
  }
  return true;
}

TEST(ReplacementFile, TheTemporaryNameFitsTheFileSystemWhateverTheTargetsLength) {
  ScratchFolder folder;
  std::string previous;
  for (size_t length : {5u, 200u, 247u, 248u, 249u, 250u, 254u, 255u}) {
    SCOPED_TRACE(length);
    const std::string target = folder.file(longName(length));
    const std::string temporary = files::temporaryNameFor(target);
    const std::string name = temporary.substr(temporary.rfind('/') + 1);
    EXPECT_EQ(temporary.substr(0, temporary.rfind('/')), folder.path());
    EXPECT_LE(name.size(), static_cast<size_t>(NAME_MAX));
    EXPECT_EQ(name[0], '.');
    EXPECT_TRUE(wholeUtf8(name)) << name;
    EXPECT_EQ(files::temporaryNameFor(target), temporary) << "the same for the same target";
    EXPECT_NE(temporary, previous);
    previous = temporary;
    // And the replacement itself goes through.
    int error = 0;
    EXPECT_TRUE(replaceFileAtomically(target, "new", &error)) << strerror(error);
    EXPECT_EQ(folder.read(longName(length)), "new");
  }
}

TEST(ReplacementFile, TargetsOfOneLongStartGetTemporaryNamesOfTheirOwn) {
  const std::string start(250, 'a');
  EXPECT_NE(files::temporaryNameFor("/m/" + start + "1.vlq"), files::temporaryNameFor("/m/" + start + "2.vlq"));
}

bool unnamedFilesIn(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Runs a replacement in a child that is killed at `step`.
void replaceKilledAt(ReplaceStep step, const std::string& target, const std::string& content) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAtReplaceStepForTesting(step);
    replaceFileAtomically(target, content);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed at the step";
}

TEST(ReplacementFile, AReplacementKilledAtAnyStepLeavesTheOldFileAndNothingTheNextDoesNotClear) {
  const std::string content(4 << 20, 'n');
  for (ReplaceStep step : {ReplaceStep::Write, ReplaceStep::Sync, ReplaceStep::Link}) {
    SCOPED_TRACE(static_cast<int>(step));
    ScratchFolder folder;
    folder.write("list.vlq", "old");
    replaceKilledAt(step, folder.file("list.vlq"), content);
    EXPECT_EQ(folder.read("list.vlq"), "old");
    // Only a process killed once the new file has its temporary name leaves
    // it there (from the start where the file system has no unnamed
    // files), under the name the next replacement takes.
    const bool named = step == ReplaceStep::Link || !unnamedFilesIn(folder.path());
    EXPECT_EQ(folder.listing(), named ? ".list.vlq.partial list.vlq" : "list.vlq");
    ASSERT_TRUE(replaceFileAtomically(folder.file("list.vlq"), "next"));
    EXPECT_EQ(folder.read("list.vlq"), "next");
    EXPECT_EQ(folder.listing(), "list.vlq");
  }
}

TEST(ReplacementFile, ADiscardedFileLeavesNothingAndTheTargetAsItWas) {
  ScratchFolder folder;
  folder.write("song.wav", "old");
  {
    files::ReplacementFile file;
    ASSERT_TRUE(file.create(folder.file("song.wav"), 0644));
    ASSERT_EQ(write(file.descriptor(), "new", 3), 3);
  }
  EXPECT_EQ(folder.read("song.wav"), "old");
  EXPECT_EQ(folder.listing(), "song.wav");
  files::ReplacementFile file;
  ASSERT_TRUE(file.create(folder.file("song.wav"), 0644));
  ASSERT_EQ(write(file.descriptor(), "new", 3), 3);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(folder.read("song.wav"), "new");
  EXPECT_EQ(folder.listing(), "song.wav");
}

}  // namespace
}  // namespace vellato::testing
