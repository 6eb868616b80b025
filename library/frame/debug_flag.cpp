/*
 * Holds the debug flag that _GetDebugFlag and _SetDebugFlag read and set, and formats a chunk's
 * debug line for _SetDebugMessage only while that flag is nonzero.
 */
#include "library/frame/debug_flag.h"

#include <stdarg.h>
#include <stdio.h>

#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

int16_t flag = 0;

}  // namespace

int16_t debugFlag() { return flag; }

void debugLine(int16_t chunk, const char* format, ...) {
  // With the flag at 0 a debug line costs one test and no formatting.
  if (flag == 0) return;
  char text[kTextLineBytes];
  va_list args;
  va_start(args, format);
  // A longer line is cut at 129 characters.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  _SetDebugMessage(chunk, text);
}

}  // namespace tonekit

extern "C" int16_t _GetDebugFlag(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    return tonekit::debugFlag();
  });
}

extern "C" int16_t _SetDebugFlag(int16_t value) { return tonekit::lockedSet(tonekit::flag, value); }
