// EDIT, single line: typed characters replace the selection (else go to the
// end), Backspace deletes; each change sends EN_UPDATE then EN_CHANGE. A
// read-only edit ignores typing; a disabled one gets no input at all.
#include <algorithm>

#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

constexpr size_t kDefaultLimit = 30000;

void changed(HWND hwnd) {
  if (Window* w = findWindow(hwnd)) notifyChange(*w, WindowChange::Text);
  notifyParent(hwnd, EN_UPDATE);
  notifyParent(hwnd, EN_CHANGE);
}

void typeCharacter(HWND hwnd, Window& w, unsigned char ch) {
  std::string& text = w.state().text;
  size_t& selStart = w.selStart;
  size_t& selEnd = w.selEnd;
  selEnd = std::min(selEnd, text.size());
  selStart = std::min(selStart, selEnd);
  if (ch == VK_BACK) {
    if (selStart == selEnd) {
      if (selStart == 0) return;
      --selStart;
    }
    text.erase(selStart, selEnd - selStart);
  } else if (ch >= 0x20 && ch != 0x7F) {
    if (text.size() - (selEnd - selStart) >= w.textLimit) return;
    text.replace(selStart, selEnd - selStart, 1, static_cast<char>(ch));
    ++selStart;
  } else {
    return;  // Enter, Tab, Escape and other controls are not text here
  }
  selEnd = selStart;
  changed(hwnd);
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_CREATE:
      w->selStart = w->selEnd = w->text().size();
      return 0;
    case WM_CHAR:
      if ((w->style() & ES_READONLY) == 0) typeCharacter(hwnd, *w, static_cast<unsigned char>(wParam));
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
      w = findWindow(hwnd);
      if (w != nullptr) w->selStart = w->selEnd = w->text().size();
      notifyParent(hwnd, EN_UPDATE);
      notifyParent(hwnd, EN_CHANGE);
      return result;
    }
    case EM_SETSEL: {
      // Start in lParam's low word, end in its high word; 0xFFFF means the end.
      const size_t size = w->text().size();
      const WORD start = LOWORD(lParam);
      const WORD end = HIWORD(lParam);
      w->selStart = start == 0xFFFF ? size : std::min<size_t>(start, size);
      w->selEnd = end == 0xFFFF ? size : std::min<size_t>(end, size);
      if (w->selEnd < w->selStart) std::swap(w->selStart, w->selEnd);
      return TRUE;
    }
    case EM_GETSEL:
      return MAKELONG(static_cast<WORD>(w->selStart), static_cast<WORD>(w->selEnd));
    case EM_LIMITTEXT:
      w->textLimit = wParam == 0 ? kDefaultLimit : wParam;
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
