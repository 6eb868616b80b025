// A private JACK server for a test or a benchmark: `jackd -n NAME -d dummy`,
// reached by its clients through JACK_DEFAULT_SERVER=NAME only, so a user's
// own server is never touched, and clients of the example programs (such as
// jack_midi_dump) run beside it. NAME is the same in every run of one test
// program, so two runs of one program must not overlap (ctest: RUN_SERIAL). Real-time scheduling is used where the
// process may have it (root, or an RLIMIT_RTPRIO), else --no-realtime.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace vellato::testing {

class JackTestServer {
 public:
  // Starts the server and waits (at most 10 s) until jack_lsp answers.
  JackTestServer(int sampleRate = 48000, int periodFrames = 256);
  ~JackTestServer();
  JackTestServer(const JackTestServer&) = delete;
  JackTestServer& operator=(const JackTestServer&) = delete;

  bool running() const { return ready_; }
  // "JACK_DEFAULT_SERVER=<name>", for a child's environment.
  std::string environment() const { return "JACK_DEFAULT_SERVER=" + name_; }
  const std::string& name() const { return name_; }
  // Kills the server at once (SIGKILL), as a crash would end it. Its slot in
  // JACK's table of servers stays taken until a server of its name starts.
  void kill();
  // What the server wrote (its log), for a failing test's message.
  std::string log() const;

 private:
  std::string name_;
  std::string logPath_;
  std::string lastAnswer_;  // of jack_lsp, while the server starts
  pid_t pid_ = -1;
  bool ready_ = false;
};

// A program running in the background until stopped (SIGTERM, then SIGKILL
// after 5 s), its standard output into a file.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::string& outputFile);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  void stop();
  // Whether it ended by itself within `seconds`.
  bool waitForExit(double seconds);

 private:
  pid_t pid_ = -1;
};

// The program's path as the shell would find it (runChild takes a path).
std::string programInPath(const std::string& name);

// `jack_midi_dump -a`, run at real-time priority where the process may (its
// printing thread drops what comes while it lags behind).
std::vector<std::string> midiDumpCommand();

// Waits (at most `seconds`) until the server lists a port of that name.
bool waitForJackPort(const JackTestServer& server, const std::string& port, double seconds = 10);

// One line of `jack_midi_dump -a`: the frame since the dump started and the bytes.
struct DumpedMessage {
  uint64_t frame = 0;
  std::vector<uint8_t> bytes;
};
std::vector<DumpedMessage> readMidiDump(const std::string& path);

}  // namespace vellato::testing
