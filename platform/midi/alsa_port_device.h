// A writable ALSA sequencer port, reached through RtMidi. Each open makes a
// sequencer client of its own and finds the port again by name, since client
// numbers change from one start of the system to the next. The ports are a
// platform module of their own (platform_module.h), loaded when the device
// list is first asked for a port, so a process that only captures or renders
// loads neither the ALSA library nor RtMidi.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/midi_out_device.h"
#include "platform/midi/short_message.h"

class RtMidiOut;

namespace vellato::midi {

// Which notes a port is sounding, per channel, so that a reset can release
// exactly those with note-offs (some instruments ignore "all notes off").
class SoundingNotes {
 public:
  void track(const ShortMessage& message) {
    if (message.kind() != 0x90 && message.kind() != 0x80) return;
    bool on = message.kind() == 0x90 && (message.data2 & 0x7F) != 0;
    notes_.set(index(message.channel(), message.data1), on);
  }
  bool sounding(uint8_t channel, uint8_t key) const { return notes_.test(index(channel, key)); }
  void clear() { notes_.reset(); }

 private:
  static std::size_t index(uint8_t channel, uint8_t key) {
    return std::size_t{channel} * 128u + (key & 0x7Fu);
  }
  std::bitset<16 * 128> notes_;
};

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

// The ALSA library reports its errors on stderr unless told otherwise; the
// platform reports failures through its return codes only. Routes them to
// nothing (once per module that uses ALSA; idempotent).
void silenceAlsaLibrary();

// Every writable port, in RtMidi's order; none where there is no ALSA sequencer.
std::vector<std::unique_ptr<MidiOutDevice>> enumerateAlsaPorts();

// The module's entry point: enumerateAlsaPorts into `ports`.
using ListAlsaPorts = void (*)(std::vector<std::unique_ptr<MidiOutDevice>>* ports);
inline constexpr const char* kListAlsaPortsSymbol = "vellatoListAlsaPorts";
inline constexpr const char* kAlsaModuleName = "libvellato-alsa.so";

}  // namespace vellato::midi
