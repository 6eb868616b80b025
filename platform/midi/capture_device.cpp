#include "platform/midi/capture_device.h"

#include <pthread.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>

#include "platform/timer/timer_engine.h"

namespace vellato::midi {
namespace {

constexpr std::size_t kBatch = 256;
// How often the writer moves what was sent while messages come.
constexpr auto kWriterTurn = std::chrono::milliseconds(100);

}  // namespace

CaptureDevice::CaptureDevice(const std::string& filePath) : writer_([this] { writerLoop(); }) { restart(filePath); }

CaptureDevice::~CaptureDevice() {
  {
    std::lock_guard lock(writerMutex_);
    stopping_ = true;
  }
  writerWake_.notify_one();
  writer_.join();
  drain();
  std::lock_guard lock(drainMutex_);
  closeFile();
}

void CaptureDevice::restart(const std::string& filePath) {
  std::lock_guard drainLock(drainMutex_);
  {
    std::lock_guard ringLock(ringMutex_);
    ring_.clear();
  }
  record_.clear();
  closeFile();
  error_.store(0);
  resets_.store(0);
  openFile(filePath);
}

void CaptureDevice::openFile(const std::string& filePath) {
  if (filePath.empty()) return;
  // A file its owner made read-only is not written over, whoever runs us.
  struct stat info {};
  if (stat(filePath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) {
    fail(EACCES);
    return;
  }
  file_ = std::fopen(filePath.c_str(), "w");
  if (file_ == nullptr) fail(errno != 0 ? errno : EIO);
}

void CaptureDevice::closeFile() {
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0) fail(errno);
  file_ = nullptr;
}

void CaptureDevice::fail(int error) {
  int none = 0;
  error_.compare_exchange_strong(none, error);
}

std::vector<CapturedMessage> CaptureDevice::messages() {
  drain();
  std::lock_guard lock(drainMutex_);
  return record_;
}

UINT CaptureDevice::open() { return error_.load() != 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR; }

void CaptureDevice::close() { drain(); }

void CaptureDevice::reset() {
  resets_.fetch_add(1);
  drain();
}

UINT CaptureDevice::send(const ShortMessage& message) {
  const CapturedMessage m{timer::currentTimerEngine().nowMicroseconds(), message.status, message.data1, message.data2};
  bool pushed = push(m);
  // Full: in virtual time the sender is never the timer thread, so it may
  // make room itself; the timer thread never waits for the writer.
  if (!pushed && timer::isVirtualTime()) {
    drain();
    pushed = push(m);
  }
  if (!pushed) {
    fail(ENOBUFS);
    return MMSYSERR_NOMEM;
  }
  if (writerIdle_.load()) wakeWriter();
  return MMSYSERR_NOERROR;
}

UINT CaptureDevice::getVolume(DWORD* volume) {
  *volume = volume_.load();
  return MMSYSERR_NOERROR;
}

UINT CaptureDevice::setVolume(DWORD volume) {
  volume_.store(volume);
  return MMSYSERR_NOERROR;
}

bool CaptureDevice::drain() {
  std::lock_guard drainLock(drainMutex_);
  CapturedMessage batch[kBatch];
  bool moved = false;
  for (;;) {
    std::size_t taken = 0;
    {
      std::lock_guard ringLock(ringMutex_);
      while (taken < kBatch && ring_.popFront(batch[taken])) ++taken;
    }
    if (taken == 0) break;
    moved = true;
    record_.insert(record_.end(), batch, batch + taken);
    if (file_ == nullptr) continue;
    bool written = true;
    for (std::size_t i = 0; i < taken && written; ++i) {
      const CapturedMessage& m = batch[i];
      written = std::fprintf(file_, "%" PRIu64 " %02X %02X %02X\n", m.timeMicroseconds, m.status, m.data1, m.data2) > 0;
    }
    if (!written || std::fflush(file_) != 0) {
      fail(errno != 0 ? errno : EIO);
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  return moved;
}

bool CaptureDevice::push(const CapturedMessage& message) {
  std::lock_guard lock(ringMutex_);
  return ring_.pushBack(message);
}

bool CaptureDevice::ringHasMessages() {
  std::lock_guard lock(ringMutex_);
  return !ring_.empty();
}

// Once per quiet spell: the writer's lock is held only for a moment, never
// while it writes, so the timer thread does not wait here.
void CaptureDevice::wakeWriter() {
  {
    std::lock_guard lock(writerMutex_);
    idle_ = false;
    writerIdle_.store(false);
  }
  writerWake_.notify_one();
}

void CaptureDevice::writerLoop() {
  pthread_setname_np(pthread_self(), "capture-writer");
  std::unique_lock lock(writerMutex_);
  while (!stopping_) {
    lock.unlock();
    const bool moved = drain();
    lock.lock();
    if (moved) {
      writerWake_.wait_for(lock, kWriterTurn, [this] { return stopping_; });
      continue;
    }
    // A whole turn without a message: sleep until a send. A send that came
    // before it could see the writer idle is found in the ring instead.
    idle_ = true;
    writerIdle_.store(true);
    if (ringHasMessages()) {
      idle_ = false;
      writerIdle_.store(false);
      continue;
    }
    writerWake_.wait(lock, [this] { return !idle_ || stopping_; });
  }
}

}  // namespace vellato::midi
