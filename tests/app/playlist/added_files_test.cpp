// Files reaching the play list from anywhere (the command line, another
// copy, a drop: all through OpenGivenFiles), as a user's real files are: a
// FIFO or a device is never waited on, a sequence file is bounded, a name
// that a sequence file could not keep is refused with a message that says
// why, and past the play list's room one message per operation tells how
// many files were not added.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/panel/given_files.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/playlist/sequence_file.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/ui/frontend.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

using platform::WindowModel;

class AddedFilesTest : public ProgramTest {
 protected:
  // Answers the message box the step before opened; counts it.
  void answerBox() {
    then([this] {
      platform::MessageBoxRecord box;
      ASSERT_TRUE(platform::answerMessageBox(box));
      told.push_back(box.text);
    });
  }

  std::vector<std::string> told;
};

TEST_F(AddedFilesTest, FilesThatAreNotRegularFilesAreNeverWaitedOn) {
  const std::string song = songFile("song.mid", plainSong(2));
  ASSERT_EQ(mkfifo(scratch.file("PIPE.mid").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(scratch.file("PIPE.vlq").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", scratch.file("LINK.vlq").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", scratch.file("LINK.mid").c_str()), 0);
  then([&] {
    OpenGivenFiles(
        {scratch.file("PIPE.vlq"), scratch.file("LINK.vlq"), scratch.file("PIPE.mid"), scratch.file("LINK.mid"), song},
        false);
    // The sequence files could not be read: nothing of them is added; the
    // others are entries, as any file that cannot be read is.
    EXPECT_EQ(playListItems(), (std::vector<std::string>{scratch.file("PIPE.mid"), scratch.file("LINK.mid"), song}));
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(app.loadedChunks, -1) << "the FIFO is not read";
    EXPECT_EQ(SelectPlayListEntry(1), 1);
    EXPECT_EQ(app.loadedChunks, -1) << "the device is not read";
    EXPECT_EQ(SelectPlayListEntry(2), 1);
    EXPECT_GT(app.loadedChunks, 0);
    EXPECT_EQ(WindowModel::activeModalDialog(), 0) << "no message, as for any file that cannot be read";
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(AddedFilesTest, ASequenceFileLargerThanTheBoundIsRefusedAsUnreadable) {
  const std::string song = songFile("song.mid", plainSong(2));
  const std::string section = "[" + song + "]\r\nChunks=3\r\n\r\n\r\n";
  scratch.write("big.vlq", section);
  ASSERT_EQ(truncate(scratch.file("big.vlq").c_str(), static_cast<off_t>(kMaxSequenceFileBytes + 1)), 0);
  scratch.write("whole.vlq", section);
  ASSERT_EQ(truncate(scratch.file("whole.vlq").c_str(), static_cast<off_t>(kMaxSequenceFileBytes)), 0);
  then([&] {
    EXPECT_EQ(ReadSequenceFile(scratch.file("big.vlq").c_str()), 0);
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(ReadSequenceFile(scratch.file("whole.vlq").c_str()), 1) << "as large as the bound is read";
    EXPECT_EQ(playListItems(), std::vector<std::string>{song});
  });
  EXPECT_EQ(runProgram(), 0);
}

// A sequence file keeps one path to a line and drops every CR: such a name
// would read back as another file's.
TEST_F(AddedFilesTest, ANameWithALineBreakIsRefusedWithAMessageThatSaysWhy) {
  const std::string song = songFile("song.mid", plainSong(2));
  then([&] { OpenGivenFiles({scratch.file("two\nlines.mid"), song}, false); });
  answerBox();
  then([&] { OpenGivenFiles({"/m/a\rb.mid", "/m/c\nd.mid", "/m/e.mid"}, false); });
  answerBox();
  then([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{song, "/m/e.mid"}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0],
              scratch.file("two\\nlines.mid") +
                  "\nThis file was not added: its name holds a line break, which a sequence file cannot keep.");
    EXPECT_EQ(told[1], "2 files were not added: their names hold line breaks, which a sequence file cannot keep.");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(AddedFilesTest, PastTheLimitOneMessageTellsHowManyFilesWereNotAdded) {
  scratch.write("list.vlq", "[/m/s1.mid]\r\n\r\n[/m/s2.mid]\r\n\r\n[/m/s3.mid]\r\n");
  then([&] {
    for (int i = 0; i < kMaxPlayListEntries - 2; ++i) {
      ASSERT_EQ(AddPlayListEntry(("/m/" + std::to_string(i) + ".mid").c_str()), 1);
    }
    OpenGivenFiles({"/m/a.mid", "/m/b.mid", "/m/c.mid", "/m/d.mid", "/m/e.mid"}, false);
  });
  answerBox();
  then([&] { OpenGivenFiles({scratch.file("list.vlq"), "/m/f.mid"}, false); });
  answerBox();
  then([&] {
    EXPECT_EQ(app.playListCount, kMaxPlayListEntries);
    EXPECT_EQ(playListItems().back(), "/m/b.mid");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "3 files were not added: the play list holds at most 8,192 entries.");
    EXPECT_EQ(told[1], "4 files were not added: the play list holds at most 8,192 entries.");
    click(kCloseButton);
  });
  then([&] { EXPECT_EQ(AddPlayListEntry("/m/again.mid"), 1) << "the blocks of a full list were freed"; });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
