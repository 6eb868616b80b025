#include "library/frame/library_entry.h"

#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

// 0 until load; afterwards constant, so the timer callback reads it freely.
UINT midiTimerMessage = 0;

// Nothing here is page-locked: memory that the timer thread touches cannot be
// paged out from under it on this system, so loading only registers the
// message and unloading has nothing to release. No unload hook runs WEP: at
// process exit the platform's objects are gone before library destructors run,
// so the program stops the timer itself with _MMDllEnd.
__attribute__((constructor)) void libraryLoad() {
  midiTimerMessage = RegisterWindowMessage(TONEKIT_TIMER_MESSAGE_NAME);
}

}  // namespace

UINT timerMessage() { return midiTimerMessage; }

}  // namespace tonekit

extern "C" int16_t WEP(int16_t /*exitType*/) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    // A caller about to unload the library must leave no timer event pending.
    _StopTimer();
    return 0;
  });
}
