/*
 * Forks the program with its standard output, error and input on pipes and feeds it the input. It
 * then polls the two output pipes until both close or 60 seconds pass, and finally reaps the child
 * to read its exit status.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace vellato::testing {

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2];
  // O_CLOEXEC keeps the pipes out of the program. The copies that dup2 places on descriptors 0, 1
  // and 2 stay open across exec.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(inPipe, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // When outputFile is set, the stdout pipe closes at exec, so run.out stays empty and
    // interruptOn never matches.
    if (setup.outputFile.empty()) {
      dup2(outPipe[1], STDOUT_FILENO);
    } else {
      const int out = open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
    }
    dup2(errPipe[1], STDERR_FILENO);
    dup2(inPipe[0], STDIN_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (setup.inChild) setup.inChild();
    execv(path.c_str(), argv.data());
    // Reached only if execv fails; 127 then becomes the run's status.
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(inPipe[0]);
  // Small inputs fit the pipe whole; the end of input follows.
  [[maybe_unused]] const ssize_t fed = write(inPipe[1], setup.input.data(), setup.input.size());
  close(inPipe[1]);
  ProgramRun run;
  bool interrupted = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << path << " did not finish";
      break;
    }
    // The 200 ms timeout lets the deadline be checked while the program stays silent.
    if (poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[512];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      // End of file or a read error closes that pipe; the loop ends once both pipes are closed.
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(got));
    }
    // The whole output collected so far is searched, so a text split across reads still matches.
    // The signals are sent only once.
    if (!setup.interruptOn.empty() && !interrupted && run.out.find(setup.interruptOn) != std::string::npos) {
      for (int signal : setup.signals) kill(pid, signal);
      interrupted = true;
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by a signal, including the deadline's SIGKILL, leaves status at -1.
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  return run;
}


}  // namespace vellato::testing
