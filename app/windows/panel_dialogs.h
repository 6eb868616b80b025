// The modeless dialogs the control panel owns.
#pragma once
#include "platform/types.h"

// The dialog whose handle is `handle`: restored and brought to the top when
// it exists, else made from the template (the handle 0 when that fails).
// 1 when it exists afterwards.
BOOL ShowPanelDialog(HWND& handle, UINT resource, DLGPROC procedure);
