// Messages that carry user input into a control whose real gesture has no
// plain classic message (picking a list item, a scroll-bar gesture). They
// travel the queue like any input; the control turns them into the classic
// notifications. Internal to the platform.
#pragma once
#include "platform/types.h"

namespace vellato::platform {

constexpr UINT kInputChooseItem = 0x03F0;  // wParam: item index; lParam: 1 for a double click
constexpr UINT kInputScroll = 0x03F1;      // wParam: SB_ code; lParam: thumb position

}  // namespace vellato::platform
