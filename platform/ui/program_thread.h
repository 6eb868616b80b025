// The program's thread: the one that owns the windows and runs the loop. The
// first thread to create a window, register a class or read the queue claims it.
#pragma once

namespace vellato::platform {

void claimProgramThread();
// True on the program's thread, and on any thread while none has claimed it.
bool onProgramThread();
// Tests: forget the claim so the next caller claims it anew.
void releaseProgramThread();

}  // namespace vellato::platform
