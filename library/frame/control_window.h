// The program's control panel as the library knows it (set by
// _SetControlWnd), and what the library tells it (the panel contract of
// tonekit.h). While it is 0 nothing is sent or posted to the program.
#pragma once
#include <stdint.h>

#include "platform/types.h"

namespace tonekit {

HWND controlWindow();

// Posts WM_COMMAND with `command` and `value` to the control window, in the
// queue's room for notices (PostNotice).
void postControlCommand(WPARAM command, LPARAM value);
// Posts the end of the song (the stop command, lParam 0); one still waiting
// stands for it (PostLatestNotice).
void postEndOfSong();

// Program's thread, when play starts: empties the panel's text-event list and
// finds its tempo field, so that the timer's side only posts to it.
void preparePanelForPlay();
// Appends `line` at the end of the text-event list and scrolls the newest
// line into view, synchronously.
void appendToPanelTextList(const char* line);
// Posts the tempo to the tempo field found at the start of play (any thread).
void showTempo(int16_t bpm);

}  // namespace tonekit
