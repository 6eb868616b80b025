// Dialog creation for the platform's own dialogs (message boxes, choosers),
// which mark their windows before the front-end hears of them. Internal.
#pragma once
#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {

HWND createDialogFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
                              LPARAM initParam, bool modal, const std::function<void(Window&)>& prepare);
int16_t runModalDialog(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
                       LPARAM initParam, const std::function<void(Window&)>& prepare);

}  // namespace vellato::platform
