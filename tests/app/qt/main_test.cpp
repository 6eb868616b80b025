// The built program as the desktop starts it: without a display, while
// another copy runs, with files on its command line, and handing them to
// the copy that runs (two real processes, offscreen).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/module.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"
#include "support/watchdog.h"

namespace vellato::testing {
namespace {

size_t lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Main, WithoutADisplayItSaysSoAndEnds) {
  const ScratchFolder home;
  const ChildRun run = runChild(
      {VELLATO_PATH}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELLATO_PROFILE=" + home.file("vellato.ini")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(home.listing(), "");  // nothing written
}

// A display named but not answering (a stale DISPLAY in an SSH session, a
// Wayland socket that is gone) ends the program as no display does.
TEST(Main, AnUnreachableDisplayIsSaidInOneLineAndEnds) {
  const ScratchFolder home;
  // A display number nothing listens on here.
  int number = 93;
  struct stat info {};
  while (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0) ++number;
  const std::string display = ":" + std::to_string(number);
  const std::string profile = "VELLATO_PROFILE=" + home.file("vellato.ini");
  const std::string runtime = "XDG_RUNTIME_DIR=" + home.path();
  const std::vector<std::vector<std::string>> environments = {
      {"DISPLAY=" + display, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", profile, runtime},
      {"DISPLAY", "WAYLAND_DISPLAY=wayland-9", "QT_QPA_PLATFORM", profile, runtime},
  };
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(environment[0] + " " + environment[1]);
    const ChildRun run = runChild({VELLATO_PATH, home.file("song.mid")}, environment);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("the display cannot be reached"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(Main, ASecondCopySaysSoAndEnds) {
  const ScratchFolder runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
  // This process is the first copy.
  ASSERT_EQ(GetPreviousInstance("vellato"), 0);
  const ChildRun run = runChild({VELLATO_PATH}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.path(),
                                                 "VELLATO_PROFILE=" + runtime.file("vellato.ini")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("Vellato is already running"), std::string::npos) << run.err;
  EXPECT_EQ(runtime.listing(), "vellato.lock");
}

// Every environment setting a copy of the program runs with here: offscreen,
// its runtime folder, profile and capture file in `home`, no session bus.
std::vector<std::string> programEnvironment(const ScratchFolder& home) {
  return {"QT_QPA_PLATFORM=offscreen",
          "XDG_RUNTIME_DIR=" + home.path(),
          "VELLATO_PROFILE=" + home.file("vellato.ini"),
          "XDG_STATE_HOME=" + home.file("state"),
          "XDG_CONFIG_HOME=" + home.file("config"),
          "VELLATO_MIDI_CAPTURE=" + home.file("capture.txt"),
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.file("no-bus")};
}

// A copy of the built program running beside the test until it is killed.
class RunningProgram {
 public:
  // `errors`: the file its standard error goes to (empty: the test's own).
  RunningProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& errors = {}) {
    std::vector<std::string> argv = {VELLATO_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      if (!errors.empty()) {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, STDERR_FILENO);
      }
      for (const std::string& setting : environment) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
      }
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
  }
  ~RunningProgram() { kill(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // As a crash ends it: nothing of its own is cleaned up.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Sends the signals, all arriving at once (sent while it is stopped), and
  // waits for it to end: its status, 128 + the signal when a signal ended it.
  int endWith(const std::vector<int>& signals) {
    int status = 0;
    ::kill(pid_, SIGSTOP);
    waitpid(pid_, &status, WUNTRACED);
    for (int signal : signals) ::kill(pid_, signal);
    ::kill(pid_, SIGCONT);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
};

bool within(double seconds, const std::function<bool()>& condition) {
  for (const double end = monotonicSeconds() + seconds; monotonicSeconds() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// Whether the capture file holds a note-on of `key` that sounds.
bool sounded(const ScratchFolder& home, int key) {
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, " %02X ", key);
  const std::string capture = home.read("capture.txt");
  for (size_t line = 0; line < capture.size();) {
    const size_t end = std::min(capture.find('\n', line), capture.size());
    const std::string text = capture.substr(line, end - line);
    const size_t status = text.find(' ');
    if (status != std::string::npos && text.compare(status + 1, 1, "9") == 0 &&
        text.compare(status + 3, 4, wanted) == 0 && text.substr(text.size() - 2) != "00") {
      return true;
    }
    line = end + 1;
  }
  return false;
}

std::string oneNoteSong(const ScratchFolder& home, const std::string& name, uint8_t key) {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).endOfTrack(8 * 96);
  smf.track().noteOn(0, 0, key, 100).noteOff(96, 0, key).endOfTrack();
  const Bytes bytes = smf.bytes();
  home.write(name, std::string(bytes.begin(), bytes.end()));
  return home.file(name);
}

bool listening(const ScratchFolder& home) {
  struct stat info {};
  return stat(home.file("vellato/hand-over").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

TEST(Main, FilesOnTheCommandLinePlayWithPlay) {
  const Watchdog watchdog(120);
  const ScratchFolder home;
  const std::string song = oneNoteSong(home, "first song.mid", 0x3C);
  RunningProgram first({"--play", song}, programEnvironment(home));
  EXPECT_TRUE(within(20, [&] { return sounded(home, 0x3C); })) << home.read("capture.txt");
}

TEST(Main, ALaterCopyHandsItsFilesOverEvenAfterACopyWasKilled) {
  const Watchdog watchdog(120);
  const ScratchFolder home;
  const std::vector<std::string> environment = programEnvironment(home);
  const std::string a = oneNoteSong(home, "a.mid", 0x3C);
  const std::string b = oneNoteSong(home, "b.mid", 0x3E);
  const std::string c = oneNoteSong(home, "c.mid", 0x40);
  {
    RunningProgram first({}, environment);
    ASSERT_TRUE(within(20, [&] { return listening(home); }));
    // Into its empty list, played: the running copy's list grew by the file.
    ChildRun second = runChild({VELLATO_PATH, "--play", b}, environment);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_TRUE(within(20, [&] { return sounded(home, 0x3E); })) << home.read("capture.txt");
    // Without files: the panel comes forward and the copy ends as before.
    second = runChild({VELLATO_PATH}, environment);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("Vellato is already running"), std::string::npos) << second.err;
    first.kill();
  }
  // The killed copy left its socket: the next one starts all the same and listens in its place.
  ASSERT_TRUE(listening(home));
  RunningProgram next({"--play", a}, environment);
  EXPECT_TRUE(within(20, [&] { return sounded(home, 0x3C); })) << home.read("capture.txt");
  const ChildRun later = runChild({VELLATO_PATH, c}, environment);
  EXPECT_EQ(later.status, 0) << later.err;
}

// Whether every note-on of the capture is matched by a release of its channel
// and key (a note-off, a note-on of velocity 0, or the device's reset).
bool everyNoteEnded(const std::string& capture) {
  int sounding[16][128] = {};
  std::istringstream lines(capture);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long time = 0;
    unsigned status = 0, key = 0, velocity = 0;
    if (std::sscanf(line.c_str(), "%lu %x %x %x", &time, &status, &key, &velocity) != 4 || key > 127) continue;
    const unsigned channel = status & 0x0F;
    if ((status & 0xF0) == 0x90 && velocity > 0) ++sounding[channel][key];
    if (((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && velocity == 0)) && sounding[channel][key] > 0) {
      --sounding[channel][key];
    }
    if ((status & 0xF0) == 0xB0 && (key == 123 || key == 120))
      std::fill(std::begin(sounding[channel]), std::end(sounding[channel]), 0);
  }
  for (const auto& channel : sounding) {
    for (int count : channel) {
      if (count > 0) return false;
    }
  }
  return true;
}

// A chord held for eight measures at 120 beats a minute: 16 s, never reached.
std::string heldChord(const ScratchFolder& home) {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).endOfTrack(0);
  smf.track()
      .noteOn(0, 2, 48, 90)
      .noteOn(0, 2, 55, 90)
      .noteOn(0, 2, 60, 90)
      .noteOff(96 * 32, 2, 48)
      .noteOff(0, 2, 55)
      .noteOff(0, 2, 60)
      .endOfTrack();
  const Bytes bytes = smf.bytes();
  home.write("held.mid", std::string(bytes.begin(), bytes.end()));
  return home.file("held.mid");
}

// SIGINT, SIGTERM and SIGHUP while a song plays: the close sequence runs
// (every note released, the device closed, the hand-over socket removed) and
// the program ends with the signal's status. A second signal hurries the end
// and still releases every note first.
TEST(Main, ASignalEndsThePlayingProgramAsClosingItDoes) {
  const Watchdog watchdog(180);
  const std::vector<std::vector<int>> runs = {{SIGINT}, {SIGTERM}, {SIGHUP}, {SIGTERM, SIGHUP}};
  for (const std::vector<int>& signals : runs) {
    SCOPED_TRACE(signals.size() == 1 ? strsignal(signals[0]) : "two at once");
    const ScratchFolder home;
    RunningProgram program({"--play", heldChord(home)}, programEnvironment(home));
    ASSERT_TRUE(within(20, [&] { return sounded(home, 60) && listening(home); })) << home.read("capture.txt");
    const int status = program.endWith(signals);
    if (signals.size() == 1) {
      EXPECT_EQ(status, 128 + signals[0]);
    } else {
      EXPECT_TRUE(status == 128 + signals[0] || status == 128 + signals[1]) << status;
    }
    EXPECT_TRUE(everyNoteEnded(home.read("capture.txt"))) << home.read("capture.txt");
    EXPECT_FALSE(listening(home)) << "the hand-over socket is removed";
  }
}

// Where no output can be opened the library's box shows the error number
// (nobody answers it here: the program is ended while it shows), and standard
// error says in words which device and why.
TEST(Main, AnOutputThatCannotBeOpenedIsNamedOnStandardError) {
  const Watchdog watchdog(120);
  const ScratchFolder home;
  std::vector<std::string> environment = programEnvironment(home);
  environment.push_back("VELLATO_MIDI_CAPTURE=" + home.file("missing/capture.txt"));  // cannot be written
  RunningProgram program({}, environment, home.file("errors.txt"));
  ASSERT_TRUE(within(20, [&] { return listening(home); }));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(program.endWith({SIGTERM}), 128 + SIGTERM);
  EXPECT_EQ(home.read("errors.txt"),
            "vellato: cannot open the MIDI mapper for output: error 0001: the device failed to start\n");
}

TEST(Main, ABadCommandLineIsExplained) {
  const ScratchFolder home;
  const ChildRun run = runChild({VELLATO_PATH, "--loop", "a.mid"}, programEnvironment(home));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unknown option --loop"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Usage: vellato [--play] [FILE...]"), std::string::npos) << run.err;
  const ChildRun help = runChild({VELLATO_PATH, "--help"}, programEnvironment(home));
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vellato")) << help.out;
  EXPECT_EQ(home.listing(), "") << "nothing started";
}

}  // namespace
}  // namespace vellato::testing
