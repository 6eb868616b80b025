// The MIDI output devices in their stable order: every writable ALSA
// sequencer port, JACK MIDI while a JACK server runs, then the built-in
// synthesizer, then the capture device when one is installed. The ports (and
// JACK MIDI) are listed once, the first time a device number or a port is
// needed (their modules load then); the MIDI mapper needs none
// while it goes to the capture device or the synthesizer. The capture device
// can join later and then stays. The list lives until the process ends, so
// that no timer callback still running at exit can reach a destroyed device.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/capture_device.h"
#include "platform/midi/midi_out_device.h"
#include "platform/midi/synth_device.h"
#include "platform/platform_api.h"

namespace vellato::midi {

// Whether a device's name is the one the profile remembers: the same in any
// case, or the name cut as the device's capabilities cut it (a program
// remembers the name it was shown).
VELLATO_PLATFORM_API bool isRememberedName(const std::string& deviceName, const char* remembered);

class VELLATO_PLATFORM_API MidiDeviceList {
 public:
  static MidiDeviceList& instance();

  UINT count() const;
  // nullptr when id is out of range.
  MidiOutDevice* at(UINT id) const;
  // The devices that the MIDI mapper tries, best first. The first ALSA port,
  // the last resort, is among them only with `withLastResort`; the ports are
  // listed for it, or for a device the profile names that is not one of ours.
  std::vector<MidiOutDevice*> mapperCandidates(bool withLastResort = true) const;

  // Adds the capture device if it is not there yet, restarts it and makes it
  // the mapper; returns its device number.
  UINT installCapture(const std::string& filePath);
  CaptureDevice* capture() const;
  SynthDevice& synth() const { return *synth_; }
  UINT synthId() const;
  // Ends the capture device's turn as the mapper (it stays in the list).
  void releaseMapperFromCapture();

 private:
  MidiDeviceList();
  // Puts the ports in front of the other devices the first time; with mutex_ held.
  void listPorts() const;

  mutable std::mutex mutex_;
  mutable std::vector<std::unique_ptr<MidiOutDevice>> devices_;
  mutable std::size_t portCount_ = 0;
  mutable bool portsListed_ = false;
  SynthDevice* synth_ = nullptr;
  CaptureDevice* capture_ = nullptr;
  bool captureIsMapper_ = false;
};

}  // namespace vellato::midi
