/*
 * Lets an open modeless dialog claim a message for its keyboard handling before the usual
 * translation and dispatch.
 */
#include "app/windows/route_message.h"

#include <initializer_list>

#include "app/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

LRESULT RouteMessage(MSG* msg) {
  for (const HWND dialog : {app.hPanel, app.hTrackDlg, app.hVoiceDlg, app.hLyricsWnd, app.hChannelsWnd}) {
    if (dialog != 0 && IsDialogMessage(dialog, msg)) return TRUE;
  }
  TranslateMessage(msg);
  return DispatchMessage(msg);
}
