// The control panel's text-event list (list 111), which _DisplayMessage fills.
#pragma once

namespace tonekit {

inline constexpr int kPanelTextListId = 111;

// Appends `line` at the end of the control window's list 111 and scrolls the
// newest line into view, synchronously; does nothing without a control window.
void appendToPanelTextList(const char* line);

}  // namespace tonekit
