// STATIC: a text (left, centred or right) or a frame; it takes no input.
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace vellato::platform {

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace vellato::platform
