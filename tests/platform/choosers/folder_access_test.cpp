// The file system as the choosers see it, over scratch folders.
#include "platform/choosers/folder_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/testing/test_api.h"
#include "support/chooser_folders.h"

using namespace vellato::choosers;
using vellato::testing::ChooserFolders;

namespace {

// The expected order is the root labelled "/", then the home labelled "Home", then each mounted
// volume with its label; an unmounted folder and a mount point outside the root do not appear.
TEST(FolderAccess, PlacesAreTheRootTheHomeAndTheVolumesOfTheMountTable) {
  ChooserFolders folders;
  // mnt/spare exists but is not mounted; the mount table's /proc lies outside the root.
  EXPECT_EQ(places(), (std::vector<Place>{{folders.root(), "/"},
                                          {folders.home(), "Home"},
                                          {folders.usb(), "USB STICK"},
                                          {folders.disk(), "disk"},
                                          {folders.card(), "CARD"}}));
  // homeFolder() gives the same folder that places() lists under "Home".
  EXPECT_EQ(homeFolder(), folders.home());
}

TEST(FolderAccess, MissingMountTableLeavesTheRootAndTheHome) {
  ChooserFolders folders;
  // The mount table points at a file that does not exist; places() must still return the root and
  // the home rather than fail or come back empty.
  vellato::testapi::useChooserFolders(folders.root(), folders.home(), folders.root() + "/no-such-table", "");
  EXPECT_EQ(places(), (std::vector<Place>{{folders.root(), "/"}, {folders.home(), "Home"}}));
}

TEST(FolderAccess, ListingSortsWithoutRegardToCaseAndLeavesHiddenAndSpecialEntriesOut) {
  ChooserFolders folders;
  const std::string songs = folders.songs();
  // Links to a file, to a folder and to a missing target, plus a FIFO with a song-like name, cover
  // entries that are not plain files or folders.
  std::filesystem::create_symlink(songs + "/a.mid", songs + "/linked.mid");
  std::filesystem::create_symlink(songs + "/Live", songs + "/linked");
  std::filesystem::create_symlink(songs + "/gone.mid", songs + "/dangling.mid");
  ASSERT_EQ(mkfifo((songs + "/pipe.mid").c_str(), 0600), 0);
  FolderListing listing;
  ASSERT_TRUE(listFolder(songs, listing));
  // "linked" sorts before "Live" only when case is ignored: "lin" < "liv", whereas by byte value
  // "L" (0x4C) < "l" (0x6C).
  EXPECT_EQ(listing.folders, (std::vector<std::string>{"linked", "Live"}));
  // "B.MID" lands between "a.mid" and "c.kar" through the same case-blind order; dangling.mid and
  // pipe.mid are absent because neither is a regular file.
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.mid", "B.MID", "c.kar", "d.Midi", "e.smf", "linked.mid",
                                                     "list.vlq", "notes.txt"}));
  // A failed listing returns false and clears the files the previous call put in the same listing
  // object.
  EXPECT_FALSE(listFolder(songs + "/nothing", listing));
  EXPECT_TRUE(listing.files.empty());

  EXPECT_EQ(pathKind(songs + "/a.mid"), PathKind::File);
  // The link is followed, so it reports the kind of its target.
  EXPECT_EQ(pathKind(songs + "/linked.mid"), PathKind::File);
  EXPECT_EQ(pathKind(songs), PathKind::Folder);
  EXPECT_EQ(pathKind(songs + "/pipe.mid"), PathKind::Other);
  // A link whose target is gone counts as Missing, not Other.
  EXPECT_EQ(pathKind(songs + "/dangling.mid"), PathKind::Missing);
  // Treating a file as a folder in the middle of a path gives Missing.
  EXPECT_EQ(pathKind(songs + "/a.mid/x"), PathKind::Missing);
}

TEST(FolderAccess, StartFolderIsTheLastShownThenTheRootsStartThenTheWorkingFolder) {
  ChooserFolders folders;
  // With nothing remembered yet, the start folder is the songs folder.
  EXPECT_EQ(startFolder(), folders.songs());
  rememberFolder(folders.usb());
  EXPECT_EQ(startFolder(), folders.usb());
  // After reconfiguring with the last two arguments empty, the usb folder remembered above no
  // longer counts, and the test expects the process's working directory.
  vellato::testapi::useChooserFolders(folders.root(), folders.home(), "", "");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(startFolder(), cwd);
}

}  // namespace
