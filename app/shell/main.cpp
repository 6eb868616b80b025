// The executable's entry: a display and a single copy are checked first, then
// the Qt front-end starts and the program runs.
#include <cstdio>

#include "app/resources/resources.h"
#include "app/shell/shell.h"
#include "platform/qt/qt_session.h"
#include "platform/ui/module.h"

int main(int argc, char** argv) {
  if (!vellato::platform::qt::QtSession::displayAvailable()) {
    std::fprintf(stderr, "vellato: no display to show the control panel on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    return 1;
  }
  const HINSTANCE instance = GetProgramInstance();
  const HINSTANCE previous = GetPreviousInstance("vellato");
  if (previous != 0) {
    std::fprintf(stderr, "vellato: Vellato is already running\n");
    return WinMain(instance, previous, nullptr, SW_SHOWNORMAL);
  }
  vellato::platform::qt::QtSession session(argc, argv);
  RegisterResources(instance);
  return WinMain(instance, previous, nullptr, SW_SHOWNORMAL);
}
