// Runs a program in a child process to its end and tells what it did: its
// exit status, what it wrote, the CPU time it used and how long it took.
#pragma once
#include <string>
#include <vector>

namespace vellato::testing {

struct ChildRun {
  int status = -1;  // the exit code; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
  double cpuSeconds = 0;   // user + system
  double wallSeconds = 0;  // from the fork to the end
  double startedAt = 0;    // CLOCK_MONOTONIC seconds at the fork
};

// argv[0] is the program's path. environment: "NAME=value" sets a variable
// for the child, "NAME" alone removes it.
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

// CLOCK_MONOTONIC in seconds, the clock startedAt uses.
double monotonicSeconds();

}  // namespace vellato::testing
