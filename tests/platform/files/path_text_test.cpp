// Path texts: the parts of a path, resolving what is typed, type patterns,
// the offsets of a request, and a folder shortened to its label.
#include "platform/files/path_text.h"

#include <gtest/gtest.h>

using namespace vellato::files;

namespace {

TEST(PathText, TypedTextResolvesToANormalAbsolutePath) {
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"song.mid", "/home/ana/Songs/song.mid"},
      {"Live/./x.mid", "/home/ana/Songs/Live/x.mid"},
      {"../Other//y.mid", "/home/ana/Other/y.mid"},
      {"/tmp/z.mid/", "/tmp/z.mid"},
      {"../../../../..", "/"},
      {"~", "/home/ana"},
      {"~/Music", "/home/ana/Music"},
      {"~ana", "/home/ana/Songs/~ana"},  // not a home: a name
      {".", "/home/ana/Songs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolvePath("/home/ana/Songs", c.typed, "/home/ana"), c.expected) << c.typed;
  }
  EXPECT_EQ(normalPath("a/../../b/./c//"), "/b/c");
}

TEST(PathText, PartsOfAPath) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"/home/ana/Song.MID", "/home/ana", "Song.MID", "Song", "MID"},
      {"/home", "/", "home", "home", ""},
      {"/", "/", "", "", ""},
      {"Song.mid", ".", "Song.mid", "Song", "mid"},
      {"Live/a.tar.gz", "Live", "a.tar.gz", "a.tar", "gz"},
      {"/home/ana/.profile", "/home/ana", ".profile", ".profile", ""},  // a leading dot starts no extension
      {"/home/a.b/Song", "/home/a.b", "Song", "Song", ""},              // nor does a dot in a folder
      {"/home/ana/trail.", "/home/ana", "trail.", "trail", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(nameOf(c.path), c.name) << c.path;
    EXPECT_EQ(stemOf(c.path), c.stem) << c.path;
    EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(joinPath("/", "media"), "/media");
  EXPECT_EQ(joinPath("/home", "ana"), "/home/ana");
  EXPECT_EQ(joinPath("/home/", "ana"), "/home/ana");
  EXPECT_EQ(joinPath(".", "ana.ini"), "./ana.ini");
}

TEST(PathText, PatternsMatchWithoutRegardToCaseAndInLists) {
  const char* midi = "*.mid;*.midi;*.kar;*.smf";
  const struct {
    const char* patterns;
    const char* name;
    bool matches;
  } cases[] = {
      {midi, "song.mid", true},
      {midi, "SONG.MID", true},
      {midi, "karaoke.Kar", true},
      {midi, "long.midi", true},
      {midi, "x.smf", true},
      {midi, "notes.txt", false},
      {midi, "song.mid.bak", false},
      {midi, ".hidden.mid", false},
      {"*", "anything", true},
      {"*", ".dotted", false},
      {".*", ".dotted", true},
      {"song?.mid", "song1.mid", true},
      {"song?.mid", "song12.mid", false},
      {"*.mid", "Live [2].mid", true},
      {"*\\*.mid", "a\\b.mid", true},  // no escapes: a backslash is a character
      {"", "song.mid", false},
      {";;*.mid;", "a.mid", true},
  };
  for (const auto& c : cases) EXPECT_EQ(matchesAny(c.patterns, c.name), c.matches) << c.patterns << " " << c.name;
  EXPECT_TRUE(isPattern("*.mid"));
  EXPECT_TRUE(isPattern("song?.mid"));
  EXPECT_FALSE(isPattern("Live [2].mid"));
  EXPECT_FALSE(isPattern("a;b"));
}

TEST(PathText, OffsetsOfTheNameAndTheExtension) {
  const struct {
    const char* path;
    size_t name;
    size_t extension;
  } cases[] = {
      {"/home/ana/Song.MID", 10, 15}, {"/home/ana/Song", 10, 14},  // none: the terminator
      {"/home/ana/.profile", 10, 18},                              // a leading dot starts no extension
      {"/home/a.b/Song", 10, 14},                                  // a dot in a folder is not the name's
      {"/home/ana/a.tar.gz", 10, 16}, {"/home/ana/trail.", 10, 16},
  };
  for (const auto& c : cases) {
    const NameOffsets o = nameOffsets(c.path);
    EXPECT_EQ(o.name, c.name) << c.path;
    EXPECT_EQ(o.extension, c.extension) << c.path;
  }
}

TEST(PathText, FolderIsShortenedToItsRoomFromTheMiddle) {
  const auto bytes = [](std::string_view text) { return static_cast<int>(text.size()); };
  const std::string path = "/home/ana/Music/Collections/Jazz/Songs";
  EXPECT_EQ(shortenedPath(path, 100, bytes), path);
  EXPECT_EQ(shortenedPath(path, 32, bytes), "/home/.../Collections/Jazz/Songs");
  EXPECT_EQ(shortenedPath(path, 31, bytes), "/home/.../Jazz/Songs");
  EXPECT_EQ(shortenedPath(path, 17, bytes), "/home/.../Songs");
  EXPECT_EQ(shortenedPath(path, 10, bytes), ".../Songs");
  EXPECT_EQ(shortenedPath(path, 6, bytes), ".../So");
  EXPECT_EQ(shortenedPath("/", 0, bytes), "/");
  // A character is never cut in two.
  EXPECT_EQ(shortenedPath("/home/Caf\xC3\xA9", 8, bytes), ".../Caf");
}

}  // namespace
