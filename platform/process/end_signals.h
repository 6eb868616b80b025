// SIGINT, SIGTERM and SIGHUP: how a process hears that it is to end. The
// handler does nothing but write the signal's number to a pipe; a watcher
// thread reads it and calls the program back. The first signal is the
// program's to act on (`asked`: it posts to the program's loop, whichever
// front-end runs it, and the program ends its own way). Every later one
// hurries the end (`hurried`: it releases what must not be left behind and
// ends the process); signals that come meanwhile wait for it, so no signal,
// however many, ends the process before that release.
#pragma once
#include "platform/platform_api.h"

namespace vellato::platform {

// Installs the handlers and starts the watcher; call once, early. Both
// callbacks run on the watcher thread; `hurried` must not return.
VELLATO_PLATFORM_API void watchEndSignals(void (*asked)(int signal), void (*hurried)(int signal));
// The first signal heard; 0 while none was.
VELLATO_PLATFORM_API int endSignal();
// At the end of main: from here on the process ends on its own, and a later
// signal waits for that rather than race the exit.
VELLATO_PLATFORM_API void endSignalsFinishing();
// Ends the process as the signal would have ended it (its default action),
// so that whoever waits for it sees the signal's status.
[[noreturn]] VELLATO_PLATFORM_API void endBySignal(int signal);

}  // namespace vellato::platform
