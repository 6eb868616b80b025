// Shared by the fuzz targets: the abort that marks a broken promise, and the
// load of one input through the library's exports as the program reads a file.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "library/tonekit.h"
#include "platform/files/file.h"

namespace vellato::fuzz {

inline void require(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "broken promise: %s\n", what);
  abort();
}

// Hands the bytes to _ReadMid through an in-memory file; false when no such
// file can be made or opened, otherwise `count` is what _ReadMid returned.
inline bool readInput(const uint8_t* data, size_t size, int16_t& count) {
  const int fd = memfd_create("midi", 0);
  if (fd < 0) return false;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return false;
  }
  char path[64];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const HFILE file = _lopen(path, OF_READ);
  close(fd);
  if (file < 0) return false;
  count = _ReadMid(file);
  _lclose(file);
  return true;
}

}  // namespace vellato::fuzz
