/*
 * Runs a program in a forked child with three pipes for its standard input, output and error. The
 * parent writes the input whole and then closes it. It polls both output pipes until each reaches
 * end of file, optionally killing the child at a time limit or sending it signals once a text
 * appears in its output. Finally it reaps the child with wait4 to get the exit status, CPU time
 * and peak memory.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace vellato::testing {
namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

void closeAll(std::initializer_list<int> fds) {
  for (int fd : fds) close(fd);
}

}  // namespace

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

// Counts non-overlapping matches, resuming the search after each one. For example, "aa" occurs
// once in "aaa".
int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  // Shortcut overload that sets only the child's environment.
  return runChild(argv, ChildSetup{.environment = environment});
}

ChildRun runChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  ChildRun run;
  int out[2];
  int err[2];
  int in[2];
  // O_CLOEXEC closes the pipe ends themselves at exec, while the descriptors copied onto 0, 1 and
  // 2 by dup2 stay open. An empty argv or a failed pipe returns a run with status -1.
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(err, O_CLOEXEC) != 0) {
    closeAll({out[0], out[1]});
    return run;
  }
  if (pipe2(in, O_CLOEXEC) != 0) {
    closeAll({out[0], out[1], err[0], err[1]});
    return run;
  }
  // The argument array is built before the fork, so the child only has to call execv.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  run.startedAt = monotonicSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    if (setup.outputFile.empty()) {
      dup2(out[1], STDOUT_FILENO);
    } else {
      // The parent still reads the output pipe, which then just reaches end of file when the
      // child's copy closes at exec.
      const int file = open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(file, STDOUT_FILENO);
    }
    dup2(err[1], STDERR_FILENO);
    dup2(in[0], STDIN_FILENO);
    // Variables are applied in order, so a later entry for the same name wins.
    for (const std::string& setting : setup.environment) {
      const auto equals = setting.find('=');
      if (equals == std::string::npos) {
        unsetenv(setting.c_str());
      } else {
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
      }
    }
    if (setup.inChild) setup.inChild();
    execv(args[0], args.data());
    // Reached only if execv fails, and then shows as status 127.
    _exit(127);
  }
  // The parent drops its copies of the child's ends, so end of file comes when the child's own
  // copies close.
  closeAll({out[1], err[1], in[0]});
  // Small inputs fit the pipe whole; the end of input follows.
  [[maybe_unused]] const ssize_t fed = write(in[1], setup.input.data(), setup.input.size());
  // Closing the input pipe gives the child end of file on its standard input.
  close(in[1]);
  // Both pipes at once, so a child filling one never waits on the other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  bool interrupted = false;
  const double deadline = run.startedAt + setup.timeoutSeconds;
  int open = 2;
  while (open > 0) {
    // With a time limit, poll waits at most 200 ms, so the kill comes at most about that long
    // after the deadline. Without a limit, poll blocks.
    if (setup.timeoutSeconds > 0 && monotonicSeconds() > deadline) {
      kill(pid, SIGKILL);
      run.timedOut = true;
      break;
    }
    // On a poll timeout or error the loop checks the deadline again.
    if (poll(fds, 2, setup.timeoutSeconds > 0 ? 200 : -1) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
        if (i == 0 && setup.onOutput) setup.onOutput(pid, run.out);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
    // Interrupts at most once per run, once the text has appeared interruptOnCount times in the
    // whole output so far.
    if (!setup.interruptOn.empty() && !interrupted &&
        occurrences(run.out, setup.interruptOn) >= setup.interruptOnCount) {
      int stopped = 0;
      // waitpid with WUNTRACED returns only once the child is really stopped, so every signal is
      // still pending when SIGCONT is sent.
      if (setup.interruptAtOnce && kill(pid, SIGSTOP) == 0) waitpid(pid, &stopped, WUNTRACED);
      for (int signal : setup.interruptSignals) kill(pid, signal);
      if (setup.interruptAtOnce) kill(pid, SIGCONT);
      interrupted = true;
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  rusage usage{};
  int status = 0;
  // Reaps the child and fills in its resource usage.
  if (pid > 0) wait4(pid, &status, 0, &usage);
  run.wallSeconds = monotonicSeconds() - run.startedAt;
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKiB = usage.ru_maxrss;
  // For example, a child ended by SIGKILL (9) gets status 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace vellato::testing
