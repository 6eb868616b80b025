/*
 * Lets any thread ask for a message box: the request is copied into a fixed ring under a mutex,
 * the pending flag is set and the front end is woken. The program's thread later drains the ring
 * and shows each box modally, in the order the requests were posted.
 */
#include "platform/ui/message_box_requests.h"

#include <atomic>
#include <mutex>

#include "platform/base/bounded_fifo.h"
#include "platform/base/text.h"
#include "platform/ui/frontend.h"
#include "platform/ui/window.h"

namespace vellato::platform {
namespace {

constexpr size_t kSlots = 16;
constexpr size_t kTextSize = 512;
constexpr size_t kCaptionSize = 128;

struct Request {
  HWND owner;
  UINT type;
  char text[kTextSize];
  char caption[kCaptionSize];
};

struct Requests {
  std::mutex mutex;
  base::BoundedFifo<Request, kSlots> waiting;
  std::atomic<bool> pending{false};
};

Requests& requests() {
  static Requests* r = new Requests();  // never freed: other threads may still ask
  return *r;
}

bool showing = false;  // program's thread only: one requested box at a time

}  // namespace

bool requestMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  Requests& r = requests();
  {
    std::lock_guard lock(r.mutex);
    Request q{owner, type, {}, {}};
    base::copyText(q.text, kTextSize, text);
    base::copyText(q.caption, kCaptionSize, caption);
    if (!r.waiting.pushBack(q)) return false;
    r.pending.store(true, std::memory_order_release);
  }
  frontEnd().wake();
  return true;
}

void showRequestedMessageBoxes() {
  Requests& r = requests();
  // The acquire load pairs with the release stores, so an empty ring costs no lock; showing keeps
  // a nested call from draining the ring while a box is up.
  if (showing || !r.pending.load(std::memory_order_acquire)) return;
  showing = true;
  for (;;) {
    Request q;
    {
      std::lock_guard lock(r.mutex);
      if (!r.waiting.popFront(q)) {
        // The flag is cleared under the same lock as the failed pop, so a request pushed after
        // this is seen by the next call.
        r.pending.store(false, std::memory_order_release);
        break;
      }
    }
    // An owner destroyed since the request was made is replaced by no owner.
    MessageBox(IsWindow(q.owner) ? q.owner : 0, q.text, q.caption, q.type);
  }
  showing = false;
}

void dropRequestedMessageBoxes() {
  Requests& r = requests();
  std::lock_guard lock(r.mutex);
  r.waiting.clear();
  r.pending.store(false, std::memory_order_release);
}

}  // namespace vellato::platform
