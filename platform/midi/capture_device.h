// The capture device: keeps every message sent to it with its time on the
// timer's clock (virtual in tests), and can also write them to a text file,
// one line per message: time in microseconds, then the three bytes in hex.
// A send only appends to a fixed ring (the timer thread allocates nothing and
// touches no file). The device's writer thread moves the ring into the record
// and the file every kWriterTurn while messages come, so a crash or a hurried
// exit loses at most those of the last turn; after a turn without any it
// sleeps until the next send wakes it. Only that send wakes another thread,
// and no thread of an idle program wakes at all. A reset, a close and a look
// at the record write out everything sent before them.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/bounded_fifo.h"
#include "platform/midi/midi_out_device.h"
#include "platform/platform_api.h"

namespace vellato::midi {

struct CapturedMessage {
  uint64_t timeMicroseconds = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

class VELLATO_PLATFORM_API CaptureDevice final : public MidiOutDevice {
 public:
  // filePath empty: memory only.
  explicit CaptureDevice(const std::string& filePath);
  ~CaptureDevice() override;
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  // Forgets what was captured and starts a new file (or none).
  void restart(const std::string& filePath);
  // Every message sent since the start, in order.
  std::vector<CapturedMessage> messages();
  unsigned resetCount() const { return resets_.load(); }
  // The system's error number of the first failure to open or write the file
  // (ENOBUFS for messages lost to a full ring); 0 while all is well.
  int fileError() const { return error_.load(); }

  std::string name() const override { return "MIDI Capture"; }
  UINT technology() const override { return MOD_MIDIPORT; }
  DWORD support() const override { return MIDICAPS_VOLUME | MIDICAPS_LRVOLUME; }
  // MMSYSERR_ERROR once the file has failed: a file that cannot be made or
  // written (a missing folder, a folder, a file without write permission, a
  // full disk) is reported when the device is opened, not lost in silence.
  UINT open() override;
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;

 private:
  // Far more than a song sends between two turns of the writer.
  static constexpr std::size_t kRingCapacity = 16384;

  void openFile(const std::string& filePath);  // with drainMutex_ held
  void closeFile();                            // with drainMutex_ held
  void fail(int error);
  // Moves the ring into the record and the file; never on the timer thread.
  // False when the ring was empty.
  bool drain();
  bool push(const CapturedMessage& message);
  bool ringHasMessages();
  void writerLoop();
  void wakeWriter();

  std::mutex ringMutex_;  // held only to append to the ring or to empty it
  base::BoundedFifo<CapturedMessage, kRingCapacity> ring_;
  std::mutex drainMutex_;  // one drain at a time, so the order stays; taken before ringMutex_
  std::vector<CapturedMessage> record_;
  std::FILE* file_ = nullptr;
  std::atomic<int> error_{0};
  std::atomic<unsigned> resets_{0};
  std::atomic<DWORD> volume_{0xFFFFFFFFu};
  std::mutex writerMutex_;
  std::condition_variable writerWake_;
  bool stopping_ = false;  // guarded by writerMutex_
  bool idle_ = false;      // the writer waits for a send; guarded by writerMutex_
  // idle_ as a send sees it without the writer's lock.
  std::atomic<bool> writerIdle_{false};
  std::thread writer_;
};

}  // namespace vellato::midi
