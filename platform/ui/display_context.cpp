#include "platform/ui/display_context.h"

#include <array>
#include <cstring>

#include "platform/ui/frontend.h"
#include "platform/ui/program_thread.h"
#include "platform/ui/window.h"

namespace vellato::platform {
namespace {

struct Context {
  bool out = false;
  HWND window = 0;
};

// Context h is slot h - 1.
std::array<Context, 8> contexts;

Context* contextOf(HDC dc) {
  return dc >= 1 && dc <= contexts.size() ? &contexts[static_cast<size_t>(dc - 1)] : nullptr;
}

}  // namespace

}  // namespace vellato::platform

using namespace vellato::platform;

HDC GetDC(HWND hwnd) {
  if (!onProgramThread() || (hwnd != 0 && !IsWindow(hwnd))) return 0;
  for (size_t i = 0; i < contexts.size(); ++i) {
    if (contexts[i].out) continue;
    contexts[i] = Context{true, hwnd};
    return static_cast<HDC>(i + 1);
  }
  return 0;
}

int16_t ReleaseDC(HWND hwnd, HDC dc) {
  Context* c = contextOf(dc);
  if (c == nullptr || !c->out || c->window != hwnd) return 0;
  *c = Context{};
  return 1;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count) {
  const Context* c = contextOf(dc);
  if (c == nullptr || !c->out || !onProgramThread()) return 0;
  // Never past the text's end, whatever the count says.
  const size_t length = text != nullptr && count > 0 ? strnlen(text, static_cast<size_t>(count)) : 0;
  const POINT extent = frontEnd().textExtent(text != nullptr ? text : "", static_cast<int16_t>(length));
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(extent.x), static_cast<WORD>(extent.y)));
}
