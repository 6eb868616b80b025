/*
 * Holds the installed front-end and falls back to a null one, implements the null front-end's
 * blocking wait and wake-up, and supplies default text measuring and a process-local clipboard.
 * The program's thread blocks in waitForMessage while any thread calls wake after a post.
 */
#include "platform/ui/frontend.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/dialog.h"

namespace vellato::platform {
namespace {

// Written with release in setFrontEnd and read with acquire in frontEnd, so a reader sees the
// installed object fully built.
std::atomic<FrontEnd*> installed{nullptr};

NullFrontEnd& nullFrontEnd() {
  static NullFrontEnd* f = new NullFrontEnd();  // never freed: other threads may wake it at exit
  return *f;
}

}  // namespace

void NullFrontEnd::waitForMessage() {
  std::unique_lock lock(mutex_);
  // The predicate makes a wake that came before the wait release it at once, and ignores spurious
  // wake-ups.
  signal_.wait(lock, [this] { return woken_; });
  // Cleared so one wake releases one wait.
  woken_ = false;
}

void NullFrontEnd::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  // Notified after the lock is dropped, so the woken thread does not block on it again.
  signal_.notify_one();
}

void NullFrontEnd::forgetWake() {
  std::lock_guard lock(mutex_);
  woken_ = false;
}

void setFrontEnd(FrontEnd* frontEnd) { installed.store(frontEnd, std::memory_order_release); }

POINT FrontEnd::dialogCharSize(const DLGTEMPLATE&) const { return averageCharSize(); }

POINT FrontEnd::textExtent(const char*, int16_t count) const {
  const POINT cell = averageCharSize();
  // With the default 8-wide cell, 5 bytes give 40; the clamp keeps the width within int16_t and
  // turns a negative count into 0.
  const int width = std::clamp(count * cell.x, 0, 0x7FFF);
  return POINT{static_cast<int16_t>(width), cell.y};
}

POINT FrontEnd::textExtentInFont(const char* text, int16_t count, const FontSpec& font) const {
  if (font.height <= 0) return textExtent(text, count);
  // A 20-pixel font makes each byte 10 wide, so 3 bytes give 30.
  const int width = std::clamp(count * std::max(1, font.height / 2), 0, 0x7FFF);
  return POINT{static_cast<int16_t>(width), font.height};
}

namespace {
// The process's own clipboard, for front-ends without the desktop's.
std::string& ownClipboard() {
  static std::string text;
  return text;
}
}  // namespace

std::string FrontEnd::clipboardText() const { return ownClipboard(); }

void FrontEnd::setClipboardText(const std::string& text) { ownClipboard() = text; }

FrontEnd& frontEnd() {
  FrontEnd* f = installed.load(std::memory_order_acquire);
  return f != nullptr ? *f : nullFrontEnd();
}

}  // namespace vellato::platform
