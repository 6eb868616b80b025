#include "platform/midi/jack_midi_device.h"

#include <errno.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/midi/jack_port_patterns.h"
#include "platform/midi/jack_server_probe.h"
#include "platform/timer/due_time.h"
#include "platform/timer/timer_engine.h"

namespace vellato::midi {
namespace {

// How long a close waits for the process callback to take the last messages
// (note-offs), and an open for its first cycle: a few periods of any usual server.
constexpr auto kSendWait = std::chrono::milliseconds(250);

// The benchmark's comparison: every message at the start of the cycle after it came.
JackPlacement placementAsAsked() {
  const char* asked = std::getenv("VELLATO_JACK_AT_CYCLE_START");
  return asked != nullptr && asked[0] == '1' ? JackPlacement::AtCycleStart : JackPlacement::AtDueFrame;
}

// JACK's clock (microseconds) minus the timer's. jackd2 reads
// CLOCK_MONOTONIC_RAW and the timer CLOCK_MONOTONIC, which the system slews
// to keep true time: they drift apart by some microseconds a second, so the
// difference is measured at every cycle (two clock reads, safe in real time).
int64_t jackMinusTimerNanoseconds() {
  timer::TimerEngine& engine = timer::currentTimerEngine();
  const uint64_t before = engine.nowMicroseconds();
  const jack_time_t jack = jack_get_time();
  const uint64_t after = engine.nowMicroseconds();
  return (static_cast<int64_t>(jack) - static_cast<int64_t>((before + after) / 2)) * 1000;
}

// The device whose client is running, for the process's end.
std::atomic<JackMidiDevice*> runningDevice{nullptr};

}  // namespace

// What libjack calls, on its threads.
struct JackCallbacks {
  static int process(jack_nframes_t frames, void* device) {
    static_cast<JackMidiDevice*>(device)->process(frames);
    return 0;
  }
  // As a signal handler would run: only a flag.
  static void serverGone(jack_status_t, const char*, void* device) {
    static_cast<JackMidiDevice*>(device)->lost_.store(true, std::memory_order_release);
  }
  // A client that just vanishes with its process costs the server an xrun,
  // which every other client of a session hears: it leaves properly.
  static void closeAtExit() {
    JackMidiDevice* device = runningDevice.exchange(nullptr);
    if (device != nullptr && device->client_ != nullptr && !device->lost()) jack_client_close(device->client_);
  }
};

JackMidiDevice::JackMidiDevice(std::string clientName) : clientName_(std::move(clientName)) {}

// Devices live as long as the process; a client still open then goes with it.
JackMidiDevice::~JackMidiDevice() = default;

UINT JackMidiDevice::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_.load()) return MMSYSERR_ALLOCATED;
  if (client_ != nullptr && lost_.load(std::memory_order_acquire)) {
    jack_client_close(client_);  // its server is gone: nothing waits on it
    client_ = nullptr;
    port_ = nullptr;
  }
  if (client_ == nullptr) {
    if (const UINT started = startClient(); started != MMSYSERR_NOERROR) return started;
  }
  {
    std::lock_guard<std::mutex> sending(sendMutex_);
    sounding_.clear();
  }
  dropped_.store(0, std::memory_order_relaxed);
  open_.store(true);
  return MMSYSERR_NOERROR;
}

void JackMidiDevice::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_.load()) return;
  {
    std::lock_guard<std::mutex> sending(sendMutex_);
    releaseSounding();
  }
  open_.store(false);
  waitUntilSent();
}

void JackMidiDevice::reset() {
  std::lock_guard<std::mutex> sending(sendMutex_);
  if (open_.load()) releaseSounding();
}

UINT JackMidiDevice::send(const ShortMessage& message) {
  if (lost_.load(std::memory_order_acquire)) return MIDIERR_NODEVICE;
  const unsigned char bytes[3] = {message.status, static_cast<unsigned char>(message.data1 & 0x7F),
                                  static_cast<unsigned char>(message.data2 & 0x7F)};
  std::lock_guard<std::mutex> sending(sendMutex_);
  push(bytes, static_cast<uint8_t>(message.length()));
  sounding_.track(message);
  return MMSYSERR_NOERROR;
}

void JackMidiDevice::push(const unsigned char* bytes, uint8_t size) {
  TimedMessage timed{};
  timed.dueNanoseconds = timer::dueTimeNanoseconds();
  std::memcpy(timed.bytes, bytes, size);
  timed.size = size;
  if (!ring_.push(timed)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void JackMidiDevice::releaseSounding() {
  if (lost_.load(std::memory_order_acquire)) {
    sounding_.clear();
    return;
  }
  sounding_.release([this](const unsigned char* bytes) { push(bytes, 3); });
}

void JackMidiDevice::waitUntilSent() {
  const auto deadline = std::chrono::steady_clock::now() + kSendWait;
  while (!ring_.empty() && !lost_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

UINT JackMidiDevice::startClient() {
  silenceJackLibrary();
  jack_status_t status{};
  jack_client_t* client = jack_client_open(clientName_.c_str(), JackNoStartServer, &status);
  if (client == nullptr) return MIDIERR_NODEVICE;
  jack_port_t* port = jack_port_register(client, kPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (port == nullptr) {
    jack_client_close(client);
    return MIDIERR_NODEVICE;
  }
  // Nothing consumes the ring while no client runs: what an earlier one
  // left is stale.
  ring_.clear();
  lost_.store(false, std::memory_order_release);
  cycles_.store(0, std::memory_order_relaxed);
  client_ = client;
  port_ = port;
  placement_ = placementAsAsked();
  jack_set_process_callback(client, &JackCallbacks::process, this);
  jack_on_info_shutdown(client, &JackCallbacks::serverGone, this);
  if (jack_activate(client) != 0) {
    jack_client_close(client);
    client_ = nullptr;
    port_ = nullptr;
    return MIDIERR_NODEVICE;
  }
  connected_ = false;
  connectPort();
  // Messages sent before the first cycle would wait for it and come late:
  // the device is ready once the server runs its callback.
  const auto deadline = std::chrono::steady_clock::now() + kSendWait;
  while (cycles_.load(std::memory_order_acquire) == 0 && !lost() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(&JackCallbacks::closeAtExit); });
  runningDevice.store(this);
  return MMSYSERR_NOERROR;
}

void JackMidiDevice::connectPort() {
  if (connected_) return;
  connected_ = true;
  const std::vector<std::string> patterns = splitPortPatterns(jackConnectList());
  if (patterns.empty()) return;
  std::vector<std::string> inputs;
  if (const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
    for (const char** name = ports; *name != nullptr; ++name) inputs.emplace_back(*name);
    jack_free(ports);
  }
  const char* ours = jack_port_name(port_);
  for (const std::string& target : portsMatching(patterns, inputs)) {
    jack_connect(client_, ours, target.c_str());  // one that fails leaves the others
  }
}

void JackMidiDevice::process(uint32_t frames) {
  cycles_.fetch_add(1, std::memory_order_release);
  void* buffer = jack_port_get_buffer(port_, frames);
  jack_midi_clear_buffer(buffer);
  JackCycle cycle;
  cycle.frames = frames;
  jack_nframes_t startFrame = 0;
  jack_time_t start = 0;
  jack_time_t next = 0;
  float periodMicros = 0;
  JackPlacement placement = placement_;
  if (jack_get_cycle_times(client_, &startFrame, &start, &next, &periodMicros) == 0) {
    cycle.startMicros = start;
    cycle.nextMicros = next;
  } else {
    placement = JackPlacement::AtCycleStart;  // no clock to place by
  }
  placeDueMessages(ring_, cycle, jackMinusTimerNanoseconds(), placement,
                   [buffer](uint32_t frame, const uint8_t* bytes, uint8_t size) {
                     return jack_midi_event_write(buffer, frame, bytes, size) == 0;
                   });
}

}  // namespace vellato::midi

extern "C" __attribute__((visibility("default"))) void vellatoListJackMidi(
    std::vector<std::unique_ptr<vellato::midi::MidiOutDevice>>* devices) {
  try {
    const std::string clientName = vellato::midi::jackClientName();
    if (vellato::midi::jackServerRuns(clientName, 2000)) {
      devices->push_back(std::make_unique<vellato::midi::JackMidiDevice>(clientName));
    }
  } catch (...) {
  }
}
