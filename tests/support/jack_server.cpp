#include "support/jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"

namespace vellato::testing {
namespace {

bool mayUseRealTime() {
  if (geteuid() == 0) return true;
  rlimit limit{};
  return getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0;
}

// Forks and runs argv with these variables added, stdout and stderr into
// `outputFile` (or to nothing).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& outputFile, bool withErrors) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out = open(outputFile.empty() ? "/dev/null" : outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(withErrors ? out : null, STDERR_FILENO);
  setpgid(0, 0);  // signals from a terminal's Ctrl-C go to the test only
  // A test that dies (its watchdog) must not leave a server holding its slot.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Sends `signal`, then SIGKILL once `graceSeconds` have passed; reaps it.
void end(pid_t pid, int signal, double graceSeconds) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  const double deadline = monotonicSeconds() + graceSeconds;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (monotonicSeconds() > deadline) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// JACK keeps each server in a table of eight slots in shared memory; a server
// that ends without SIGTERM keeps its slot, and only a server starting under
// the same name takes it back. So the name is the same in every run of one
// program (its path, hashed: two build trees never share it), numbered only
// for a second server running beside the first.
int liveServers = 0;

std::string privateServerName(int instance) {
  char path[4096] = "";
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  uint32_t hash = 2166136261u;  // FNV-1a
  for (ssize_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(path[i])) * 16777619u;
  const char* slash = length > 0 ? std::strrchr(path, '/') : nullptr;
  char name[128];
  std::snprintf(name, sizeof name, "vellato-test-%.40s-%08x", slash != nullptr ? slash + 1 : "program", hash);
  return instance > 0 ? name + ("-" + std::to_string(instance)) : std::string(name);
}

}  // namespace

std::string programInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return name;
}

std::vector<std::string> midiDumpCommand() {
  if (mayUseRealTime()) return {"chrt", "-f", "5", "jack_midi_dump", "-a"};
  return {"jack_midi_dump", "-a"};
}

JackTestServer::JackTestServer(int sampleRate, int periodFrames) {
  name_ = privateServerName(liveServers++);
  logPath_ = "/tmp/" + name_ + ".log";
  std::vector<std::string> argv = {"jackd", "-n", name_};
  if (!mayUseRealTime()) argv.push_back("--no-realtime");
  for (const std::string& a : {std::string("-d"), std::string("dummy"), std::string("-r"), std::to_string(sampleRate),
                               std::string("-p"), std::to_string(periodFrames)}) {
    argv.push_back(a);
  }
  pid_ = spawn(argv, {environment()}, logPath_, true);
  const double deadline = monotonicSeconds() + 10;
  while (monotonicSeconds() < deadline) {
    const ChildRun lsp =
        runChild({programInPath("jack_lsp")}, ChildSetup{.environment = {environment()}, .timeoutSeconds = 5});
    lastAnswer_ = "jack_lsp: status " + std::to_string(lsp.status) + "\n" + lsp.out + lsp.err;
    if (lsp.status == 0 && lsp.out.find("system:playback_1") != std::string::npos) {
      ready_ = true;
      return;
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

JackTestServer::~JackTestServer() {
  // SIGTERM lets the server give its slot back; SIGKILL only if it hangs.
  end(pid_, SIGTERM, 10);
  unlink(logPath_.c_str());
  --liveServers;
}

void JackTestServer::kill() {
  end(pid_, SIGKILL, 5);
  pid_ = -1;
  ready_ = false;
}

std::string JackTestServer::log() const {
  std::ifstream in(logPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str() + lastAnswer_;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                     const std::string& outputFile)
    : pid_(spawn(argv, environment, outputFile, false)) {}

BackgroundProgram::~BackgroundProgram() { stop(); }

void BackgroundProgram::stop() {
  end(pid_, SIGTERM, 5);
  pid_ = -1;
}

bool BackgroundProgram::waitForExit(double seconds) {
  const double deadline = monotonicSeconds() + seconds;
  while (pid_ > 0 && monotonicSeconds() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pid_ <= 0;
}

bool waitForJackPort(const JackTestServer& server, const std::string& port, double seconds) {
  const double deadline = monotonicSeconds() + seconds;
  while (monotonicSeconds() < deadline) {
    const ChildRun lsp =
        runChild({programInPath("jack_lsp")}, ChildSetup{.environment = {server.environment()}, .timeoutSeconds = 5});
    std::istringstream lines(lsp.out);
    for (std::string line; std::getline(lines, line);) {
      if (line == port) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<DumpedMessage> readMidiDump(const std::string& path) {
  // "  23296: b0 07 64 control change (channel  0): ..."
  std::vector<DumpedMessage> messages;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first.empty() || first.back() != ':') continue;
    DumpedMessage message;
    char* end = nullptr;
    message.frame = std::strtoull(first.c_str(), &end, 10);
    if (end != first.c_str() + first.size() - 1) continue;
    for (std::string word; words >> word;) {
      if (word.size() != 2) break;
      const unsigned long byte = std::strtoul(word.c_str(), &end, 16);
      if (*end != '\0') break;
      message.bytes.push_back(static_cast<uint8_t>(byte));
    }
    if (!message.bytes.empty()) messages.push_back(std::move(message));
  }
  return messages;
}

}  // namespace vellato::testing
