#include "platform/ui/frontend.h"

#include <atomic>

#include "platform/headless/headless_frontend.h"

namespace vellato::platform {
namespace {
std::atomic<FrontEnd*> installed{nullptr};
}

void setFrontEnd(FrontEnd* frontEnd) { installed.store(frontEnd, std::memory_order_release); }

FrontEnd& frontEnd() {
  FrontEnd* f = installed.load(std::memory_order_acquire);
  return f != nullptr ? *f : headlessFrontEnd();
}

}  // namespace vellato::platform
