// The process's one message queue: a fixed-capacity ring behind a mutex.
// Posting never allocates; a full queue refuses the post.
#pragma once
#include <array>
#include <cstddef>
#include <mutex>

#include "platform/types.h"

namespace vellato::platform {

class MessageQueue {
 public:
  static constexpr size_t kCapacity = 1024;

  // Any thread. False when the queue is full.
  bool post(const MSG& msg);
  // Program's thread: a message that must be taken next (TranslateMessage).
  bool postFront(const MSG& msg);
  // The first message for hwnd (0: any) whose number lies in [min, max]
  // ((0, 0): any number); removes it when remove is set.
  bool take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove);
  void postQuit(int16_t exitCode);
  // The quit request, when one is pending; clears it when remove is set.
  bool takeQuit(int16_t* exitCode, bool remove);
  void purge(HWND hwnd);  // drops every message for a destroyed window
  void clear();
  size_t size();

 private:
  std::mutex mutex_;
  // Invariant: count_ <= kCapacity; the messages in post order are
  // ring_[(head_ + i) % kCapacity] for i in [0, count_).
  std::array<MSG, kCapacity> ring_{};
  size_t head_ = 0;
  size_t count_ = 0;
  bool quit_ = false;
  int16_t quitCode_ = 0;
};

MessageQueue& messageQueue();

}  // namespace vellato::platform
