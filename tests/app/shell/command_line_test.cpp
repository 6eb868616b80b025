// The command line: which files, in which order, as whole paths, and --play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/command_line.h"

namespace {

// One row of the table: the arguments after the program's name, the current folder that relative
// names are resolved against, and what ReadCommandLine should yield. Rows with a non-empty error
// leave files, play and help empty, since those go unchecked.
struct LineCase {
  const char* name;
  std::vector<const char*> args;  // after the program's own name
  // An empty folder stands for an unknown current folder: absolute names still work, but a
  // relative one is an error, as in RelativeWithoutAFolder.
  std::string folder;
  // Whole, normalized paths in argument order; for example "../songs/./a.mid" in "/home/ana" drops
  // "ana" for ".." and skips ".", giving "/home/songs/a.mid".
  std::vector<std::string> files;
  bool play;
  bool help;
  std::string error;  // empty: the line is usable
};

class CommandLineRead : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineRead, FilesAsWholePathsInTheirOrder) {
  const LineCase& c = GetParam();
  // ReadCommandLine takes argc and argv as main() gets them, so the program's name goes first;
  // FilesInOrder thus passes argc 4.
  std::vector<const char*> argv = {"vellato"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), c.folder);
  EXPECT_EQ(line.error, c.error);
  // Once the line is refused, the other fields carry no meaning, so only the message is compared.
  if (!c.error.empty()) return;
  EXPECT_EQ(line.files, c.files);
  EXPECT_EQ(line.play, c.play);
  EXPECT_EQ(line.help, c.help);
}

// The last argument names each test after its case, so every name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRead,
    ::testing::Values(LineCase{"Nothing", {}, "/home/ana", {}, false, false, ""},
                      LineCase{"FilesInOrder",
                               {"b.mid", "/music/a.MID", "list.vlq"},
                               "/home/ana",
                               {"/home/ana/b.mid", "/music/a.MID", "/home/ana/list.vlq"},
                               false,
                               false,
                               ""},
                      LineCase{"PlayAnywhere", {"a.mid", "--play"}, "/x", {"/x/a.mid"}, true, false, ""},
                      LineCase{"NamesMadeNormal",
                               {"../songs/./a.mid", "sub//b.mid"},
                               "/home/ana",
                               {"/home/songs/a.mid", "/home/ana/sub/b.mid"},
                               false,
                               false,
                               ""},
                      LineCase{"ATildeIsAName", {"~", "~/a.mid"}, "/x", {"/x/~", "/x/~/a.mid"}, false, false, ""},
                      LineCase{"AfterTwoDashesEverythingIsAFile",
                               {"--", "--play", "-a.mid"},
                               "/x",
                               {"/x/--play", "/x/-a.mid"},
                               false,
                               false,
                               ""},
                      LineCase{"Help", {"--help"}, "/x", {}, false, true, ""},
                      LineCase{"UnknownOption", {"a.mid", "--loop"}, "/x", {}, false, false, "unknown option --loop"},
                      LineCase{"EmptyName", {""}, "/x", {}, false, false, "an empty file name"},
                      LineCase{"RelativeWithoutAFolder",
                               {"/abs.mid", "a.mid"},
                               "",
                               {},
                               false,
                               false,
                               "the current folder is unknown, so a.mid cannot be found"}),
    [](const ::testing::TestParamInfo<LineCase>& c) { return c.param.name; });

}  // namespace
