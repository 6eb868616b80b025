#pragma once
#include <string>
#include <vector>

// What the command line asks for. Files are whole paths, in the order given.
struct CommandLine {
  std::vector<std::string> files;
  bool play = false;  // --play
  bool help = false;  // --help
  std::string error;  // what is wrong with the line; empty when it is usable
};
extern const char kUsage[];
// argv[0] is the program; relative names are found from `folder` (empty:
// unknown). "--" ends the options.
CommandLine ReadCommandLine(int argc, const char* const* argv, const std::string& folder);
