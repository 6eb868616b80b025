#include "platform/midi/capture_device.h"

#include <cinttypes>

#include "platform/timer/timer_engine.h"

namespace vellato::midi {
namespace {

// Room for long songs before a send on the timer thread has to allocate.
constexpr std::size_t kReservedMessages = 1u << 16;

}  // namespace

CaptureDevice::CaptureDevice(const std::string& filePath) { restart(filePath); }

CaptureDevice::~CaptureDevice() {
  std::lock_guard<std::mutex> lock(mutex_);
  closeFile();
}

void CaptureDevice::restart(const std::string& filePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  closeFile();
  messages_.clear();
  messages_.reserve(kReservedMessages);
  written_ = 0;
  resets_ = 0;
  if (!filePath.empty()) file_ = std::fopen(filePath.c_str(), "w");
}

std::vector<CapturedMessage> CaptureDevice::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

unsigned CaptureDevice::resetCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resets_;
}

void CaptureDevice::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  writePending();
}

void CaptureDevice::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++resets_;
  writePending();
}

UINT CaptureDevice::send(const ShortMessage& message) {
  uint64_t now = timer::currentTimerEngine().nowMicroseconds();
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    messages_.push_back(CapturedMessage{now, message.status, message.data1, message.data2});
  } catch (...) {
    return MMSYSERR_NOMEM;
  }
  return MMSYSERR_NOERROR;
}

UINT CaptureDevice::getVolume(DWORD* volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  *volume = volume_;
  return MMSYSERR_NOERROR;
}

UINT CaptureDevice::setVolume(DWORD volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume_ = volume;
  return MMSYSERR_NOERROR;
}

void CaptureDevice::writePending() {
  if (file_ == nullptr) return;
  for (; written_ < messages_.size(); ++written_) {
    const CapturedMessage& m = messages_[written_];
    std::fprintf(file_, "%" PRIu64 " %02X %02X %02X\n", m.timeMicroseconds, m.status, m.data1,
                 m.data2);
  }
  std::fflush(file_);
}

void CaptureDevice::closeFile() {
  writePending();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace vellato::midi
