#include "library/frame/library_lock.h"

namespace tonekit {

std::recursive_mutex& libraryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace tonekit
