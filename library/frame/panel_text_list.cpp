/*
 * Appends a line to the control panel's text-event list, list 111, through synchronous messages
 * sent to that list.
 */
#include "library/frame/panel_text_list.h"

#include "library/song/control_window.h"
#include "platform/ui/window.h"

namespace tonekit {

void appendToPanelTextList(const char* line) {
  const HWND window = controlWindow();
  if (window == 0) return;
  const HWND list = GetDlgItem(window, kPanelTextListId);
  if (list == 0) return;
  SendMessage(list, LB_ADDSTRING, 0, PointerParam(line));
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  // The last index, count - 1, becomes the top visible line; with five lines that is index 4.
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

}  // namespace tonekit
