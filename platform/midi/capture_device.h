// The capture device: keeps every message sent to it with its time on the
// timer's clock (virtual in tests), and can also write them to a text file,
// one line per message: time in microseconds, then the three bytes in hex.
// Lines reach the file when the device is reset or closed and when it goes
// away, so the timer thread never does file work.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/midi_out_device.h"

namespace vellato::midi {

struct CapturedMessage {
  uint64_t timeMicroseconds = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

class CaptureDevice final : public MidiOutDevice {
 public:
  // filePath empty: memory only.
  explicit CaptureDevice(const std::string& filePath);
  ~CaptureDevice() override;
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  // Forgets what was captured and starts a new file (or none).
  void restart(const std::string& filePath);
  std::vector<CapturedMessage> messages() const;
  unsigned resetCount() const;

  std::string name() const override { return "MIDI Capture"; }
  UINT technology() const override { return MOD_MIDIPORT; }
  DWORD support() const override { return MIDICAPS_VOLUME | MIDICAPS_LRVOLUME; }
  UINT open() override { return MMSYSERR_NOERROR; }
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;

 private:
  void writePending();  // with mutex_ held
  void closeFile();     // with mutex_ held

  mutable std::mutex mutex_;
  std::vector<CapturedMessage> messages_;
  std::size_t written_ = 0;  // messages_[0, written_) are in the file
  std::FILE* file_ = nullptr;
  unsigned resets_ = 0;
  DWORD volume_ = 0xFFFFFFFFu;
};

}  // namespace vellato::midi
