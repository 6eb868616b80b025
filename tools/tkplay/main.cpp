// tkplay: plays Standard MIDI Files from the command line through the tonekit
// library's C API, the way the program drives it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/midi/midiout.h"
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

void listDevices(const std::vector<std::string>& names) {
  std::printf("%3d  %s\n", tkplay::kMidiMapper, "MIDI mapper (the default)");
  for (size_t i = 0; i < names.size(); ++i) std::printf("%3zu  %s\n", i, names[i].c_str());
}

}  // namespace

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
    return tkplay::kExitOk;
  }
  // The capture device joins the device list (as the mapper) when the list is
  // first made, so the variable must be set before any device is asked for.
  if (!options.captureFile.empty() && setenv("VELLATO_MIDI_CAPTURE", options.captureFile.c_str(), 1) != 0) {
    std::fprintf(stderr, "tkplay: cannot use the capture file %s\n", options.captureFile.c_str());
    return tkplay::kExitUsage;
  }
  tkplay::Console console;
  // The library's failure boxes are printed, not waited on.
  tkplay::ConsoleFrontEnd frontEnd(console);
  vellato::platform::setFrontEnd(&frontEnd);
  struct Uninstall {
    ~Uninstall() { vellato::platform::setFrontEnd(nullptr); }
  } uninstall;
  tkplay::Interrupts::install();

  const std::vector<std::string> names = deviceNames();
  if (options.list) {
    listDevices(names);
    return tkplay::kExitOk;
  }
  const tkplay::DeviceChoice choice = tkplay::chooseDevice(names, options.device);
  if (!choice.ok) {
    std::fprintf(stderr, "tkplay: %s\n", choice.error.c_str());
    return tkplay::kExitUsage;
  }
  tkplay::Player player(options, choice.device, console);
  return player.run();
}
