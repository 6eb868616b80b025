// IsDialogMessage: keyboard routing inside a dialog. Tab moves the focus to
// the next tab stop, Enter presses the focused push button or else the
// default one (IDOK when there is none), Escape presses IDCANCEL. Anything
// else for the dialog or its controls is translated and dispatched.
#include <vector>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

bool belongsTo(HWND hwnd, HWND dialog) {
  for (const Window* w = findWindow(hwnd); w != nullptr; w = findWindow(w->parent())) {
    if (w->handle() == dialog) return true;
  }
  return false;
}

bool usable(HWND hwnd) { return IsWindowEnabled(hwnd) && IsWindowVisible(hwnd); }

// The dialog's control that holds the focus, or contains it.
HWND focusedControl(HWND dialog) {
  for (const Window* w = findWindow(GetFocus()); w != nullptr; w = findWindow(w->parent())) {
    if (w->parent() == dialog) return w->handle();
  }
  return 0;
}

void nextTabStop(HWND dialog) {
  const std::vector<HWND> children = findWindow(dialog)->children();
  std::vector<HWND> stops;
  for (HWND child : children) {
    if ((findWindow(child)->style() & WS_TABSTOP) != 0 && usable(child)) stops.push_back(child);
  }
  if (stops.empty()) return;
  const HWND current = focusedControl(dialog);
  size_t next = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    if (stops[i] == current) next = (i + 1) % stops.size();
  }
  SetFocus(stops[next]);
}

void press(HWND dialog, int16_t id) {
  const HWND button = GetDlgItem(dialog, id);
  if (button != 0 && !usable(button)) return;
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button, BN_CLICKED));
}

int16_t enterButton(HWND dialog) {
  const HWND focus = focusedControl(dialog);
  if (focus != 0 && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    return GetDlgCtrlID(focus);
  }
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? static_cast<int16_t>(LOWORD(def)) : static_cast<int16_t>(IDOK);
}

bool isDialogKey(WPARAM key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

}  // namespace
}  // namespace vellato::platform

using namespace vellato::platform;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (msg == nullptr || findWindow(dialog) == nullptr || !belongsTo(msg->hwnd, dialog)) return FALSE;
    const bool dialogKey = (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && isDialogKey(msg->wParam);
    if (dialogKey &&
      (SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) & (DLGC_WANTALLKEYS | DLGC_WANTTAB)) == 0) {
    if (msg->message == WM_KEYDOWN) {
      if (msg->wParam == VK_TAB) nextTabStop(dialog);
      if (msg->wParam == VK_RETURN) press(dialog, enterButton(dialog));
      if (msg->wParam == VK_ESCAPE) press(dialog, IDCANCEL);
    }
    return TRUE;  // the key's character is the dialog's too
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
  });
}
