// The program as a user starts it, measured in child processes:
// - start: from main() to the panel shown and idle, with the headless and
//   the Qt (offscreen) front-end, the built-in synthesizer loading the Debian
//   SoundFont (offline: no sound card needed); also the time from exec;
// - resident memory: idle with the panel shown, and the most while a song
//   of about three minutes plays into the capture device;
// - CPU while that song plays, against tkplay playing the same song into
//   the capture device.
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

// Loads the song as the play list's entry would be and plays it; reports the
// CPU and the most memory while it plays. The memory is sampled once a
// second, and the end is seen within a second (Qt) or at the loop's next
// idle (headless), so the measuring costs the program next to nothing.
struct PlayRecord {
  double cpuStart = 0;
  double wallStart = 0;
  double nextSample = 0;
  long mostResident = 0;
  bool done = false;
} played;

// True once the song has ended (and the figures are out).
bool sampleOrFinish() {
  if (played.done) return true;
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
  static QTimer watch;
  return runProgram(argc, argv, qt, [qt, songPath] {
    const HFILE file = _lopen(songPath, OF_READ);
    app.loadedChunks = _ReadMid(file);
    _lclose(file);
    for (int16_t chunk = 0; chunk < app.loadedChunks; ++chunk) _OpenChunk(chunk);
    _CopyChunkTable(app.chunkTableCopy);
    app.playListCount = 1;
    ResetSongDisplay();
    UpdateTransportButtons();
    played.cpuStart = cpuSeconds();
    played.wallStart = monotonicSeconds();
    _Play(0);
    if (qt) {
      QObject::connect(&watch, &QTimer::timeout, [] {
        if (sampleOrFinish()) watch.stop();
      });
      watch.start(1000);
    } else {
      vellato::platform::headlessFrontEnd().setIdleHandler([] { sampleOrFinish(); });
    }
  });
}

// ---- The parent.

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

  // The same song for both players, into the capture device.
  const int32_t unit = 4000;
  const vellato::bench::BenchSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4,
      60);
  scratch.write("song.mid", std::string(song.bytes.begin(), song.bytes.end()));
  struct ProgramPlay {
    double cpu = 0;
    double wall = 0;
    long resident = 0;
  };
  ProgramPlay plays[2];
  const char* modes[2] = {"play-qt", "play-headless"};
  for (int m = 0; m < 2; ++m) {
    const ChildRun run = runChild(
        {exe, "--child", modes[m], scratch.file("song.mid"), scratch.file("program-capture.txt")}, environment);
    if (run.status != 0 ||
        std::sscanf(run.out.c_str(), "play %lf %lf %ld", &plays[m].cpu, &plays[m].wall, &plays[m].resident) != 3) {
      std::fprintf(stderr, "the program's play (%s) failed (status %d): %s\n", modes[m], run.status, run.out.c_str());
      return 1;
    }
  }
  const double programCpu = plays[0].cpu;
  const double programWall = plays[0].wall;
  const long playResident = plays[0].resident;
  const ChildRun player =
      runChild({TKPLAY_PATH, "--capture", scratch.file("tkplay-capture.txt"), scratch.file("song.mid")}, environment);
  if (player.status != 0) {
    std::fprintf(stderr, "tkplay failed (status %d)\n", player.status);
    return 1;
  }
  const double programPercent = 100 * programCpu / programWall;
  const double playerPercent = 100 * player.cpuSeconds / player.wallSeconds;
  std::printf("playing %.1f s into the capture device: program %.3f %% of a core (while playing; headless front-end "
              "%.3f %%), tkplay %.3f %% (whole run): %+.3f points\n",
              programWall, programPercent, 100 * plays[1].cpu / plays[1].wall, playerPercent,
              programPercent - playerPercent);
  std::printf("resident MiB: idle %.1f, most while playing %.1f\n", static_cast<double>(idleResident) / 1024,
              static_cast<double>(playResident) / 1024);
  std::printf("targets: panel within 300 ms of main() %s, resident under 80 MiB %s, CPU within 0.5 points of "
              "tkplay %s\n",
              verdict(startMet), verdict(std::max(idleResident, playResident) < 80 * 1024),
              verdict(programPercent - playerPercent <= 0.5));
  return 0;
}
