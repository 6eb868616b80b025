// The library lock: held around every export and around each whole timer
// callback run, so that a callback run is atomic with respect to the program's
// calls. Recursive because exports call one another.
#pragma once
#include <mutex>
#include <type_traits>

namespace tonekit {

std::recursive_mutex& libraryMutex();

// How many LibraryLocks the calling thread holds; 0 when it holds none.
int libraryLockDepth();

// Failure boxes asked for while the lock is held are shown once the outermost
// lock of that thread is released, so no modal loop ever runs under the lock.
class LibraryLock {
 public:
  LibraryLock();
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
};

// Many exports only read or write one setting under the lock; a setter
// answers the value it was given.
template <typename T>
T lockedGet(const T& field) {
  LibraryLock lock;
  return field;
}

template <typename T>
T lockedSet(T& field, std::type_identity_t<T> value) {
  LibraryLock lock;
  field = value;
  return value;
}

}  // namespace tonekit
