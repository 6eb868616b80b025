// The process's one message queue: a fixed-capacity ring behind a mutex.
// Posting never allocates; a full queue refuses the post. Its last places
// are kept for the player library's notices, so that no flood of other
// posts can refuse one of them.
#pragma once
#include <cstddef>
#include <mutex>

#include "platform/base/bounded_fifo.h"
#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::platform {

class MessageQueue {
 public:
  static constexpr size_t kCapacity = 1024;
  // Where a post may go: ordinary posts stop short of the notices' room. A
  // notice (the position, a time signature) has a place of its own while
  // ordinary posts would still find one; beyond that it takes the place of
  // the newest waiting one of its kind (window, message, wParam), as a latest-value
  // notice (the end of a song, the tempo) always does. So the few kinds of
  // notices never fill their room, and none is refused.
  enum class Room { Ordinary, Notice, LatestNotice };
  static constexpr size_t kNoticeRoom = 64;
  static constexpr size_t kOrdinaryCapacity = kCapacity - kNoticeRoom;

  // Any thread. False when the queue has no room for it.
  bool post(const MSG& msg, Room room = Room::Ordinary);
  // Program's thread: a message that must be taken next (TranslateMessage).
  bool postFront(const MSG& msg);
  // The first message for hwnd (0: any) whose number lies in [min, max]
  // ((0, 0): any number); removes it when remove is set.
  bool take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove);
  void postQuit(int16_t exitCode);
  // The quit request, when one is pending; clears it when remove is set.
  bool takeQuit(int16_t* exitCode, bool remove);
  void purge(HWND hwnd);  // drops every message for a destroyed window
  VELLATO_PLATFORM_API void clear();
  VELLATO_PLATFORM_API size_t size();

 private:
  std::mutex mutex_;
  base::BoundedFifo<MSG, kCapacity> messages_;  // in post order
  bool quit_ = false;
  int16_t quitCode_ = 0;
};

VELLATO_PLATFORM_API MessageQueue& messageQueue();

}  // namespace vellato::platform
