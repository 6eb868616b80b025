// The program as a user starts it, measured in child processes:
// - start: from main() to the panel shown and idle, with the headless and
//   the Qt (offscreen) front-end, the built-in synthesizer loading the Debian
//   SoundFont (offline: no sound card needed); also the time from exec;
// - resident memory: idle with the panel shown, and the most while a song
//   of about three minutes plays into the capture device;
// - CPU while that song plays (started once the program has started, and
//   checked to have played whole), by the program's own count and from
//   outside through /proc over the same stretch, against tkplay playing the
//   same song into the capture device, measured from outside alike.
// Usage: program_bench [start runs, default 10] [song units, default 12: about 180 s; 2: about 30 s]
#include <sys/resource.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/panel.h"
#include "app/resources/resources.h"
#include "app/shell/shell.h"
#include "bench/support/dense_song.h"
#include "platform/files/file.h"
#include "platform/headless/headless_frontend.h"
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

int childStart(int argc, char** argv, bool qt) {
  testapi::useOfflineSynth(true);
  return runProgram(argc, argv, qt, [] {
    std::printf("panel %.6f %.6f %ld\n", monotonicSeconds() - mainStarted, monotonicSeconds(), residentKiB());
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
    if (app.hPanel != 0) startPlaying(songPath);
    return false;
  }
  const double now = monotonicSeconds();
  if (now >= played.nextSample) {
    played.mostResident = std::max(played.mostResident, residentKiB());
    played.nextSample = now + 1;
  }
  if (_TestPlay() != 0) return false;
  played.done = true;
  std::printf("play %.6f %.6f %ld\n", cpuSeconds() - played.cpuStart, now - played.wallStart, played.mostResident);
  std::fflush(stdout);
  closePanel();
  return true;
}

int childPlay(int argc, char** argv, bool qt, const char* songPath, const char* capturePath) {
  testapi::installCaptureDevice(capturePath);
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

}  // namespace

int main(int argc, char** argv) {
  mainStarted = monotonicSeconds();
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "start-headless") == 0) return childStart(argc, argv, false);
    if (std::strcmp(argv[2], "start-qt") == 0) return childStart(argc, argv, true);
    if (std::strcmp(argv[2], "play-qt") == 0 && argc >= 5) return childPlay(argc, argv, true, argv[3], argv[4]);
    if (std::strcmp(argv[2], "play-headless") == 0 && argc >= 5) return childPlay(argc, argv, false, argv[3], argv[4]);
    return 2;
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const int units = argc > 2 ? std::atoi(argv[2]) : 12;
  if (runs < 1 || units < 2) {
    std::fprintf(stderr, "usage: %s [start runs >= 1] [song units >= 2]\n", argv[0]);
    return 2;
  }
  const vellato::testing::ScratchFolder scratch;
  const std::string self = "/proc/self/exe";
  char exe[4096];
  const ssize_t length = readlink(self.c_str(), exe, sizeof exe - 1);
  if (length <= 0) return 1;
  exe[length] = '\0';
  const std::vector<std::string> environment = {
      "QT_QPA_PLATFORM=offscreen", "VELLATO_PROFILE=" + scratch.file("vellato.ini"),
      "XDG_STATE_HOME=" + scratch.path(), "VELLATO_MIDI_CAPTURE"};
  const std::string soundFont = testapi::defaultSoundFont();
  std::printf("program start, %d runs each, SoundFont %s (offline)\n", runs,
              soundFont.empty() ? "none installed" : soundFont.c_str());

  bool startMet = true;
  long idleResident = 0;
  for (const char* mode : {"start-headless", "start-qt"}) {
    std::vector<double> fromMain;
    std::vector<double> fromExec;
    std::vector<double> resident;
    for (int i = 0; i < runs; ++i) {
      const ChildRun r = runChild({exe, "--child", mode}, environment);
      double sinceMain = 0;
      double at = 0;
      long kib = 0;
      if (r.status != 0 || std::sscanf(r.out.c_str(), "panel %lf %lf %ld", &sinceMain, &at, &kib) != 3) {
        std::fprintf(stderr, "%s: the child failed (status %d): %s\n", mode, r.status, r.out.c_str());
        return 1;
      }
      fromMain.push_back(sinceMain * 1000);
      fromExec.push_back((at - r.startedAt) * 1000);
      resident.push_back(static_cast<double>(kib) / 1024);
    }
    std::printf("%-15s main() to panel ms: p50 %.1f  max %.1f   exec to panel ms: p50 %.1f  max %.1f   "
                "resident idle MiB: %.1f\n",
                mode + 6, percentile(fromMain, 50), percentile(fromMain, 100), percentile(fromExec, 50),
                percentile(fromExec, 100), percentile(resident, 50));
    startMet = startMet && percentile(fromMain, 50) < 300;
    idleResident = std::max(idleResident, static_cast<long>(percentile(resident, 50) * 1024));
  }

  // The same song for both players, into the capture device. Each play is
  // also measured from outside, through /proc, over the same stretch: from
  // the child's first word about playing to its word that play has ended
  // (for tkplay, its first line and its end).
  const int32_t unit = 4000;
  const vellato::bench::BenchSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4,
      60);
  scratch.write("song.mid", std::string(song.bytes.begin(), song.bytes.end()));
  struct Play {
    double cpu = 0;   // the child's own figures
    double wall = 0;
    long resident = 0;
    OutsideWindow outside;
    bool whole = false;  // every message of the song was captured
  };
  auto captured = [&](const std::string& file) {
    const std::string text = scratch.read(file);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  Play plays[2];
  const char* modes[2] = {"play-qt", "play-headless"};
  for (int m = 0; m < 2; ++m) {
    vellato::testing::ChildSetup setup{.environment = environment};
    setup.onOutput = [&](int pid, const std::string& out) {
      plays[m].outside.look(pid, out.find("playing\n") != std::string::npos, out.find("play ") != std::string::npos);
    };
    const ChildRun run = runChild(
        {exe, "--child", modes[m], scratch.file("song.mid"), scratch.file("program-capture.txt")}, setup);
    const size_t at = run.out.find("play ");
    if (run.status != 0 || at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "play %lf %lf %ld", &plays[m].cpu, &plays[m].wall, &plays[m].resident) != 3) {
      std::fprintf(stderr, "the program's play (%s) failed (status %d): %s\n", modes[m], run.status, run.out.c_str());
      return 1;
    }
    plays[m].whole = captured("program-capture.txt") >= song.expected.size();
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
  std::printf("  program (Qt, offscreen): %.3f %% by its own count over %.1f s, %.3f %% through /proc: %.2fx (target "
              "within 20 %%: %s)%s\n",
              programPercent, plays[0].wall, programOutside, agreement,
              verdict(agreement >= 0.8 && agreement <= 1.2), plays[0].whole ? "" : "; NOT every message was captured");
  std::printf("  program (headless): %.3f %% by its own count, %.3f %% through /proc%s\n",
              100 * plays[1].cpu / plays[1].wall, plays[1].outside.percent(),
              plays[1].whole ? "" : "; NOT every message was captured");
  std::printf("  tkplay: %.3f %% through /proc over %.1f s%s; program - tkplay %+.3f points\n", playerPercent,
              player.seconds(), tkplayWhole ? "" : "; NOT every message was captured", programOutside - playerPercent);
  std::printf("resident MiB: idle %.1f, most while playing %.1f\n", static_cast<double>(idleResident) / 1024,
              static_cast<double>(plays[0].resident) / 1024);
  std::printf("targets: panel within 300 ms of main() %s, resident under 80 MiB %s, CPU within 0.5 points of "
              "tkplay %s\n",
              verdict(startMet), verdict(std::max(idleResident, plays[0].resident) < 80 * 1024),
              verdict(programOutside - playerPercent <= 0.5));
  return 0;
}
