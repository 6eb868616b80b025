// The track control dialog: the loaded song's settings track by track,
// changed in place through the program's copy of the chunk table.
#include "app/app.h"
#include "app/dialogs/dialogs.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

BOOL ShowTrackDialog() {
  if (app.hTrackDlg != 0) {
    ShowWindow(app.hTrackDlg, SW_RESTORE);
    BringWindowToTop(app.hTrackDlg);
    return TRUE;
  }
  // Without template 1002 among the program's resources no dialog is made.
  app.hTrackDlg = CreateDialog(app.hInstance, MAKEINTRESOURCE(kTrackTemplate), app.hPanel, nullptr);
  return app.hTrackDlg != 0 ? TRUE : FALSE;
}

int16_t RefreshTrackDialog(int16_t channel) {
  if (app.hTrackDlg == 0) return 0;
  return channel >= -1 && channel <= 15 ? 0 : 1;
}
