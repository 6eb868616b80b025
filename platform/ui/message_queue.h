// The process's one message queue: a fixed-capacity ring behind a mutex.
// Posting never allocates; a full queue refuses the post.
#pragma once
#include <cstddef>
#include <mutex>

#include "platform/base/bounded_fifo.h"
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
  base::BoundedFifo<MSG, kCapacity> messages_;  // in post order
  bool quit_ = false;
  int16_t quitCode_ = 0;
};

MessageQueue& messageQueue();

}  // namespace vellato::platform
