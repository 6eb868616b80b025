// The library lock: held around every export and around each whole timer
// callback run, so that a callback run is atomic with respect to the program's
// calls. Recursive because exports call one another.
#pragma once
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "platform/base/guarded.h"

namespace tonekit {

std::recursive_mutex& libraryMutex();

// How many LibraryLocks the calling thread holds; 0 when it holds none.
int libraryLockDepth();

// Counts the holds of the lock: it moves each time a thread takes the lock
// while holding none. Read under the lock.
uint64_t libraryLockHolds();

// Failure boxes asked for while the lock is held are shown once the outermost
// lock of that thread is released, so no modal loop ever runs under the lock.
class LibraryLock {
 public:
  LibraryLock();
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
};

// An export's body, run under the lock and through guarded(): nothing thrown
// leaves through the C interface, and a failure inside gives `failure`, the
// export's failure value (tonekit.h).
template <typename Body>
auto locked(std::type_identity_t<std::invoke_result_t<Body&>> failure, Body&& body) noexcept {
  return vellato::base::guarded(failure, [&] {
    LibraryLock lock;
    return body();
  });
}

template <typename Body>
void locked(Body&& body) noexcept {
  vellato::base::guarded([&] {
    LibraryLock lock;
    body();
  });
}

// Many exports only read or write one setting under the lock; a setter
// answers the value it was given.
template <typename T>
T lockedGet(const T& field) {
  return locked(T{}, [&] { return field; });
}

template <typename T>
T lockedSet(T& field, std::type_identity_t<T> value) {
  return locked(T{}, [&] {
    field = value;
    return value;
  });
}

}  // namespace tonekit
