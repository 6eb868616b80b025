#include "library/frame/failure_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "library/frame/classic_format.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

// Written and taken only under the library lock.
WaitingFailureBoxes waiting;

void copyCut(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

int16_t show(const char* caption, const char* text) {
  // An empty caption asks the platform for its default one.
  const char* shownCaption = (caption && caption[0] != '\0') ? caption : nullptr;
  return MessageBox(0, text ? text : "", shownCaption, MB_OK);
}

}  // namespace

bool failureBoxesWaiting() { return waiting.count > 0; }

void takeWaitingFailureBoxes(WaitingFailureBoxes& out) {
  out = waiting;
  waiting.count = 0;
}

void showFailureBoxes(const WaitingFailureBoxes& boxes) {
  for (int i = 0; i < boxes.count; ++i) show(boxes.boxes[i].caption, boxes.boxes[i].text);
}

}  // namespace tonekit

// The box exports take no library lock: they touch no library state but the
// waiting list, which is only used by a thread already holding the lock.
extern "C" int16_t _winDebug(const char* caption, const char* text) {
  if (tonekit::libraryLockDepth() == 0) return tonekit::show(caption, text);
  if (tonekit::waiting.count < tonekit::kWaitingFailureBoxes) {
    tonekit::FailureBox& box = tonekit::waiting.boxes[tonekit::waiting.count++];
    tonekit::copyCut(box.caption, sizeof box.caption, caption);
    tonekit::copyCut(box.text, sizeof box.text, text);
  }
  return IDOK;
}

extern "C" int16_t _winDebugS(const char* caption, const char* format, ...) {
  char text[tonekit::kFailureTextSize];
  va_list values;
  va_start(values, format);
  tonekit::classicFormat(text, sizeof text, format, values);
  va_end(values);
  return _winDebug(caption, text);
}

extern "C" int16_t _winDebugX(const char* caption, uint16_t value) {
  return _winDebugS(caption, "%04X", static_cast<unsigned>(value));
}

extern "C" int16_t _winDebuglX(const char* caption, uint32_t value) {
  return _winDebugS(caption, "%08lX", static_cast<unsigned>(value));
}
