#include "platform/ui/message_box_requests.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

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
  // Invariant: count <= kSlots; requests in order are slots[(head + i) % kSlots].
  std::array<Request, kSlots> slots{};
  size_t head = 0;
  size_t count = 0;
  std::atomic<bool> pending{false};
};

Requests& requests() {
  static Requests* r = new Requests();  // never freed: other threads may still ask
  return *r;
}

void copyCut(char* to, const char* from, size_t size) {
  size_t n = 0;
  if (from != nullptr) {
    while (n + 1 < size && from[n] != '\0') ++n;
    std::memcpy(to, from, n);
  }
  to[n] = '\0';
}

bool showing = false;  // program's thread only: one requested box at a time

}  // namespace

bool requestMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  Requests& r = requests();
  {
    std::lock_guard lock(r.mutex);
    if (r.count == kSlots) return false;
    Request& q = r.slots[(r.head + r.count) % kSlots];
    q.owner = owner;
    q.type = type;
    copyCut(q.text, text, kTextSize);
    copyCut(q.caption, caption, kCaptionSize);
    ++r.count;
    r.pending.store(true, std::memory_order_release);
  }
  frontEnd().wake();
  return true;
}

void showRequestedMessageBoxes() {
  Requests& r = requests();
  if (showing || !r.pending.load(std::memory_order_acquire)) return;
  showing = true;
  for (;;) {
    Request q;
    {
      std::lock_guard lock(r.mutex);
      if (r.count == 0) {
        r.pending.store(false, std::memory_order_release);
        break;
      }
      q = r.slots[r.head];
      r.head = (r.head + 1) % kSlots;
      --r.count;
    }
    MessageBox(IsWindow(q.owner) ? q.owner : 0, q.text, q.caption, q.type);
  }
  showing = false;
}

void dropRequestedMessageBoxes() {
  Requests& r = requests();
  std::lock_guard lock(r.mutex);
  r.count = 0;
  r.pending.store(false, std::memory_order_release);
}

}  // namespace vellato::platform
