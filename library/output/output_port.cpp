/*
 * Owns the one MIDI output port, a file-local record that the exports here touch only under the
 * library lock. _OpenMidi opens a device by number and remembers it; _CloseMidi closes the handle
 * but keeps that memory, so putMidiMessage, finding the port closed, reopens the last good device
 * before sending. Volume calls address the number last passed to _OpenMidi.
 */
#include "library/output/output_port.h"

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/midi/midiout.h"

namespace tonekit {
namespace {

struct OutputPort {
  // The open device; 0 while the port is closed.
  HMIDIOUT portHandle = 0;
  // The number last passed to _OpenMidi; -1 is the MIDI mapper.
  int16_t deviceId = -1;
  // The device last opened successfully. Whether there is one is a flag of its
  // own, so device 0 is reopened like any other; a failed open forgets it.
  int16_t reopenDevice = 0;
  bool canReopen = false;
  // Filled by _GetMidiOutDevCaps; its name is copied out only when the query succeeds.
  MIDIOUTCAPS deviceCaps{};
};

OutputPort port;

// Passes the number through; -1 becomes the largest UINT, the platform's MIDI mapper.
UINT platformDevice(int16_t device) { return static_cast<UINT>(device); }

}  // namespace

int16_t putMidiMessage(int16_t status, int16_t data1, int16_t data2) {
  const DWORD message = packShortMessage(status, data1, data2);
  if (port.portHandle == 0) {
    // Nothing is remembered, because the port was never opened or its last open failed: the
    // message is dropped and 0 returned.
    if (!port.canReopen) return 0;
    // Reopens through the export; the recursive lock lets a caller that already holds it do so.
    _OpenMidi(port.reopenDevice);
  }
  return static_cast<int16_t>(midiOutShortMsg(port.portHandle, message));
}

}  // namespace tonekit

using tonekit::port;

extern "C" int16_t _OpenMidi(int16_t device) {
  return tonekit::locked(MMSYSERR_NOMEM, [&]() -> int16_t {
    // An open port is kept and 0 answered, even when another device is asked for.
    if (port.portHandle != 0) return 0;
    port.deviceId = device;
    HMIDIOUT handle = 0;
    UINT result = midiOutOpen(&handle, tonekit::platformDevice(device), 0, 0, 0);
    port.portHandle = result == MMSYSERR_NOERROR ? handle : 0;
    port.reopenDevice = device;
    port.canReopen = true;
    if (result != MMSYSERR_NOERROR) {
      _winDebugX("MidiOpenOutput Error", static_cast<uint16_t>(result));
      port.reopenDevice = 0;
      port.canReopen = false;
    }
    return static_cast<int16_t>(result);
  });
}

extern "C" int16_t _CloseMidi(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    if (port.portHandle != 0) {
      midiOutReset(port.portHandle);
      midiOutClose(port.portHandle);
      // Only the handle is cleared, so the next message sent reopens the same device.
      port.portHandle = 0;
    }
    return 0;
  });
}

extern "C" int16_t _PutMidiMessage(int16_t status, int16_t data1, int16_t data2) {
  return tonekit::locked(MMSYSERR_NOMEM, [&]() -> int16_t { return tonekit::putMidiMessage(status, data1, data2); });
}

extern "C" int16_t _GetMidiMessage(void) {
  return vellato::base::guarded(0, [&]() -> int16_t { return 0; });
}

extern "C" int16_t _GetNumberMidiOut(void) {
  return tonekit::locked(0, [&]() -> int16_t { return static_cast<int16_t>(midiOutGetNumDevs()); });
}

extern "C" int16_t _GetMidiOutDevCaps(int16_t device, char* name) {
  return tonekit::locked(MMSYSERR_NOMEM, [&]() -> int16_t {
    UINT result = midiOutGetDevCaps(tonekit::platformDevice(device), &port.deviceCaps, sizeof port.deviceCaps);
    if (name != nullptr) {
      vellato::base::copyText(name, MAXPNAMELEN, result == MMSYSERR_NOERROR ? port.deviceCaps.szPname : "");
    }
    return static_cast<int16_t>(result);
  });
}

extern "C" uint32_t _GetMidiVolume(void) {
  return tonekit::locked(0, [&]() -> uint32_t {
    DWORD volume = 0;
    if (midiOutGetVolume(tonekit::platformDevice(port.deviceId), &volume) != MMSYSERR_NOERROR) return 0;
    return volume;
  });
}

extern "C" int16_t _SetMidiVolume(uint32_t volume) {
  return tonekit::locked(MMSYSERR_NOMEM, [&]() -> int16_t {
    // Before any open, deviceId is -1, so the mapper's volume is set.
    return static_cast<int16_t>(midiOutSetVolume(tonekit::platformDevice(port.deviceId), volume));
  });
}
