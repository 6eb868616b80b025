// The program as a user starts it, measured in child processes:
// - start: from main() to the panel shown and idle, with the headless and
//   the Qt (offscreen) front-end, playing into the capture device; and on Qt
//   with the built-in synthesizer as the output, loading the SoundFont (its
//   SoundFont loads on a thread of its own: the panel should come within 1.2
//   times the capture device's start); also the time from exec, and when the
//   SoundFont had loaded;
// - resident memory: idle with the panel shown, and the most while a song
//   of about three minutes plays into the capture device, and through the
//   built-in synthesizer with the SoundFont (where no audio output starts,
//   the synthesizer still takes every message and reads every program's
//   samples, but renders nothing);
// - CPU while that song plays (started once the program has started, and
//   checked to have played whole), by the program's own count and from
//   outside through /proc over the same stretch, against tkplay playing the
//   same song into the capture device, measured from outside alike.
// Usage: program_bench [start runs, default 10] [song units, default 12: about 180 s; 2: about 30 s]
//                      [--soundfont FILE, default the tests' own]
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/control_panel.h"
#include "app/panel/panel_commands.h"
#include "app/resources/resources.h"
#include "app/shell/win_main.h"
#include "bench/support/dense_song.h"
#include "platform/files/file.h"
#include "platform/headless/headless_frontend.h"
#include "platform/midi/midiout.h"
#include "platform/qt/qt_session.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

namespace testapi = vellato::testapi;

using vellato::testing::ChildRun;
using vellato::testing::monotonicSeconds;
using vellato::testing::runChild;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// ---- The child: the program's main(), with a measuring step at its first idle.

double mainStarted = 0;

int runProgram(int argc, char** argv, bool qt, std::function<void()> atFirstIdle) {
  std::unique_ptr<vellato::platform::qt::QtSession> session;
  if (qt) {
    session = std::make_unique<vellato::platform::qt::QtSession>(argc, argv);
    QTimer::singleShot(0, atFirstIdle);
  } else {
    vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
    vellato::platform::headlessFrontEnd().addStep(atFirstIdle);
  }
  RegisterResources(GetProgramInstance());
  return WinMain(GetProgramInstance(), 0, nullptr, SW_SHOWNORMAL);
}

void closePanel() { vellato::platform::input::close(app.hPanel); }

// Waits while the built-in synthesizer loads its SoundFont (where it is the
// output); its state then.
UINT synthSettled() {
  SYNTHSTATE state{};
  for (midiSynthGetState(&state); state.wState == SYNTH_LOADING; midiSynthGetState(&state)) {
    usleep(2000);
  }
  return state.wState;
}

int childStart(int argc, char** argv, bool qt, bool synth) {
  if (!synth) testapi::installCaptureDevice(nullptr);
  return runProgram(argc, argv, qt, [] {
    const double panel = monotonicSeconds();
    const long resident = residentKiB();
    const UINT state = synthSettled();
    std::printf("panel %.6f %.6f %ld ready %.6f %u\n", panel - mainStarted, panel, resident,
                monotonicSeconds() - mainStarted, static_cast<unsigned>(state));
    std::fflush(stdout);
    closePanel();
  });
}

// Loads the song as the play list's entry would be and plays it, once the
// program has started (its library started and its panel up: a zero timer
// or the first idle can come before that); tells the parent when play starts
// ("playing") and, when it has ended, the CPU it used meanwhile, the time
// and the most memory ("play CPU WALL KIB"). The memory is sampled once a
// second, and the end is seen within a second (Qt) or at the loop's next
// idle (headless), so the measuring costs the program next to nothing.
struct PlayRecord {
  bool started = false;
  double cpuStart = 0;
  double wallStart = 0;
  double nextSample = 0;
  long mostResident = 0;
  bool done = false;
} played;

void startPlaying(const char* songPath) {
  const HFILE file = _lopen(songPath, OF_READ);
  app.loadedChunks = _ReadMid(file);
  _lclose(file);
  for (int16_t chunk = 0; chunk < app.loadedChunks; ++chunk) _OpenChunk(chunk);
  _CopyChunkTable(app.chunkTableCopy);
  app.playListCount = 1;
  ResetSongDisplay();
  UpdateTransportButtons();
  std::printf("playing\n");
  std::fflush(stdout);
  played.started = true;
  played.cpuStart = cpuSeconds();
  played.wallStart = monotonicSeconds();
  _Play(0);
}

// True once the song has ended (and the figures are out).
bool playOrSample(const char* songPath) {
  if (played.done) return true;
  if (!played.started) {
    // Through the synthesizer, play starts once its SoundFont has loaded.
    if (app.hPanel != 0 && synthSettled() != SYNTH_LOADING) startPlaying(songPath);
    return false;
  }
  const double now = monotonicSeconds();
  if (now >= played.nextSample) {
    played.mostResident = std::max(played.mostResident, residentKiB());
    played.nextSample = now + 1;
  }
  if (_TestPlay() != 0) return false;
  played.done = true;
  SYNTHSTATE state{};
  midiSynthGetState(&state);
  std::printf("play %.6f %.6f %ld %u\n", cpuSeconds() - played.cpuStart, now - played.wallStart, played.mostResident,
              static_cast<unsigned>(state.wState));
  std::fflush(stdout);
  closePanel();
  return true;
}

// capturePath null: the song plays through the built-in synthesizer, once
// its SoundFont has loaded.
int childPlay(int argc, char** argv, bool qt, const char* songPath, const char* capturePath) {
  if (capturePath != nullptr) testapi::installCaptureDevice(capturePath);
  static const char* song = songPath;
  static QTimer watch;
  return runProgram(argc, argv, qt, [qt] {
    if (qt) {
      // Every 20 ms until play has started, then once a second.
      QObject::connect(&watch, &QTimer::timeout, [] {
        if (playOrSample(song)) watch.stop();
        if (played.started) watch.setInterval(1000);
      });
      watch.start(20);
    } else {
      vellato::platform::headlessFrontEnd().setIdleHandler([] { playOrSample(song); });
    }
  });
}

// ---- The parent.

// A child's CPU time so far as the kernel counts it in /proc/PID/stat: user
// and system time of all its threads, those that have ended included.
double processCpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n >= 14) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A stretch of a child's life measured from outside: looked at when it says
// it started and again when it says it ended (or at its end, from the CPU the
// kernel counted for it).
struct OutsideWindow {
  double cpuFrom = -1, wallFrom = 0, cpuTo = -1, wallTo = 0;
  void look(int pid, bool started, bool ended) {
    if (started && cpuFrom < 0) {
      cpuFrom = processCpuSeconds(pid);
      wallFrom = monotonicSeconds();
    }
    if (ended && cpuTo < 0 && cpuFrom >= 0) {
      cpuTo = processCpuSeconds(pid);
      wallTo = monotonicSeconds();
    }
  }
  void finish(const ChildRun& run) {
    cpuTo = run.cpuSeconds;
    wallTo = run.startedAt + run.wallSeconds;
  }
  double seconds() const { return wallTo - wallFrom; }
  double percent() const { return cpuFrom < 0 || cpuTo < 0 ? 0 : 100 * (cpuTo - cpuFrom) / seconds(); }
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5)];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

struct Start {
  std::vector<double> fromMain;  // ms
  std::vector<double> fromExec;  // ms
  std::vector<double> ready;     // ms from main() to the output ready (the SoundFont loaded)
  double resident = 0;           // MiB, p50
  unsigned state = 0;            // the synthesizer's at the end
};

// Runs a start `runs` times; false (having said why) when a child fails.
bool measureStart(const std::string& exe, const char* mode, int runs, const std::vector<std::string>& environment,
                  Start& start) {
  std::vector<double> resident;
  for (int i = 0; i < runs; ++i) {
    const ChildRun r = runChild({exe, "--child", mode}, environment);
    double sinceMain = 0;
    double at = 0;
    long kib = 0;
    double ready = 0;
    unsigned state = 0;
    if (r.status != 0 ||
        std::sscanf(r.out.c_str(), "panel %lf %lf %ld ready %lf %u", &sinceMain, &at, &kib, &ready, &state) != 5) {
      std::fprintf(stderr, "%s: the child failed (status %d): %s\n", mode, r.status, r.out.c_str());
      return false;
    }
    start.fromMain.push_back(sinceMain * 1000);
    start.fromExec.push_back((at - r.startedAt) * 1000);
    start.ready.push_back(ready * 1000);
    resident.push_back(static_cast<double>(kib) / 1024);
    start.state = state;
  }
  start.resident = percentile(resident, 50);
  return true;
}

const char* stateName(unsigned state) {
  switch (state) {
    case SYNTH_READY:
      return "ready";
    case SYNTH_FAILED:
      return "loaded, no audio output here";
    case SYNTH_LOADING:
      return "loading";
    default:
      return "not loaded";
  }
}

}  // namespace

int main(int argc, char** argv) {
  mainStarted = monotonicSeconds();
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    if (mode == "start-headless") return childStart(argc, argv, false, false);
    if (mode == "start-qt") return childStart(argc, argv, true, false);
    if (mode == "start-qt-synth") return childStart(argc, argv, true, true);
    if (mode == "play-qt" && argc >= 5) return childPlay(argc, argv, true, argv[3], argv[4]);
    if (mode == "play-headless" && argc >= 5) return childPlay(argc, argv, false, argv[3], argv[4]);
    if (mode == "play-qt-synth" && argc >= 4) return childPlay(argc, argv, true, argv[3], nullptr);
    return 2;
  }
  std::string soundFont = VELLATO_SOURCE_DIR "/tests/data/soundfont/vellato-test.sf2";
  std::vector<int> numbers;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--soundfont") == 0 && i + 1 < argc) {
      soundFont = argv[++i];
    } else {
      numbers.push_back(std::atoi(argv[i]));
    }
  }
  const int runs = numbers.size() > 0 ? numbers[0] : 10;
  const int units = numbers.size() > 1 ? numbers[1] : 12;
  if (runs < 1 || units < 2 || numbers.size() > 2) {
    std::fprintf(stderr, "usage: %s [start runs >= 1] [song units >= 2] [--soundfont FILE]\n", argv[0]);
    return 2;
  }
  const vellato::testing::ScratchFolder scratch;
  const std::string self = "/proc/self/exe";
  char exe[4096];
  const ssize_t length = readlink(self.c_str(), exe, sizeof exe - 1);
  if (length <= 0) return 1;
  exe[length] = '\0';
  const std::vector<std::string> environment = {
      "QT_QPA_PLATFORM=offscreen", "VELLATO_PROFILE=" + scratch.file("vellato.ini"), "XDG_STATE_HOME=" + scratch.path(),
      "VELLATO_MIDI_CAPTURE", "VELLATO_SOUNDFONT=" + soundFont};
  struct stat fontInfo {};
  if (stat(soundFont.c_str(), &fontInfo) != 0) {
    std::fprintf(stderr, "program_bench: no SoundFont %s\n", soundFont.c_str());
    return 1;
  }
  std::printf("program start, %d runs each; SoundFont %s (%.1f MiB)\n", runs, soundFont.c_str(),
              static_cast<double>(fontInfo.st_size) / 1048576);

  bool startMet = true;
  long idleResident = 0;
  Start starts[3];
  const char* startModes[3] = {"start-headless", "start-qt", "start-qt-synth"};
  const char* startNames[3] = {"headless", "qt", "qt, synthesizer"};
  for (int m = 0; m < 3; ++m) {
    if (!measureStart(exe, startModes[m], runs, environment, starts[m])) return 1;
    std::printf(
        "%-16s main() to panel ms: p50 %.1f  max %.1f   exec to panel ms: p50 %.1f  max %.1f   "
        "resident idle MiB: %.1f\n",
        startNames[m], percentile(starts[m].fromMain, 50), percentile(starts[m].fromMain, 100),
        percentile(starts[m].fromExec, 50), percentile(starts[m].fromExec, 100), starts[m].resident);
    startMet = startMet && percentile(starts[m].fromMain, 50) < 300;
    idleResident = std::max(idleResident, static_cast<long>(starts[m].resident * 1024));
  }
  const double synthRatio = percentile(starts[2].fromMain, 50) / percentile(starts[1].fromMain, 50);
  std::printf(
      "the synthesizer's SoundFont loaded %.1f ms after main() (p50; %s); its panel at %.2f times the "
      "capture device's\n",
      percentile(starts[2].ready, 50), stateName(starts[2].state), synthRatio);

  // The same song for both players, into the capture device. Each play is
  // also measured from outside, through /proc, over the same stretch: from
  // the child's first word about playing to its word that play has ended
  // (for tkplay, its first line and its end).
  const int32_t unit = 4000;
  const vellato::bench::BenchSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4, 60);
  scratch.write("song.mid", std::string(song.bytes.begin(), song.bytes.end()));
  struct Play {
    double cpu = 0;  // the child's own figures
    double wall = 0;
    long resident = 0;
    unsigned state = 0;
    long peak = 0;  // KiB, the whole process's most
    OutsideWindow outside;
    bool whole = false;  // every message of the song was captured (capture device only)
  };
  auto captured = [&](const std::string& file) {
    const std::string text = scratch.read(file);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  Play plays[3];
  const std::vector<std::string> playArgs[3] = {
      {exe, "--child", "play-qt", scratch.file("song.mid"), scratch.file("program-capture.txt")},
      {exe, "--child", "play-headless", scratch.file("song.mid"), scratch.file("program-capture.txt")},
      {exe, "--child", "play-qt-synth", scratch.file("song.mid")}};
  for (int m = 0; m < 3; ++m) {
    vellato::testing::ChildSetup setup{.environment = environment};
    setup.onOutput = [&](int pid, const std::string& out) {
      plays[m].outside.look(pid, out.find("playing\n") != std::string::npos, out.find("play ") != std::string::npos);
    };
    const ChildRun run = runChild(playArgs[m], setup);
    const size_t at = run.out.find("play ");
    if (run.status != 0 || at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "play %lf %lf %ld %u", &plays[m].cpu, &plays[m].wall, &plays[m].resident,
                    &plays[m].state) != 4) {
      std::fprintf(stderr, "the program's play (%s) failed (status %d): %s\n", playArgs[m][2].c_str(), run.status,
                   run.out.c_str());
      return 1;
    }
    plays[m].peak = run.peakKiB;
    if (m < 2) plays[m].whole = captured("program-capture.txt") >= song.expected.size();
  }
  OutsideWindow player;
  vellato::testing::ChildSetup tkplaySetup{.environment = environment};
  tkplaySetup.onOutput = [&](int pid, const std::string& out) { player.look(pid, !out.empty(), false); };
  const ChildRun tkplay =
      runChild({TKPLAY_PATH, "--capture", scratch.file("tkplay-capture.txt"), scratch.file("song.mid")}, tkplaySetup);
  if (tkplay.status != 0) {
    std::fprintf(stderr, "tkplay failed (status %d)\n", tkplay.status);
    return 1;
  }
  player.finish(tkplay);
  const bool tkplayWhole = captured("tkplay-capture.txt") >= song.expected.size();

  const double songSeconds = vellato::bench::exactMicroseconds(song, song.expected.back().tick) / 1e6;
  const double programPercent = 100 * plays[0].cpu / plays[0].wall;
  const double programOutside = plays[0].outside.percent();
  const double playerPercent = player.percent();
  const double agreement = programOutside > 0 ? programPercent / programOutside : 0;
  std::printf("playing the %.1f s song into the capture device, %% of a core while it plays:\n", songSeconds);
  std::printf(
      "  program (Qt, offscreen): %.3f %% by its own count over %.1f s, %.3f %% through /proc: %.2fx (target "
      "within 20 %%: %s)%s\n",
      programPercent, plays[0].wall, programOutside, agreement, verdict(agreement >= 0.8 && agreement <= 1.2),
      plays[0].whole ? "" : "; NOT every message was captured");
  std::printf("  program (headless): %.3f %% by its own count, %.3f %% through /proc%s\n",
              100 * plays[1].cpu / plays[1].wall, plays[1].outside.percent(),
              plays[1].whole ? "" : "; NOT every message was captured");
  std::printf("  tkplay: %.3f %% through /proc over %.1f s%s; program - tkplay %+.3f points\n", playerPercent,
              player.seconds(), tkplayWhole ? "" : "; NOT every message was captured", programOutside - playerPercent);
  std::printf(
      "resident MiB: idle %.1f, most while playing into the capture device %.1f; through the synthesizer "
      "(%s): most while playing %.1f, peak of the whole run %.1f\n",
      static_cast<double>(idleResident) / 1024, static_cast<double>(plays[0].resident) / 1024,
      stateName(plays[2].state), static_cast<double>(plays[2].resident) / 1024,
      static_cast<double>(plays[2].peak) / 1024);
  const long synthPeak = std::max(plays[2].resident, plays[2].peak);
  std::printf(
      "targets: panel within 300 ms of main() %s, with the synthesizer within 1.2 times the capture device's "
      "%s, resident under 80 MiB %s (through the synthesizer %s), CPU within 0.5 points of tkplay %s\n",
      verdict(startMet), verdict(synthRatio <= 1.2), verdict(std::max(idleResident, plays[0].resident) < 80 * 1024),
      verdict(synthPeak < 80 * 1024), verdict(programOutside - playerPercent <= 0.5));
  return 0;
}
