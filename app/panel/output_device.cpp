// The output device the panel opens: where it cannot be opened, the
// library's box shows the error number, and standard error says in words
// which device and why, as the command-line player does.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/panel/output_device.h"
#include "platform/midi/midi_error_text.h"
#include "platform/midi/midiout.h"

int16_t OpenOutput(int16_t device) {
  const int16_t result = _OpenMidi(device);
  if (result == 0) return 0;
  std::string name = "the MIDI mapper";
  if (device >= 0) {
    char caps[MAXPNAMELEN] = "";
    _GetMidiOutDevCaps(device, caps);
    name = "device " + std::to_string(device) + " (" + caps + ")";
  }
  const std::string why = vellato::platform::midiOutErrorText(static_cast<UINT>(result));
  std::fprintf(stderr, "vellato: cannot open %s for output: %s\n", name.c_str(), why.c_str());
  return result;
}
