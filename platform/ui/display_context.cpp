#include "platform/ui/display_context.h"

#include <cstring>

#include "platform/base/guarded.h"
#include "platform/base/handle_table.h"
#include "platform/ui/frontend.h"
#include "platform/ui/window_object.h"
#include "platform/ui/window.h"

namespace {

// The window each context was asked for; a few are out at a time.
vellato::base::HandleTable<HWND, 8>& contexts() {
  static vellato::base::HandleTable<HWND, 8> table;
  return table;
}

}  // namespace

using namespace vellato::platform;

HDC GetDC(HWND hwnd) {
  return vellato::base::guarded(HDC{0}, [&]() -> HDC {
    if (!onProgramThread() || (hwnd != 0 && !IsWindow(hwnd))) return 0;
    return contexts().add(hwnd);
  });
}

int16_t ReleaseDC(HWND hwnd, HDC dc) {
  return vellato::base::guarded(int16_t{0}, [&]() -> int16_t {
    const HWND* window = onProgramThread() ? contexts().find(dc) : nullptr;
    if (window == nullptr || *window != hwnd) return 0;
    return contexts().remove(dc) ? 1 : 0;
  });
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count) {
  return vellato::base::guarded(DWORD{0}, [&]() -> DWORD {
    if (!onProgramThread() || contexts().find(dc) == nullptr) return 0;
    // Never past the text's end, whatever the count says.
    const size_t length = text != nullptr && count > 0 ? strnlen(text, static_cast<size_t>(count)) : 0;
    const POINT extent = frontEnd().textExtent(text != nullptr ? text : "", static_cast<int16_t>(length));
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(extent.x), static_cast<WORD>(extent.y)));
  });
}
