// Runs a program in a child process to its end and tells what it did: its
// exit status, what it wrote, the CPU time and peak memory it used and how
// long it took. The child can be given an environment, a standard input,
// signals when its output shows a text, and a step of its own before the
// program starts.
#pragma once
#include <functional>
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
  long peakKiB = 0;        // the most resident memory it had
  bool timedOut = false;   // killed at the setup's time limit
};

struct ChildSetup {
  // "NAME=value" sets a variable for the child, "NAME" alone removes it.
  std::vector<std::string> environment{};
  // Its standard input, through a pipe (small inputs: written whole at the start).
  std::string input{};
  // Takes its standard output instead of `out`.
  std::string outputFile{};
  // When `interruptOn` shows in its output it gets the interrupt signals back to back
  // (the kernel merges a second signal of a kind still pending into the
  // first, so two differ).
  std::string interruptOn{};
  std::vector<int> interruptSignals{};
  // Sent while the child is stopped, so that they arrive all at once when it
  // goes on (its handlers run back to back before any of its threads acts).
  bool interruptAtOnce = false;
  // How many times `interruptOn` must show first.
  int interruptOnCount = 1;
  // Runs in the child just before the program starts (to drop privileges or
  // set limits: only calls that are safe after fork).
  std::function<void()> inChild{};
  // A child still running after this long is killed (timedOut); 0: no limit.
  int timeoutSeconds = 0;
  // Called with the child's process id and its whole standard output so far,
  // each time more of it arrives (to look at the child from outside at a
  // moment it tells of).
  std::function<void(int pid, const std::string& out)> onOutput{};
};

// argv[0] is the program's path.
ChildRun runChild(const std::vector<std::string>& argv, const ChildSetup& setup);
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

// CLOCK_MONOTONIC in seconds, the clock startedAt uses.
double monotonicSeconds();

}  // namespace vellato::testing
