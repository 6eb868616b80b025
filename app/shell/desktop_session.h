// The program on the desktop: other copies hand it their files, and the
// session bus carries the desktop's player controls.
#pragma once
#include <stdint.h>

#include "app/shell/command_line.h"
#include "platform/types.h"

// Another copy already runs for this user: hands it the files (it comes to
// the front, with none) and returns the exit code, 0 once it took files.
int16_t HandToRunningCopy(const CommandLine& line);
// This copy is the one that runs: it listens for other copies and appears on
// the session bus, and the command line's files wait for the panel.
void JoinDesktop(const CommandLine& line);
// The panel is up: the files given so far are opened, and from now on other
// copies and the desktop's player controls reach the program.
void DesktopReady();
// The panel is free again after a modal dialog: what other copies and the
// desktop's player controls sent meanwhile is taken now.
void DesktopPanelFree();
// The running window goes: nothing reaches the program any more.
void DesktopGone();
// When the program ends: the listener and the bus are let go.
void LeaveDesktop();
// The running window's messages from the desktop (files handed over, player
// commands): TRUE when `msg` was one.
BOOL DesktopMessage(UINT msg);
