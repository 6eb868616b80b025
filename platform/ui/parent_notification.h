// A control tells its parent what happened: WM_COMMAND with the control's ID,
// its handle in lParam's low word and the notification code in the high word.
#pragma once
#include "platform/types.h"

namespace vellato::platform {

void notifyParent(HWND control, WORD code);

}  // namespace vellato::platform
