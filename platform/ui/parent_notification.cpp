/*
 * Sends a parentless control's notification nowhere; otherwise it sends the parent WM_COMMAND
 * built from the control's ID, handle and code.
 */
#include "platform/ui/parent_notification.h"

#include "platform/ui/window.h"

namespace vellato::platform {

void notifyParent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (parent == 0) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

}  // namespace vellato::platform
