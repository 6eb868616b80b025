/*
 * Turns a MIDI output error code into a line of the form "error NNNN: meaning", with "unknown
 * error" for any code not listed.
 */
#include "platform/midi/midi_error_text.h"

#include <cstdio>

#include "platform/midi/midiout.h"

namespace vellato::platform {

std::string midiOutErrorText(UINT code) {
  const char* meaning = "unknown error";
  switch (code) {
    case MMSYSERR_ERROR:
      meaning = "the device failed to start";
      break;
    case MMSYSERR_BADDEVICEID:
      meaning = "no such device";
      break;
    case MMSYSERR_ALLOCATED:
      meaning = "the device is in use";
      break;
    case MMSYSERR_NODRIVER:
      meaning = "no driver";
      break;
    case MMSYSERR_NOMEM:
      meaning = "out of memory";
      break;
    case MIDIERR_NODEVICE:
      meaning = "no output device can be opened";
      break;
    case MIDIERR_INVALIDSETUP:
      meaning = "no usable SoundFont";
      break;
    default:
      break;
  }
  char text[96];
  // The code is cut to its low 16 bits and printed as four hex digits, so 0x1A gives "error 001A";
  // the buffer holds the longest meaning.
  std::snprintf(text, sizeof text, "error %04X: %s", static_cast<unsigned>(static_cast<uint16_t>(code)), meaning);
  return text;
}

}  // namespace vellato::platform
