// The program among the desktop's other programs: one copy runs per user and
// takes the files of copies started later, and the desktop's player controls
// reach it. Both reach the program's thread as messages to the running
// window, which exists for the program's whole life.
#include <time.h>

#include <cstdio>
#include <utility>

#include "app/app.h"
#include "app/panel/control_panel.h"
#include "app/panel/given_files.h"
#include "app/panel/media_controls.h"
#include "app/shell/command_line.h"
#include "app/shell/desktop_session.h"
#include "platform/desktop/file_hand_over.h"
#include "platform/desktop/media_player_bus.h"
#include "platform/ui/window.h"

namespace {

using vellato::desktop::HandedFiles;
using vellato::desktop::handOverListener;
using vellato::desktop::HandOverResult;
using vellato::desktop::MediaCommand;
using vellato::desktop::mediaPlayerBus;

constexpr const char* kProgramName = "vellato";
// A copy that has only just started may not listen yet.
constexpr int kSeekMilliseconds = 1000;
constexpr int kRetryMilliseconds = 50;
constexpr int kAnswerMilliseconds = 5000;

// The command line's files, until the panel is up.
HandedFiles givenAtStart;

// Registered when the program joins the desktop; 0 until then.
UINT filesHandedOverMessage = 0;
UINT mediaCommandMessage = 0;
// Set while the panel takes what comes from outside.
bool ready = false;

void OpenHandedFiles(const HandedFiles& files) {
  if (!files.paths.empty() || files.play) OpenGivenFiles(files.paths, files.play);
}

// A modal dialog of the panel's own (Configure, a chooser, a message box)
// keeps it disabled: what comes from outside waits until it is free again.
bool PanelBusy() { return app.hPanel != 0 && IsWindowEnabled(app.hPanel) == FALSE; }

// Each command taken is done, and its caller told whether it was. While the
// panel is busy only Raise is done (it shows the dialog that keeps it busy).
void DoMediaCommands() {
  vellato::desktop::MediaPlayerBus& bus = mediaPlayerBus();
  if (PanelBusy()) {
    if (bus.takeOne(MediaCommand::Raise)) bus.answer(MediaCommand::Raise, MediaControlCommand(MediaCommand::Raise, {}));
    return;
  }
  for (const MediaCommand command : bus.take())
    bus.answer(command, MediaControlCommand(command, bus.arguments(command)));
}

}  // namespace

int16_t HandToRunningCopy(const CommandLine& line) {
  const HandedFiles files{line.files, line.play};
  HandOverResult result = HandOverResult::NoListener;
  for (int waited = 0;; waited += kRetryMilliseconds) {
    result = vellato::desktop::handOver(kProgramName, files, kAnswerMilliseconds);
    if (result != HandOverResult::NoListener || waited >= kSeekMilliseconds) break;
    const timespec pause{0, kRetryMilliseconds * 1000000L};
    nanosleep(&pause, nullptr);
  }
  const bool asked = !files.paths.empty() || files.play;
  if (result == HandOverResult::Delivered && asked) return 0;
  if (asked) {
    std::fprintf(stderr, "vellato: Vellato is already running and could not be handed the files\n");
  } else {
    std::fprintf(stderr, "vellato: Vellato is already running\n");
  }
  return 1;
}

void JoinDesktop(const CommandLine& line) {
  filesHandedOverMessage = RegisterWindowMessage("vellato_FilesHandedOver");
  mediaCommandMessage = RegisterWindowMessage("vellato_MediaCommand");
  handOverListener().start(kProgramName);
  mediaPlayerBus().start(kProgramName, "Vellato", kProgramName);
  givenAtStart = HandedFiles{line.files, line.play};
}

void DesktopReady() {
  ready = true;
  WhenPanelFree(DesktopPanelFree);
  OpenHandedFiles(std::exchange(givenAtStart, HandedFiles{}));
  DesktopPanelFree();
  PublishPlayerState();
}

void DesktopPanelFree() {
  if (!ready) return;
  handOverListener().announceTo(app.hRunningWnd, filesHandedOverMessage);
  mediaPlayerBus().commandTo(app.hRunningWnd, mediaCommandMessage);
}

void DesktopGone() {
  ready = false;
  handOverListener().announceTo(0, 0);
  mediaPlayerBus().commandTo(0, 0);
}

void LeaveDesktop() {
  givenAtStart = HandedFiles{};  // when no panel came up to take them
  handOverListener().stop();
  mediaPlayerBus().stop();
}

BOOL DesktopMessage(UINT msg) {
  if (msg == 0) return FALSE;
  if (msg == filesHandedOverMessage) {
    // Left with the listener while the panel is busy; announced again when it is free.
    if (!PanelBusy()) {
      for (const HandedFiles& files : handOverListener().take()) OpenHandedFiles(files);
    }
    BringPanelToFront();
    return TRUE;
  }
  if (msg == mediaCommandMessage) {
    DoMediaCommands();
    return TRUE;
  }
  return FALSE;
}
