#include "library/frame/library_lock.h"

#include "library/frame/failure_box.h"

namespace tonekit {
namespace {

// Never negative; equals the recursion count of libraryMutex() on this thread.
// Initial-exec: the library is linked at start-up, never loaded later, and the
// timer callback takes the lock several times per event.
__attribute__((tls_model("initial-exec"))) thread_local int lockDepth = 0;

// Guarded by the lock itself.
uint64_t holds = 0;

}  // namespace

std::recursive_mutex& libraryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

int libraryLockDepth() { return lockDepth; }

uint64_t libraryLockHolds() { return holds; }

LibraryLock::LibraryLock() {
  libraryMutex().lock();
  if (++lockDepth == 1) ++holds;
}

LibraryLock::~LibraryLock() {
  if (lockDepth == 1 && failureBoxesWaiting()) {
    WaitingFailureBoxes boxes;
    takeWaitingFailureBoxes(boxes);
    --lockDepth;
    libraryMutex().unlock();
    showFailureBoxes(boxes);
    return;
  }
  --lockDepth;
  libraryMutex().unlock();
}

}  // namespace tonekit
