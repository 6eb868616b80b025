// A sequence file of N entries opened in the program, as the command line,
// a hand-over or a drop opens it (OpenGivenFiles): every section read, each
// entry added to the play list (8,192 at most; the message that tells how
// many were not added is answered at once), the first one loaded. Measured
// in child processes, with the Qt front-end (offscreen) and the headless one,
// for 1,000 and 10,000 entries, in the same run.
// Targets: 10,000 entries within 1 s, and within 12 times the time of 1,000.
// Usage: program_play_list_bench [runs, default 3]
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/given_files.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/sequence_file.h"
#include "app/resources/resources.h"
#include "app/shell/win_main.h"
#include "platform/headless/headless_frontend.h"
#include "platform/qt/qt_session.h"
#include "platform/testing/test_api.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

using vellato::testing::ChildRun;
using vellato::testing::monotonicSeconds;
using vellato::testing::runChild;

constexpr double kTargetSeconds = 1.0;
constexpr double kTargetRatio = 12.0;

// A long evening's play list: each entry saved, with the channels of a small
// arrangement. The songs are not there: loading the first one fails quickly,
// as it would on another machine.
std::string sequenceText(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) {
    EntrySettings s{};
    s.savedFlag = 1;
    s.savedChunks = 5;
    s.savedTempoPercent = 100;
    s.savedTempo = 120;
    s.savedVolume = 100;
    s.savedSeqMode = 114;
    s.entryCount = 4;
    for (uint8_t c = 0; c < 4; ++c) s.entries[c] = {static_cast<uint8_t>(c + 1), c, c, 0, 100, 0, 0, -1};
    const std::string path = "/home/ana/Music/Evening/" + std::to_string(i) + " - a song of the evening.mid";
    AppendSequenceSection(text, path.c_str(), s);
  }
  return text;
}

// ---- The child: the program, opening the file at its first idle.

const char* openedPath = nullptr;
bool onQt = false;

// Once the panel is up (else again a moment later).
void openWhenThePanelIsUp() {
  if (app.hPanel == 0 || IsWindowVisible(app.hPanel) == FALSE) {
    if (onQt) {
      QTimer::singleShot(10, openWhenThePanelIsUp);
    } else {
      vellato::platform::headlessFrontEnd().addStep(openWhenThePanelIsUp);
    }
    return;
  }
  const double start = monotonicSeconds();
  OpenGivenFiles({openedPath}, false);
  const double seconds = monotonicSeconds() - start;
  std::printf("opened %.6f %d\n", seconds, app.playListCount);
  std::fflush(stdout);
  vellato::platform::input::close(app.hPanel);
}

int childOpen(int argc, char** argv, bool qt, const char* path) {
  std::unique_ptr<vellato::platform::qt::QtSession> session;
  static QTimer answer;
  openedPath = path;
  onQt = qt;
  // The output is the capture device, kept in memory: no synthesizer to load.
  vellato::testapi::installCaptureDevice();
  // The message of the entries past the play list's room, answered as soon as it shows.
  auto answerMessage = [] {
    vellato::platform::MessageBoxRecord box;
    vellato::platform::answerMessageBox(box);
  };
  if (qt) {
    session = std::make_unique<vellato::platform::qt::QtSession>(argc, argv);
    QObject::connect(&answer, &QTimer::timeout, answerMessage);
    answer.start(1);
    QTimer::singleShot(0, openWhenThePanelIsUp);
  } else {
    vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
    vellato::platform::headlessFrontEnd().addStep(openWhenThePanelIsUp);
    vellato::platform::headlessFrontEnd().setIdleHandler(answerMessage);
  }
  RegisterResources(GetProgramInstance());
  return WinMain(GetProgramInstance(), 0, nullptr, SW_SHOWNORMAL);
}

// ---- The parent.

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "headless") == 0) return childOpen(argc, argv, false, argv[3]);
    if (std::strcmp(argv[2], "qt") == 0) return childOpen(argc, argv, true, argv[3]);
    return 2;
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  if (runs < 1) {
    std::fprintf(stderr, "usage: %s [runs >= 1]\n", argv[0]);
    return 2;
  }
  const vellato::testing::ScratchFolder scratch;
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return 1;
  exe[length] = '\0';
  const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                                "VELLATO_PROFILE=" + scratch.file("vellato.ini"),
                                                "XDG_STATE_HOME=" + scratch.path(),
                                                "XDG_RUNTIME_DIR=" + scratch.path(),
                                                "VELLATO_MIDI_CAPTURE",
                                                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + scratch.file("no-bus")};
  const int sizes[] = {1000, 10000};
  for (const int entries : sizes) {
    const std::string text = sequenceText(entries);
    scratch.write(std::to_string(entries) + ".vlq", text);
    std::printf("%d entries: %.1f MiB\n", entries, static_cast<double>(text.size()) / (1 << 20));
  }
  bool met = true;
  for (const char* mode : {"headless", "qt"}) {
    double seconds[2] = {};
    for (int s = 0; s < 2; ++s) {
      std::vector<double> times;
      for (int i = 0; i < runs; ++i) {
        const ChildRun run =
            runChild({exe, "--child", mode, scratch.file(std::to_string(sizes[s]) + ".vlq")}, environment);
        double took = 0;
        int count = 0;
        if (run.status != 0 || std::sscanf(run.out.c_str(), "opened %lf %d", &took, &count) != 2) {
          std::fprintf(stderr, "%s, %d entries: the child failed (status %d): %s\n", mode, sizes[s], run.status,
                       run.out.c_str());
          return 1;
        }
        if (count != std::min(sizes[s], static_cast<int>(kMaxPlayListEntries))) {
          std::fprintf(stderr, "%s, %d entries: %d in the play list\n", mode, sizes[s], count);
          return 1;
        }
        times.push_back(took);
      }
      seconds[s] = median(times);
    }
    const double ratio = seconds[1] / std::max(seconds[0], 1e-6);
    std::printf("%-8s 1,000 entries %7.1f ms   10,000 entries %7.1f ms   ratio %.1f (median of %d)\n", mode,
                seconds[0] * 1000, seconds[1] * 1000, ratio, runs);
    const bool within = seconds[1] <= kTargetSeconds && ratio <= kTargetRatio;
    std::printf("         targets: 10,000 within 1 s %s, within 12x of 1,000 %s\n",
                verdict(seconds[1] <= kTargetSeconds), verdict(ratio <= kTargetRatio));
    met = met && within;
  }
  return met ? 0 : 1;
}
