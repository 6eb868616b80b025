// The command line: files to open, and whether to play them. Relative names
// are taken from the folder the program was started in, so that the paths
// mean the same to a copy that already runs elsewhere.
#include <string_view>

#include "app/shell/command_line.h"
#include "platform/files/path_text.h"

const char kUsage[] =
    "Usage: vellato [--play] [FILE...]\n"
    "Adds the MIDI files and sequence files (.vlq) to the play list and loads the first;\n"
    "with --play it plays. When Vellato already runs, the files go to its play list.\n";

CommandLine ReadCommandLine(int argc, const char* const* argv, const std::string& folder) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--play") {
      line.play = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.help = true;
    } else if (options && arg.starts_with("-")) {
      line.error = "unknown option " + std::string(arg);
      return line;
    } else if (arg.empty()) {
      line.error = "an empty file name";
      return line;
    } else if (arg[0] != '/' && folder.empty()) {
      line.error = "the current folder is unknown, so " + std::string(arg) + " cannot be found";
      return line;
    } else {
      // A name starting with "~" is a file of that name: the shell has expanded what it meant.
      const bool tilde = arg == "~" || arg.starts_with("~/");
      line.files.push_back(vellato::files::resolvePath(folder, tilde ? "./" + std::string(arg) : arg, ""));
    }
  }
  return line;
}
