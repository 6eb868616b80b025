#include "platform/ui/frontend.h"

#include <algorithm>
#include <atomic>

#include "platform/headless/headless_frontend.h"

namespace vellato::platform {
namespace {
std::atomic<FrontEnd*> installed{nullptr};
}

void setFrontEnd(FrontEnd* frontEnd) { installed.store(frontEnd, std::memory_order_release); }

POINT FrontEnd::textExtent(const char*, int16_t count) const {
  const POINT cell = averageCharSize();
  const int width = std::clamp(count * cell.x, 0, 0x7FFF);
  return POINT{static_cast<int16_t>(width), cell.y};
}

FrontEnd& frontEnd() {
  FrontEnd* f = installed.load(std::memory_order_acquire);
  return f != nullptr ? *f : headlessFrontEnd();
}

}  // namespace vellato::platform
