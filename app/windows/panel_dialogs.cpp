/*
 * Opens or brings back one modeless dialog owned by the panel, through the caller's handle
 * variable.
 */
#include "app/windows/panel_dialogs.h"

#include "app/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

BOOL ShowPanelDialog(HWND& handle, UINT resource, DLGPROC procedure) {
  if (handle != 0) {
    ShowWindow(handle, SW_RESTORE);
    BringWindowToTop(handle);
    return TRUE;
  }
  // Failure stores 0, so the next call tries again.
  handle = CreateDialog(app.hInstance, MAKEINTRESOURCE(resource), app.hPanel, procedure);
  return handle != 0 ? TRUE : FALSE;
}
