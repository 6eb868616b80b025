// How the program ends on a signal.
#pragma once
#include "platform/types.h"

// SIGINT, SIGTERM and SIGHUP: the first asks the running window to end the
// program by its close sequence (the process then ends with the signal's
// status, platform/process/end_signals.h); a second hurries: every note
// released, the device reset and closed, the hand-over socket removed.
void WatchEndSignals();
// The window the first signal's request goes to (0: none yet, or no more).
void EndSignalsTo(HWND window);
// Whether `msg` is that request.
BOOL EndRequested(UINT msg);
