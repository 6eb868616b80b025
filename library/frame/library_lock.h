// The library lock: held around every export and around each whole timer
// callback run, so that a callback run is atomic with respect to the program's
// calls. Recursive because exports call one another.
#pragma once
#include <mutex>

namespace tonekit {

std::recursive_mutex& libraryMutex();

class LibraryLock {
 public:
  LibraryLock() : lock_(libraryMutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

}  // namespace tonekit
