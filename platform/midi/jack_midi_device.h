// "JACK MIDI": one MIDI output port of our own JACK client (the program's
// name, port "midi_out"), listed only while a JACK server (or PipeWire's
// JACK) runs. A platform module of its own (platform_module.h), loaded when
// the device list is made, so libjack is mapped only then and a machine
// without it still runs the program.
//
// The client stays between a close and the next open (the program reopens at
// every Play), so connections made in a patchbay stay too; its first open
// connects the port to what the profile's JackConnect= (or one run's
// midiJackConnect) names. Sends, on the timer thread, only put the message
// and its due time into a lock-free ring; JACK's process callback places
// each one at its frame (jack_cycle_placement.h). When the server stops, the
// device says it is lost and sends do nothing; the next open starts a new
// client if a server is there.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/jack_cycle_placement.h"
#include "platform/midi/midi_out_device.h"
#include "platform/midi/sounding_notes.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace vellato::midi {

class JackMidiDevice final : public MidiOutDevice {
 public:
  static constexpr const char* kName = "JACK MIDI";
  static constexpr const char* kPortName = "midi_out";

  explicit JackMidiDevice(std::string clientName);
  ~JackMidiDevice() override;

  std::string name() const override { return kName; }
  UINT technology() const override { return MOD_MIDIPORT; }
  // MIDIERR_NODEVICE when no server answers.
  UINT open() override;
  void close() override;
  void reset() override;
  // MIDIERR_NODEVICE once the server has gone.
  UINT send(const ShortMessage& message) override;
  bool lost() const override { return lost_.load(std::memory_order_acquire); }
  DWORD dropped() const override { return dropped_.load(std::memory_order_relaxed); }

 private:
  friend struct JackCallbacks;
  void process(uint32_t frames);                        // on JACK's process thread
  UINT startClient();                                   // with mutex_ held
  void connectPort();                                   // with mutex_ held
  void push(const unsigned char* bytes, uint8_t size);  // with sendMutex_ held
  void releaseSounding();                               // with sendMutex_ held
  // Waits, a bounded while, until the process callback has taken every message.
  void waitUntilSent();

  std::mutex mutex_;  // the client's life: open and close
  std::string clientName_;
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  bool connected_ = false;  // the first open of a client connects it
  std::atomic<bool> open_{false};
  std::atomic<bool> lost_{false};
  std::atomic<DWORD> dropped_{0};
  std::atomic<uint64_t> cycles_{0};  // run by the current client
  // Set before the client is activated; read by the process callback.
  JackPlacement placement_ = JackPlacement::AtDueFrame;

  // The ring's one producer at a time: the timer thread or the program's
  // thread, each holding it only to put messages in.
  std::mutex sendMutex_;
  SoundingNotes sounding_;  // guarded by sendMutex_
  TimedMessageRing ring_;   // consumed by the process callback only
};

// The module's entry point: adds the device to `devices` while a server runs.
using ListJackMidi = void (*)(std::vector<std::unique_ptr<MidiOutDevice>>* devices);
inline constexpr const char* kListJackMidiSymbol = "vellatoListJackMidi";
inline constexpr const char* kJackModuleName = "libvellato-jack.so";

}  // namespace vellato::midi
