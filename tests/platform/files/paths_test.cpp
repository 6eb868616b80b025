/*
 * Checks how the program's config and state folders and its profile paths are derived from HOME,
 * the XDG variables and VELLATO_PROFILE, and that makeFolders builds a whole chain of folders.
 * Each case sets its variables through ScopedEnv for the length of its scope, and a null value is
 * traced as "(unset)".
 */
#include "platform/files/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scratch_folder.h"

namespace {

using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;

// An XDG variable is used only when it is absolute, with its trailing slashes trimmed. An unset,
// empty or relative value falls back to ".config" or ".local/state" under HOME, with "vellato"
// appended either way.
TEST(Paths, FoldersFollowTheXdgVariables) {
  ScopedEnv home("HOME", "/home/someone");
  struct Case {
    const char* value;
    const char* config;
    const char* state;
  } cases[] = {
      {"/x/y", "/x/y/vellato", "/x/y/vellato"},
      {"/x/y//", "/x/y/vellato", "/x/y/vellato"},
      {nullptr, "/home/someone/.config/vellato", "/home/someone/.local/state/vellato"},
      {"", "/home/someone/.config/vellato", "/home/someone/.local/state/vellato"},
      {"relative", "/home/someone/.config/vellato", "/home/someone/.local/state/vellato"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv config("XDG_CONFIG_HOME", c.value);
    ScopedEnv state("XDG_STATE_HOME", c.value);
    EXPECT_EQ(vellato::configFolder(), c.config);
    EXPECT_EQ(vellato::stateFolder(), c.state);
  }
}

// An empty VELLATO_PROFILE counts as unset. privateProfilePath puts a bare name into the config
// folder, keeps a name that holds a slash exactly as given ("./debug.ini" stays relative), and
// turns an empty or null name into "".
TEST(Paths, ProfileAndPrivateFiles) {
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  {
    ScopedEnv profile("VELLATO_PROFILE", nullptr);
    EXPECT_EQ(vellato::profilePath(), "/cfg/vellato/vellato.ini");
  }
  {
    ScopedEnv profile("VELLATO_PROFILE", "");
    EXPECT_EQ(vellato::profilePath(), "/cfg/vellato/vellato.ini");
  }
  ScopedEnv profile("VELLATO_PROFILE", "/tmp/p.ini");
  EXPECT_EQ(vellato::profilePath(), "/tmp/p.ini");
  EXPECT_EQ(vellato::privateProfilePath("debug.ini"), "/cfg/vellato/debug.ini");
  EXPECT_EQ(vellato::privateProfilePath("./debug.ini"), "./debug.ini");
  EXPECT_EQ(vellato::privateProfilePath("/abs/d.ini"), "/abs/d.ini");
  EXPECT_EQ(vellato::privateProfilePath(""), "");
  EXPECT_EQ(vellato::privateProfilePath(nullptr), "");
}

// makeFolders creates the missing parents, reports success again when the folder already exists,
// and fails when a part on the way is a regular file or the path is empty.
TEST(Paths, MakeFoldersCreatesParents) {
  ScratchFolder folder;
  std::string nested = folder.file("a/b/c");
  EXPECT_TRUE(vellato::makeFolders(nested));
  EXPECT_TRUE(vellato::makeFolders(nested));  // again: already there
  struct stat info {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  folder.write("file", "x");
  EXPECT_FALSE(vellato::makeFolders(folder.file("file/sub")));
  EXPECT_FALSE(vellato::makeFolders(""));
}

}  // namespace
