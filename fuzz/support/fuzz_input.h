// Shared by the fuzz targets: the abort that marks a broken promise, an input
// as an open file, and its load through the library's exports as the program
// reads a MIDI file.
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

// The bytes as a file opened for reading through the platform, in memory;
// HFILE_ERROR when no such file can be made or opened.
inline HFILE openInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("input", 0);
  if (fd < 0) return HFILE_ERROR;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return HFILE_ERROR;
  }
  char path[64];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const HFILE file = _lopen(path, OF_READ);
  close(fd);
  return file;
}

// Hands the bytes to _ReadMid as the program reads a file; false when the
// file cannot be made, otherwise `count` is what _ReadMid returned.
inline bool readInput(const uint8_t* data, size_t size, int16_t& count) {
  const HFILE file = openInput(data, size);
  if (file == HFILE_ERROR) return false;
  count = _ReadMid(file);
  _lclose(file);
  return true;
}

}  // namespace vellato::fuzz
