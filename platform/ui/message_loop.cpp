// Posting, sending, reading and dispatching messages, and registered message names.
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/monotonic_clock.h"
#include "platform/base/text.h"
#include "platform/timer/due_time.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

DWORD messageTime() { return static_cast<DWORD>(base::monotonicMilliseconds()); }

bool inRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (min <= message && message <= max); }
bool rangeHasQuit(UINT min, UINT max) { return inRange(WM_QUIT, min, max); }

// The keys that are down as of the input last read from the queue.
bool keysDown[256] = {};

void noteKey(const MSG& msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if ((down || up) && msg.wParam < 256) keysDown[msg.wParam] = down;
}

// WM_PAINT is made, not queued: for a window left invalid, when nothing
// else waits.
bool pendingPaint(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!inRange(WM_PAINT, min, max)) return false;
  for (HWND h : liveWindows()) {
    const Window* w = findWindow(h);
    if (w->paintPending && (hwnd == 0 || hwnd == h)) {
      *msg = MSG{h, WM_PAINT, 0, 0, messageTime()};
      return true;
    }
  }
  return false;
}

thread_local bool deliveringSent = false;

// Registered messages: one number per name from 0xC000 up, names compared
// without case, the same number for every caller in the process.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr size_t kMaxRegisteredMessages = 0x4000;

LRESULT callProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool sent) {
  const Window* w = findWindow(hwnd);
  if (w == nullptr || w->proc == nullptr) return 0;
  const bool outer = deliveringSent;
  deliveringSent = sent;
  struct Restore {
    bool value;
    ~Restore() { deliveringSent = value; }
  } restore{outer};
  // Procedures may be C++; nothing thrown may leave through the C interface.
  try {
    return w->proc(hwnd, msg, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// The text of a posted set-text goes into the message itself.
void carryText(MSG& msg) {
  base::copyText(msg.text, sizeof msg.text, static_cast<const char*>(ParamPointer(msg.lParam)));
  msg.carriesText = TRUE;
  msg.lParam = 0;
}

// A key typed ahead goes to the control that has the focus when it is read.
void toFocus(MSG* msg) {
  const UINT offset = msg->message - kInputFocusKey;
  if (msg->message < kInputFocusKey || offset > WM_SYSKEYUP - WM_KEYDOWN) return;
  msg->message = static_cast<UINT>(WM_KEYDOWN + offset);
  for (const Window* w = findWindow(GetFocus()); w != nullptr; w = findWindow(w->parent())) {
    if (w->handle() == msg->hwnd) {
      msg->hwnd = GetFocus();
      return;
    }
  }
}

// A message just read points at its own copy of the text, and a key typed
// ahead at the focus.
bool delivered(MSG* msg) {
  if (msg->carriesText) msg->lParam = PointerParam(msg->text);
  toFocus(msg);
  return true;
}

// A key that types a character, as TranslateMessage sees it (no shift
// state); with Ctrl held a letter types its control character (Ctrl+C: 3)
// and other keys none.
int characterOfKey(WPARAM key, bool control) {
  if (control) return key >= 'A' && key <= 'Z' ? static_cast<int>(key - 'A' + 1) : -1;
  switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
      return key;
    default:
      break;
  }
  if (key >= '0' && key <= '9') return key;
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  return -1;
}

}  // namespace
}  // namespace vellato::platform

using namespace vellato::platform;

namespace {

BOOL post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, MessageQueue::Room room) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (hwnd != 0 && !isLiveWindow(hwnd)) return FALSE;
    MSG queued{hwnd, msg, wParam, lParam, messageTime()};
    if (msg == WM_SETTEXT) carryText(queued);
    if (!messageQueue().post(queued, room)) return FALSE;
    // From a timer callback the loop is woken once the callback is over: the
    // wake-up of another thread must not delay the messages it sends.
    vellato::timer::afterThisRun([] { frontEnd().wake(); });
    return TRUE;
  });
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return post(hwnd, msg, wParam, lParam, MessageQueue::Room::Ordinary);
}

BOOL PostNotice(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return post(hwnd, msg, wParam, lParam, MessageQueue::Room::Notice);
}

BOOL PostLatestNotice(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return post(hwnd, msg, wParam, lParam, MessageQueue::Room::LatestNotice);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return vellato::base::guarded(0, [&]() -> LRESULT {
    if (!onProgramThread()) return 0;
    return callProcedure(hwnd, msg, wParam, lParam, true);
  });
}

BOOL InSendMessage(void) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL { return deliveringSent ? TRUE : FALSE; });
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (msg == nullptr || !onProgramThread()) return FALSE;
    for (;;) {
      showRequestedMessageBoxes();
      if (messageQueue().take(msg, hwnd, filterMin, filterMax, true) && delivered(msg)) {
        noteKey(*msg);
        windowTimerMessageTaken(*msg);
        return msg->message != WM_QUIT ? TRUE : FALSE;
      }
      int16_t code = 0;
      if (rangeHasQuit(filterMin, filterMax) && messageQueue().takeQuit(&code, true)) {
        *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(code), 0, messageTime()};
        return FALSE;
      }
      if (pendingPaint(msg, hwnd, filterMin, filterMax)) return TRUE;
      frontEnd().waitForMessage();
    }
  });
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (msg == nullptr || !onProgramThread()) return FALSE;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (messageQueue().take(msg, hwnd, filterMin, filterMax, remove) && delivered(msg)) {
        if (remove) {
          noteKey(*msg);
          windowTimerMessageTaken(*msg);
        }
        return TRUE;
      }
      int16_t code = 0;
      if (rangeHasQuit(filterMin, filterMax) && messageQueue().takeQuit(&code, remove)) {
        *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(code), 0, messageTime()};
        return TRUE;
      }
      if (pendingPaint(msg, hwnd, filterMin, filterMax)) return TRUE;
      if (attempt == 0 && (removeFlags & PM_NOYIELD) == 0) {
        frontEnd().yield();
      } else {
        break;
      }
    }
    return FALSE;
  });
}

BOOL TranslateMessage(const MSG* msg) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const int ch = characterOfKey(msg->wParam, keysDown[VK_CONTROL]);
    if (ch < 0) return FALSE;
    // The character is the next message read, ahead of the key's release;
    // with Alt held it is a system character (a mnemonic).
    const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return messageQueue().postFront(MSG{msg->hwnd, message, static_cast<WPARAM>(ch), msg->lParam, msg->time}) ? TRUE
                                                                                                              : FALSE;
  });
}

LRESULT DispatchMessage(const MSG* msg) {
  return vellato::base::guarded(0, [&]() -> LRESULT {
    if (msg == nullptr || msg->hwnd == 0 || !onProgramThread()) return 0;
    // A fresh pointer to the carried text, however long ago the message was read.
    const LPARAM lParam = msg->carriesText ? PointerParam(msg->text) : msg->lParam;
    return callProcedure(msg->hwnd, msg->message, msg->wParam, lParam, false);
  });
}

int16_t GetKeyState(int16_t virtualKey) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (virtualKey < 0 || virtualKey > 255 || !onProgramThread()) return 0;
    return keysDown[virtualKey] ? static_cast<int16_t>(-128) : 0;
  });
}

void PostQuitMessage(int16_t exitCode) {
  vellato::base::guarded([&] {
    messageQueue().postQuit(exitCode);
    frontEnd().wake();
  });
}

UINT RegisterWindowMessage(LPCSTR name) {
  return vellato::base::guarded(0, [&]() -> UINT {
    if (name == nullptr || IS_INTRESOURCE(name) || name[0] == '\0') return 0;
    static std::mutex mutex;
    static std::vector<std::string> names;
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < names.size(); ++i) {
      if (vellato::base::sameName(names[i], name)) return static_cast<UINT>(kFirstRegisteredMessage + i);
    }
    if (names.size() == kMaxRegisteredMessages) return 0;
    names.emplace_back(name);
    return static_cast<UINT>(kFirstRegisteredMessage + names.size() - 1);
  });
}
