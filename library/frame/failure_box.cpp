#include "library/frame/failure_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "library/frame/classic_format.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

// Written and taken only under the library lock.
WaitingFailureBoxes waiting;

int16_t show(const char* caption, const char* text) {
  // An empty caption asks the platform for its default one.
  const char* shownCaption = (caption && caption[0] != '\0') ? caption : nullptr;
  return MessageBox(0, text ? text : "", shownCaption, MB_OK);
}

}  // namespace

bool failureBoxesWaiting() { return !waiting.empty(); }

void takeWaitingFailureBoxes(WaitingFailureBoxes& out) {
  out = waiting;
  waiting.clear();
}

void showFailureBoxes(WaitingFailureBoxes& boxes) {
  FailureBox box;
  while (boxes.popFront(box)) show(box.caption, box.text);
}

}  // namespace tonekit

// The box exports take no library lock: they touch no library state but the
// waiting list, which is only used by a thread already holding the lock.
extern "C" int16_t _winDebug(const char* caption, const char* text) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (tonekit::libraryLockDepth() == 0) return tonekit::show(caption, text);
    tonekit::FailureBox box;
    vellato::base::copyText(box.caption, sizeof box.caption, caption);
    vellato::base::copyText(box.text, sizeof box.text, text);
    tonekit::waiting.pushBack(box);
    return IDOK;
  });
}

extern "C" int16_t _winDebugS(const char* caption, const char* format, ...) {
  char text[tonekit::kFailureTextSize];
  va_list values;
  va_start(values, format);
  const bool formatted = vellato::base::guarded(false, [&] {
    tonekit::classicFormat(text, sizeof text, format, values);
    return true;
  });
  va_end(values);
  return formatted ? _winDebug(caption, text) : 0;
}

extern "C" int16_t _winDebugX(const char* caption, uint16_t value) {
  return vellato::base::guarded(0,
                                [&]() -> int16_t { return _winDebugS(caption, "%04X", static_cast<unsigned>(value)); });
}

extern "C" int16_t _winDebuglX(const char* caption, uint32_t value) {
  return vellato::base::guarded(
      0, [&]() -> int16_t { return _winDebugS(caption, "%08lX", static_cast<unsigned>(value)); });
}
