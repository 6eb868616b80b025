/*
 * Holds every open device context in one fixed table of 16 slots, so GetDC's and BeginPaint's
 * share a numbering. Each context opens on MM_TEXT with its window and painting flag set. Closing
 * it frees its handle and can hand back what was drawn into it. Before opening, the contexts that
 * are not painting are counted on each call, and no more than 8 of them may be open at once.
 */
#include "platform/ui/device_context.h"

#include <variant>

#include "platform/base/handle_table.h"
#include "platform/ui/drawing.h"
#include "platform/ui/painting.h"

namespace vellato::platform {
namespace {

constexpr size_t kContexts = 16;
constexpr size_t kScreenContexts = 8;  // GetDC's: each must be released

base::HandleTable<DeviceContext, kContexts>& contexts() {
  static base::HandleTable<DeviceContext, kContexts> table;
  return table;
}

}  // namespace

HDC openContext(HWND window, bool painting) {
  if (!painting) {
    size_t out = 0;
    contexts().forEach([&](uint16_t, const DeviceContext& c) { out += c.painting ? 0 : 1; });
    if (out >= kScreenContexts) return 0;
  }
  DeviceContext c;
  c.window = window;
  c.painting = painting;
  c.mapMode = MM_TEXT;
  return contexts().add(std::move(c));
}

DeviceContext* findContext(HDC dc) { return contexts().find(dc); }

bool closeContext(HDC dc, std::vector<DrawnItem>* drawn) {
  DeviceContext* c = contexts().find(dc);
  if (c == nullptr) return false;
  if (drawn != nullptr) *drawn = std::move(c->drawn);
  return contexts().remove(dc);
}

}  // namespace vellato::platform
