#include "library/frame/library_entry.h"

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

// 0 until load; afterwards constant, so the timer callback reads it freely.
UINT midiTimerMessage = 0;

// Nothing here is page-locked: memory that the timer thread touches cannot be
// paged out from under it on this system, so loading only registers the
// message and unloading has nothing to release.
__attribute__((constructor)) void libraryLoad() {
  midiTimerMessage = RegisterWindowMessage("MIDI_TIMER");
}

__attribute__((destructor)) void libraryUnload() { WEP(0); }

}  // namespace

UINT timerMessage() { return midiTimerMessage; }

}  // namespace tonekit

extern "C" int16_t WEP(int16_t /*exitType*/) {
  // A timer event left pending would call into a library that is gone.
  _StopTimer();
  return 0;
}
