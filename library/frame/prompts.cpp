// The debug kit's prompts: a one-line text prompt built from plain child
// windows with a loop of its own, a status box sized to its text, the
// platform's open chooser for one MIDI file, and a number read from a text.
// No modal loop runs under the library lock: it would stall the timer
// callback for as long as the user takes.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/choosers/file_chooser.h"
#include "platform/ui/display_context.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

constexpr size_t kAnswerSize = 32;  // 31 bytes and the terminator
// What is read of the field to cut the answer from: room for its last
// character to be whole.
constexpr int16_t kTypedSize = kAnswerSize + 4;
constexpr size_t kPathSize = 128;

// The two windows of the status box; 0 when none is open.
HWND statusFrame = 0;
HWND statusLabel = 0;

enum : int16_t { kPromptFrame = 1000, kPromptLabel = 1001, kPromptField = 1002 };

// Runs the prompt's loop until Enter, Tab or Escape in the field. A quit
// request ends it as Escape does and is posted again for the caller's loop.
void waitForAnswer(HWND field, char* answer) {
  MSG msg{};
  for (;;) {
    if (!IsWindow(field)) return;  // its parent went: nothing can answer
    if (!GetMessage(&msg, 0, 0, 0xD000)) {
      PostQuitMessage(static_cast<int16_t>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    bool ended = false;
    if (msg.message == WM_CHAR && msg.hwnd == field) {
      if (msg.wParam == 13 || msg.wParam == 9) {
        // Cut to the answer's room at a character's start, never inside one.
        char typed[kTypedSize];
        const auto length = static_cast<size_t>(std::max<int16_t>(GetWindowText(field, typed, sizeof typed), 0));
        const size_t kept = vellato::base::wholeUtf8Prefix(std::string_view(typed, length), kAnswerSize - 1);
        vellato::base::copyText(answer, kAnswerSize, std::string_view(typed, kept));
        ended = true;
      } else if (msg.wParam == 27) {
        answer[0] = '\0';
        ended = true;
      }
      if (ended) msg.message = WM_NULL;  // the ending key goes no further
    }
    DispatchMessage(&msg);
    if (ended) return;
  }
}

int16_t askForString(const char* prompt, char* answer, HWND parent) {
  char typed[kAnswerSize] = "";
  const HWND frame = CreateWindow("STATIC", "", WS_CHILD | SS_SIMPLE | WS_DLGFRAME | WS_CLIPSIBLINGS, 50, 20, 400, 45,
                                  parent, kPromptFrame, 0, nullptr);
  const HWND label = CreateWindow("STATIC", prompt != nullptr ? prompt : "", WS_CHILD | SS_SIMPLE | WS_VISIBLE, 60, 35,
                                  260, 25, parent, kPromptLabel, 0, nullptr);
  const HWND field = CreateWindow("EDIT", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE, 330, 30, 110, 25,
                                  parent, kPromptField, 0, nullptr);
  if (frame != 0 && label != 0 && field != 0) {
    for (HWND w : {frame, label, field}) {
      ShowWindow(w, SW_SHOW);
      UpdateWindow(w);
    }
    SetFocus(field);
    waitForAnswer(field, typed);
  }
  for (HWND w : {field, label, frame}) {
    if (IsWindow(w)) SendMessage(w, WM_CLOSE, 0, 0);
  }
  if (answer != nullptr) vellato::base::copyText(answer, kAnswerSize, typed);
  return static_cast<int16_t>(std::strlen(typed));
}

// A decimal number as "%d" reads it into a 16-bit integer: blanks, a sign,
// digits; the low 16 bits of what the digits make.
bool readNumber(const char* text, int16_t& value) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  uint16_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<unsigned>(*p - '0'));
  value = static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - magnitude) : magnitude);
  return true;
}

void closeStatusBox() {
  for (HWND w : {statusLabel, statusFrame}) {
    if (IsWindow(w)) SendMessage(w, WM_CLOSE, 0, 0);
  }
  statusFrame = statusLabel = 0;
}

HWND openStatusBox(HWND owner, const char* text) {
  const HDC dc = GetDC(owner);
  const DWORD extent = GetTextExtent(dc, text, static_cast<int16_t>(strnlen(text, 0x7FFF)));
  ReleaseDC(owner, dc);
  const int width = LOWORD(extent);
  const int height = HIWORD(extent);
  auto fit = [](int v) { return static_cast<int16_t>(v < 0x7FFF ? v : 0x7FFF); };
  statusFrame = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 100, fit(width + 100),
                             fit(height + 50), owner, 0, 0, nullptr);
  statusLabel = statusFrame != 0 ? CreateWindow("STATIC", text, WS_CHILD | SS_CENTER | WS_VISIBLE, 50, 25, fit(width),
                                                fit(height), statusFrame, 0, 0, nullptr)
                                 : 0;
  return statusLabel;
}

}  // namespace
}  // namespace tonekit

extern "C" int16_t _GetNum(const char* text, int16_t* target) {
  return tonekit::locked(int16_t{0}, [&]() -> int16_t {
    if (text == nullptr || text[0] == '\0') return 0;
    int16_t value = 0;
    if (tonekit::readNumber(text, value) && target != nullptr) *target = value;
    return 1;
  });
}

extern "C" int16_t _GetString(const char* prompt, char* answer, HWND parent) {
  return vellato::base::guarded(int16_t{0}, [&] { return tonekit::askForString(prompt, answer, parent); });
}

extern "C" HWND _statusBox(HWND owner, const char* text) {
  return tonekit::locked(HWND{0}, [&]() -> HWND {
    if (text == nullptr || text[0] == '\0') {
      tonekit::closeStatusBox();
      return 0;
    }
    return tonekit::openStatusBox(owner, text);
  });
}

// The caller's buffer changes only when a file was chosen: a path that does
// not fit it is refused by the chooser, never cut.
extern "C" int16_t _GetFilename(char* path, HWND owner) {
  return vellato::base::guarded(int16_t{0}, [&]() -> int16_t {
    if (path == nullptr) return 0;
    char chosen[tonekit::kPathSize];
    vellato::base::copyText(chosen, sizeof chosen, path);
    OPENFILENAME request{};
    request.hwndOwner = owner;
    request.lpstrFile = chosen;
    request.nMaxFile = sizeof chosen;
    request.lpstrTitle = "MIDI File to Open";
    request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&request)) return 0;
    vellato::base::copyText(path, tonekit::kPathSize, chosen);
    return 1;
  });
}
