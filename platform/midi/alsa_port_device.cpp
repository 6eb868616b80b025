/*
 * Presents one ALSA sequencer output port as a MIDI output device, through RtMidi. open quietly
 * checks that a sequencer exists, builds a new client, and scans its ports for the one whose name,
 * without its trailing address, equals portName_. It keeps the client only once that port is open.
 * send, reset and close work on that client under mutex_. Every note that goes out is tracked in
 * sounding_, so that reset and close can send note-offs for exactly those keys, plus sustain-off
 * and all-notes-off on all 16 channels. enumerateAlsaPorts makes one device per named port, and
 * vellatoListAlsaPorts exports it with C linkage.
 */
#include "platform/midi/alsa_port_device.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <cctype>
#include <mutex>

namespace vellato::midi {
namespace {

// Given both to the RtMidiOut constructor and to openPort.
constexpr const char* kClientName = "Vellato";

// Set as the error callback so that RtMidi's reports go here, where they are dropped.
void ignoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// RtMidi prints a failing constructor's error before it throws, and its error
// callback can only be set afterwards: ask ALSA first, quietly.
bool sequencerAvailable() {
  silenceAlsaLibrary();
  snd_seq_t* seq = nullptr;
  // Opened and closed at once, only to learn whether a sequencer answers.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return false;
  snd_seq_close(seq);
  return true;
}

// nullptr where there is no sequencer.
std::unique_ptr<RtMidiOut> makeClient() {
  if (!sequencerAvailable()) return nullptr;
  try {
    auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
    out->setErrorCallback(ignoreRtMidiError, nullptr);
    return out;
  } catch (...) {
    return nullptr;
  }
}

// "Client:Port 20:0" -> "Client:Port": the numbers are not stable.
std::string withoutAddress(const std::string& name) {
  std::size_t space = name.find_last_of(' ');
  if (space == std::string::npos) return name;
  std::string tail = name.substr(space + 1);
  std::size_t colon = tail.find(':');
  // The tail must be digits on both sides of a single colon: "20:0" is removed, while "20:", ":0"
  // and "A" leave the name whole.
  if (colon == std::string::npos || colon == 0 || colon + 1 == tail.size()) return name;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (i != colon && !std::isdigit(static_cast<unsigned char>(tail[i]))) return name;
  }
  // "Synth:Synth Port 1 20:0" becomes "Synth:Synth Port 1".
  return name.substr(0, space);
}

std::string portNameAt(RtMidiOut& out, unsigned index) {
  try {
    return withoutAddress(out.getPortName(index));
  } catch (...) {
    // A name that cannot be read becomes empty, and enumerateAlsaPorts skips empty names.
    return std::string();
  }
}

}  // namespace

AlsaPortDevice::AlsaPortDevice(std::string portName) : portName_(std::move(portName)) {}

AlsaPortDevice::~AlsaPortDevice() = default;

std::string AlsaPortDevice::name() const {
  // "Client:Client Port-0" reads better as its port part when that repeats the client.
  std::size_t colon = portName_.find(':');
  if (colon != std::string::npos) {
    std::string client = portName_.substr(0, colon);
    std::string port = portName_.substr(colon + 1);
    // "Synth:Synth Port-0" gives "Synth Port-0", while "Mixer:Out" is kept whole; either way it is
    // cut to MAXPNAMELEN - 1 characters.
    if (port.compare(0, client.size(), client) == 0) return port.substr(0, MAXPNAMELEN - 1);
  }
  return portName_.substr(0, MAXPNAMELEN - 1);
}

UINT AlsaPortDevice::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second open leaves the current client untouched.
  if (out_) return MMSYSERR_ALLOCATED;
  std::unique_ptr<RtMidiOut> out = makeClient();
  if (!out) return MMSYSERR_NODRIVER;
  try {
    unsigned count = out->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      if (portNameAt(*out, i) != portName_) continue;
      out->openPort(i, kClientName);
      // Returning here destroys the local client, so out_ stays empty and a later open can try
      // again.
      if (!out->isPortOpen()) return MIDIERR_NODEVICE;
      out_ = std::move(out);
      // A new connection starts with no notes tracked as sounding.
      sounding_.clear();
      return MMSYSERR_NOERROR;
    }
  } catch (...) {
    return MIDIERR_NODEVICE;
  }
  return MIDIERR_NODEVICE;  // the port has gone away since it was listed
}

void AlsaPortDevice::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!out_) return;
  // Runs before closePort, because the note-offs need the port still open.
  releaseSounding();
  try {
    out_->closePort();
  } catch (...) {
  }
  // Dropping the client means the next open builds and searches a fresh one.
  out_.reset();
}

void AlsaPortDevice::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A reset keeps the port open and only silences it.
  if (out_) releaseSounding();
}

UINT AlsaPortDevice::send(const ShortMessage& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!out_) return MMSYSERR_INVALHANDLE;
  // A data byte with its top bit set would read as a status on the wire.
  const unsigned char bytes[3] = {message.status, static_cast<unsigned char>(message.data1 & 0x7F),
                                  static_cast<unsigned char>(message.data2 & 0x7F)};
  try {
    // message.length() picks how many of the three bytes go out.
    out_->sendMessage(bytes, message.length());
  } catch (...) {
    return MIDIERR_NODEVICE;
  }
  // Tracked only after a successful send, so a note-on that failed is never released later.
  sounding_.track(message);
  return MMSYSERR_NOERROR;
}

void AlsaPortDevice::releaseSounding() {
  try {
    for (uint8_t channel = 0; channel < 16; ++channel) {
      for (uint8_t key = 0; key < 128; ++key) {
        if (!sounding_.sounding(channel, key)) continue;
        const unsigned char off[3] = {static_cast<unsigned char>(0x80 | channel), key, 0};
        out_->sendMessage(off, 3);
      }
      // Sent on every channel, whether or not any note of it was sounding.
      const unsigned char sustainOff[3] = {static_cast<unsigned char>(0xB0 | channel), 64, 0};
      const unsigned char allNotesOff[3] = {static_cast<unsigned char>(0xB0 | channel), 123, 0};
      out_->sendMessage(sustainOff, 3);
      out_->sendMessage(allNotesOff, 3);
    }
  } catch (...) {
  }
  // Cleared even when a send threw partway through the release.
  sounding_.clear();
}

std::vector<std::unique_ptr<MidiOutDevice>> enumerateAlsaPorts() {
  std::vector<std::unique_ptr<MidiOutDevice>> ports;
  // A throwaway client, used only to list the ports and destroyed on return.
  std::unique_ptr<RtMidiOut> out = makeClient();
  if (!out) return ports;
  try {
    unsigned count = out->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      std::string name = portNameAt(*out, i);
      if (!name.empty()) ports.push_back(std::make_unique<AlsaPortDevice>(name));
    }
  } catch (...) {
  }
  // An exception partway through keeps the ports found before it.
  return ports;
}

}  // namespace vellato::midi

// Default visibility and C linkage let the loaded module be found by the plain name
// kListAlsaPortsSymbol.
extern "C" __attribute__((visibility("default"))) void vellatoListAlsaPorts(
    std::vector<std::unique_ptr<vellato::midi::MidiOutDevice>>* ports) {
  try {
    *ports = vellato::midi::enumerateAlsaPorts();
  } catch (...) {
    // An exception leaves the caller an empty list.
    ports->clear();
  }
}
