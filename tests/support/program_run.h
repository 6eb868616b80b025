// Runs a built program of the repository as a user runs it, from a test:
// its arguments, its standard input, signals sent when its output shows a
// text, and what it printed and how it ended.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vellato::testing {

struct ProgramRun {
  int status = -1;  // exit status; -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// How a run is fed and stopped: when `interruptOn` is found in its output it
// gets the signals back to back (the kernel merges a second signal of a kind
// still pending into the first, so two differ); `input` is its standard
// input (a pipe); `outputFile` takes its standard output instead of the test;
// `inChild` runs in the child just before the program starts (to drop
// privileges or set limits; only calls that are safe after fork).
struct RunSetup {
  std::string interruptOn{};
  std::vector<int> signals{};
  std::string input{};
  std::string outputFile{};
  std::function<void()> inChild{};
};

// Runs the program at `path` with args. A run that outlasts 60 seconds is
// killed and fails the test.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup = {});

}  // namespace vellato::testing
