// The executable's entry: the command line, a display and a single copy are
// checked first (a later copy hands its files to the one that runs), then the
// Qt front-end starts and the program runs.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/resources/resources.h"
#include "app/shell/command_line.h"
#include "app/shell/desktop_session.h"
#include "app/shell/end_signals.h"
#include "app/shell/win_main.h"
#include "library/tonekit.h"
#include "platform/midi/midiout.h"
#include "platform/process/end_signals.h"
#include "platform/qt/qt_session.h"
#include "platform/timer/wake_event.h"
#include "platform/ui/module.h"

namespace {

bool loopEnded = false;

// Qt ends the process itself when its display goes away (the X server of a
// session that ends): the program's loop never ends, but no note may be left
// sounding and the device is reset.
void ReleaseNotesAtAnAbruptExit() {
  if (loopEnded) return;
  _TermPlay();
  _CloseMidi();
}

// What the program says when the display it was given does not answer.
std::string UnreachableDisplayLine() {
  std::string named;
  for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
  }
  return "vellato: the display cannot be reached to show the control panel on (" + named + ")";
}

}  // namespace

int main(int argc, char** argv) {
  char folder[PATH_MAX];
  const CommandLine line = ReadCommandLine(argc, argv, getcwd(folder, sizeof folder) != nullptr ? folder : "");
  if (!line.error.empty()) {
    std::fprintf(stderr, "vellato: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!vellato::platform::qt::QtSession::displayAvailable()) {
    std::fprintf(stderr,
                 "vellato: no display to show the control panel on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    return 1;
  }
  const HINSTANCE instance = GetProgramInstance();
  const HINSTANCE previous = GetPreviousInstance("vellato");
  if (previous != 0) {
    if (HandToRunningCopy(line) == 0) return 0;
    return WinMain(instance, previous, nullptr, SW_SHOWNORMAL);  // ends at once, creating nothing
  }
  // Qt reads no option from the command line: every argument was the program's.
  // It starts before any thread does, so an unreachable display ends the
  // program at once.
  int qtArgc = 1;
  const std::string unreachable = UnreachableDisplayLine();
  vellato::platform::qt::QtSession session(qtArgc, argv, unreachable.c_str());
  JoinDesktop(line);
  WatchEndSignals();
  // The timer's engine and the table of open MIDI outputs are made before
  // the exit hook is registered, so that they are destroyed only after the
  // hook has released the notes through them.
  static_cast<void>(vellato::timer::timerNowMicroseconds());
  static_cast<void>(midiOutShortMsg(0, 0));
  std::atexit(ReleaseNotesAtAnAbruptExit);
  RegisterResources(instance);
  const int16_t code = WinMain(instance, previous, nullptr, SW_SHOWNORMAL);
  loopEnded = true;
  vellato::platform::endSignalsFinishing();
  LeaveDesktop();
  // Ended by a signal: with its status, as its default action would have.
  if (const int signal = vellato::platform::endSignal(); signal != 0) vellato::platform::endBySignal(signal);
  return code;
}
