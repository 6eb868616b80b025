/*
 * Carries out each queue operation under the one mutex. Posts go to the back, or a notice may
 * overwrite the newest waiting message with the same window, number and wParam. Takes scan in post
 * order for the first match, and the quit request is a flag and code kept beside the ring.
 */
#include "platform/ui/message_queue.h"

namespace vellato::platform {

namespace {
bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}
}  // namespace

bool MessageQueue::post(const MSG& msg, Room room) {
  std::lock_guard lock(mutex_);
  const bool roomy = messages_.size() < kOrdinaryCapacity;
  if (room == Room::Ordinary && !roomy) return false;
  // A latest notice always replaces a waiting match; a plain notice does so only when ordinary
  // room is used up. For example, with 960 waiting, a Notice overwrites a match if there is one,
  // or else takes one of the last 64 places.
  if (room == Room::LatestNotice || (room == Room::Notice && !roomy)) {
    if (MSG* waiting = messages_.findLast(
            [&](const MSG& m) { return m.hwnd == msg.hwnd && m.message == msg.message && m.wParam == msg.wParam; })) {
      *waiting = msg;
      return true;
    }
  }
  return messages_.pushBack(msg);
}

bool MessageQueue::postFront(const MSG& msg) {
  std::lock_guard lock(mutex_);
  return messages_.pushFront(msg);
}

bool MessageQueue::take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  std::lock_guard lock(mutex_);
  return messages_.findFirst([&](const MSG& m) { return matches(m, hwnd, min, max); }, *out, remove);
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
  // Peeking leaves the request set, so a later removing call still sees it.
  if (remove) quit_ = false;
  return true;
}

void MessageQueue::purge(HWND hwnd) {
  std::lock_guard lock(mutex_);
  messages_.keepOnly([hwnd](const MSG& m) { return m.hwnd != hwnd; });
}

void MessageQueue::clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
  quit_ = false;
  quitCode_ = 0;
}

size_t MessageQueue::size() {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

MessageQueue& messageQueue() {
  static MessageQueue* queue = new MessageQueue;  // never freed: posts may race with exit; not zero-filled
  return *queue;
}

}  // namespace vellato::platform
