// A writable ALSA sequencer port, reached through RtMidi. Each open makes a
// sequencer client of its own and finds the port again by name, since client
// numbers change from one start of the system to the next.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/midi_out_device.h"
#include "platform/midi/sounding_notes.h"

class RtMidiOut;

namespace vellato::midi {

class AlsaPortDevice final : public MidiOutDevice {
 public:
  // portName: the port's name without its client and port numbers.
  explicit AlsaPortDevice(std::string portName);
  ~AlsaPortDevice() override;

  std::string name() const override;
  UINT technology() const override { return MOD_MIDIPORT; }
  UINT open() override;
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;

 private:
  void releaseSounding();  // with mutex_ held

  std::mutex mutex_;
  std::string portName_;
  std::unique_ptr<RtMidiOut> out_;
  SoundingNotes sounding_;
};

// Every writable port, in RtMidi's order; none where there is no ALSA sequencer.
std::vector<std::unique_ptr<MidiOutDevice>> enumerateAlsaPorts();

}  // namespace vellato::midi
