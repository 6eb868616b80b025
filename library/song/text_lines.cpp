// The text-line exports: formatting a line at the current position, storing
// it in the ring, and handing the oldest line to the control panel's list;
// and the debug switch.
#include "library/song/text_lines.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "library/clock/tick_clock.h"
#include "library/clock/timer.h"
#include "library/frame/control_window.h"
#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/song/measures.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

// The debug switch: any non-zero value enables debugLine and _SetDebugMessage and selects the long
// text-line format; written only through _SetDebugFlag.
int16_t flag = 0;

}  // namespace

int16_t debugFlag() { return flag; }

void debugLine(int16_t chunk, const char* format, ...) {
  // Tested before formatting, so while the switch is off the arguments are never formatted.
  if (flag == 0) return;
  char text[kTextLineBytes];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts an over-long result to fit the buffer and always terminates it.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  _SetDebugMessage(chunk, text);
}

}  // namespace tonekit

namespace {

// Texts longer than this are cut before formatting.
constexpr int16_t kMaxTextLength = 999;

}  // namespace

extern "C" void _InitMessageBuf(void) {
  tonekit::locked([&] { tonekit::messageRing().init(); });
}

extern "C" void _TermMessageBuf(void) {
  tonekit::locked([&] { tonekit::messageRing().term(); });
}

extern "C" int16_t _SetChunkMessage(int16_t chunk, const char* text, int16_t length) {
  return tonekit::locked(0, [&]() -> int16_t {
    // One byte beyond the longest kept text for the terminator: a length of 1500 is cut to 999 and
    // copied[999] holds the zero.
    char copied[kMaxTextLength + 1];
    // A negative length or a missing text stores an empty text.
    const int16_t n = (text == nullptr || length < 0) ? 0 : (length < kMaxTextLength ? length : kMaxTextLength);
    if (n > 0) memcpy(copied, text, static_cast<size_t>(n));
    copied[n] = '\0';

    // The line is stamped with the clock's current position, converted to a measure by the
    // time-signature table.
    const int32_t tick = tonekit::ticksNow();
    const int16_t measure = tonekit::ticksToMeasure(tick);
    char line[tonekit::kTextLineBytes];
    if (tonekit::debugFlag() != 0) {
      // Ticks past the start of that measure, subtracted as unsigned so that an out-of-order pair
      // wraps instead of overflowing.
      const auto intoMeasure =
          static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(tonekit::measureToTicks(measure)));
      tonekit::formatLine(line, "[trk:%3d meas:%4d/%05ld] %s", chunk, measure, static_cast<long>(intoMeasure), copied);
    } else {
      tonekit::formatLine(line, "[meas:%4d] %s", measure, copied);
    }
    tonekit::messageRing().put(line);
    return 0;
  });
}

extern "C" int16_t _SetDebugMessage(int16_t chunk, const char* text) {
  return tonekit::locked(0, [&]() -> int16_t {
    if (tonekit::debugFlag() == 0 || text == nullptr) return 0;
    const size_t length = strnlen(text, kMaxTextLength);
    // strnlen stops at 999, so the length always fits the 16-bit parameter.
    return _SetChunkMessage(chunk, text, static_cast<int16_t>(length));
  });
}

extern "C" int16_t _DisplayMessage(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    char line[tonekit::kTextLineBytes];
    // An empty ring and an empty line alike add nothing to the panel and answer 0.
    if (!tonekit::messageRing().take(line) || line[0] == '\0') return 0;
    tonekit::appendToPanelTextList(line);
    return 1;
  });
}

extern "C" int16_t _GetDebugFlag(void) {
  return tonekit::locked(0, [&]() -> int16_t { return tonekit::debugFlag(); });
}

extern "C" int16_t _SetDebugFlag(int16_t value) { return tonekit::lockedSet(tonekit::flag, value); }
