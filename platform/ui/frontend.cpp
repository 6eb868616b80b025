#include "platform/ui/frontend.h"

#include <atomic>

namespace vellato::platform {
namespace {

std::atomic<FrontEnd*> installed{nullptr};

NullFrontEnd& nullFrontEnd() {
  static NullFrontEnd* f = new NullFrontEnd();  // never freed: other threads may wake it at exit
  return *f;
}

}  // namespace

void NullFrontEnd::waitForMessage() {
  std::unique_lock lock(mutex_);
  signal_.wait(lock, [this] { return woken_; });
  woken_ = false;
}

void NullFrontEnd::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  signal_.notify_one();
}

void NullFrontEnd::forgetWake() {
  std::lock_guard lock(mutex_);
  woken_ = false;
}

void setFrontEnd(FrontEnd* frontEnd) { installed.store(frontEnd, std::memory_order_release); }

FrontEnd& frontEnd() {
  FrontEnd* f = installed.load(std::memory_order_acquire);
  return f != nullptr ? *f : nullFrontEnd();
}

}  // namespace vellato::platform
