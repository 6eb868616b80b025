// tkplay: plays Standard MIDI Files from the command line through the tonekit
// library's C API, the way the program drives it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/midi/midiout.h"
#include "platform/render/audio_render.h"
#include "tools/tkplay/console.h"
#include "tools/tkplay/core/device_choice.h"
#include "tools/tkplay/core/options.h"
#include "tools/tkplay/interrupts.h"
#include "tools/tkplay/player.h"

namespace {

std::vector<std::string> deviceNames() {
  std::vector<std::string> names;
  const int16_t count = _GetNumberMidiOut();
  for (int16_t device = 0; device < count; ++device) {
    char name[MAXPNAMELEN] = "";
    _GetMidiOutDevCaps(device, name);
    names.emplace_back(name);
  }
  return names;
}

// At a second Ctrl-C, on the watcher thread: the library's lock keeps this
// apart from the program's own calls. Stopping sends a note-off for each
// counted note; closing the output resets the device (and writes out a
// capture); a render's unfinished file is removed.
void releaseNow() {
  _StopPlay();
  _AllOff();
  _CloseMidi();
  renderEnd(FALSE);
}

void listDevices(const std::vector<std::string>& names) {
  std::printf("%3d  %s\n", tkplay::kMidiMapper, "MIDI mapper (the default)");
  for (size_t i = 0; i < names.size(); ++i) std::printf("%3zu  %s\n", i, names[i].c_str());
}

}  // namespace

// What tkplay printed must have reached its standard output: a write error
// (a full disk, a closed pipe) is reported and makes a clean run fail.
int finish(int status, int writeError) {
  tkplay::Interrupts::finishing();
  if (std::fflush(stdout) != 0 && writeError == 0) writeError = errno != 0 ? errno : EIO;
  if (std::ferror(stdout) != 0 && writeError == 0) writeError = EIO;
  if (writeError == 0) return status;
  std::fprintf(stderr, "tkplay: cannot write to standard output: %s\n", std::strerror(writeError));
  return status == tkplay::kExitOk ? tkplay::kExitFileFailed : status;
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const tkplay::ParseResult parsed = tkplay::parseArguments(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "tkplay: %s\nTry 'tkplay --help'.\n", parsed.error.c_str());
    return tkplay::kExitUsage;
  }
  const tkplay::Options& options = parsed.options;
  if (options.help) {
    std::fputs(tkplay::usageText("tkplay").c_str(), stdout);
    return finish(tkplay::kExitOk, 0);
  }
  // The capture device joins the device list (as the mapper) when the list is
  // first made, so the variable must be set before any device is asked for.
  if (!options.captureFile.empty() && setenv("VELLATO_MIDI_CAPTURE", options.captureFile.c_str(), 1) != 0) {
    std::fprintf(stderr, "tkplay: cannot use the capture file %s\n", options.captureFile.c_str());
    return tkplay::kExitUsage;
  }
  tkplay::Console console;
  // The library's failure boxes are printed, not waited on. Never freed: the
  // signal watcher may still wake it while the process ends.
  static auto* const frontEnd = new tkplay::ConsoleFrontEnd(console);
  vellato::platform::setFrontEnd(frontEnd);
  tkplay::Interrupts::install(releaseNow);

  // The devices are listed only when asked for, or to find the one chosen:
  // playing to the MIDI mapper lists none (and loads no port library).
  const bool namesNeeded = options.list || !options.device.empty();
  const std::vector<std::string> names = namesNeeded ? deviceNames() : std::vector<std::string>();
  if (options.list) {
    listDevices(names);
    return finish(tkplay::kExitOk, console.writeError());
  }
  const tkplay::DeviceChoice choice = tkplay::chooseDevice(names, options.device);
  if (!choice.ok) {
    std::fprintf(stderr, "tkplay: %s\n", choice.error.c_str());
    return tkplay::kExitUsage;
  }
  tkplay::Player player(options, choice.device, console);
  const int status = player.run();
  return finish(status, console.writeError());
}
