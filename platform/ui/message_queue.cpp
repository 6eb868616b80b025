#include "platform/ui/message_queue.h"

namespace vellato::platform {

namespace {
bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}
}  // namespace

bool MessageQueue::post(const MSG& msg) {
  std::lock_guard lock(mutex_);
  if (count_ == kCapacity) return false;
  ring_[(head_ + count_) % kCapacity] = msg;
  ++count_;
  return true;
}

bool MessageQueue::postFront(const MSG& msg) {
  std::lock_guard lock(mutex_);
  if (count_ == kCapacity) return false;
  head_ = (head_ + kCapacity - 1) % kCapacity;
  ring_[head_] = msg;
  ++count_;
  return true;
}

bool MessageQueue::take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < count_; ++i) {
    const size_t at = (head_ + i) % kCapacity;
    if (!matches(ring_[at], hwnd, min, max)) continue;
    *out = ring_[at];
    if (remove) {
      // Close the gap by moving the later messages one place forward.
      for (size_t j = i; j + 1 < count_; ++j) {
        ring_[(head_ + j) % kCapacity] = ring_[(head_ + j + 1) % kCapacity];
      }
      --count_;
    }
    return true;
  }
  return false;
}

void MessageQueue::postQuit(int16_t exitCode) {
  std::lock_guard lock(mutex_);
  quit_ = true;
  quitCode_ = exitCode;
}

bool MessageQueue::takeQuit(int16_t* exitCode, bool remove) {
  std::lock_guard lock(mutex_);
  if (!quit_) return false;
  *exitCode = quitCode_;
  if (remove) quit_ = false;
  return true;
}

void MessageQueue::purge(HWND hwnd) {
  std::lock_guard lock(mutex_);
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    const MSG m = ring_[(head_ + i) % kCapacity];
    if (m.hwnd != hwnd) ring_[(head_ + kept++) % kCapacity] = m;
  }
  count_ = kept;
}

void MessageQueue::clear() {
  std::lock_guard lock(mutex_);
  count_ = 0;
  quit_ = false;
  quitCode_ = 0;
}

size_t MessageQueue::size() {
  std::lock_guard lock(mutex_);
  return count_;
}

MessageQueue& messageQueue() {
  static MessageQueue* queue = new MessageQueue();  // never freed: posts may race with exit
  return *queue;
}

}  // namespace vellato::platform
