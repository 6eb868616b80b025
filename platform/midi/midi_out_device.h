// One MIDI output device behind the midiOut functions. Devices live as long
// as the process, so a pointer taken under the device list's lock stays valid;
// each device guards its own backend, because sends come from the timer
// thread while the program's thread opens, resets and closes.
#pragma once
#include <string>

#include "platform/midi/midiout.h"
#include "platform/midi/short_message.h"

namespace vellato::midi {

class MidiOutDevice {
 public:
  virtual ~MidiOutDevice() = default;
  // The product name, at most MAXPNAMELEN - 1 characters.
  virtual std::string name() const = 0;
  virtual UINT technology() const = 0;
  virtual DWORD support() const { return 0; }
  virtual UINT voices() const { return 0; }
  // MMSYSERR_NOERROR, or the reason the device cannot play.
  virtual UINT open() = 0;
  virtual void close() = 0;
  // Silences every sounding note.
  virtual void reset() = 0;
  // message is a valid short message (length() > 0). A device that places
  // messages in time itself finds the exact time this one is due in
  // timer::dueTimeNanoseconds() (platform/timer/due_time.h).
  virtual UINT send(const ShortMessage& message) = 0;
  virtual UINT getVolume(DWORD* volume) {
    (void)volume;
    return MMSYSERR_NOTSUPPORTED;
  }
  virtual UINT setVolume(DWORD volume) {
    (void)volume;
    return MMSYSERR_NOTSUPPORTED;
  }
};

}  // namespace vellato::midi
