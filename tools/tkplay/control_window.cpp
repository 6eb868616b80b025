/*
 * Creates a hidden top-level window with a list box and a static field as children, under the
 * library's ids for them. Messages sent to that window are handed on to a ControlListener. The
 * static procedure finds its object only through a process-wide pointer that the constructor sets,
 * so the newest ControlWindow gets every notice. Construction fails softly: if any window cannot
 * be made, window_ is left 0 and valid() is false.
 */
#include "tools/tkplay/control_window.h"

#include "library/tonekit.h"
#include "platform/ui/window.h"
#include "tools/tkplay/interrupts.h"

namespace tkplay {
namespace {

constexpr const char* kClassName = "TkplayControl";
ControlWindow* current = nullptr;  // one control window per process

}  // namespace

ControlWindow::ControlWindow(ControlListener& listener) : listener_(listener) {
  current = this;
  // The class is registered once per process; a failed registration is tried again at the next
  // construction.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = kClassName;
    registered = RegisterClass(&wc) != 0;
  }
  // Returns 0 on failure, which procedure then never matches as the timer message.
  timerMessage_ = RegisterWindowMessage(TONEKIT_TIMER_MESSAGE_NAME);
  window_ = CreateWindow(kClassName, "tkplay", 0, 0, 0, 200, 100, 0, 0, 0, nullptr);
  if (window_ == 0) return;
  list_ = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 200, 80, window_, TONEKIT_TEXT_LIST, 0, nullptr);
  tempoField_ = CreateWindow("STATIC", "", WS_CHILD | SS_LEFT, 0, 80, 40, 12, window_, TONEKIT_TEMPO_FIELD, 0, nullptr);
  if (list_ == 0 || tempoField_ == 0) {
    DestroyWindow(window_);
    window_ = 0;
  }
}

ControlWindow::~ControlWindow() {
  if (window_ != 0) DestroyWindow(window_);
  current = nullptr;
}

bool ControlWindow::takeLine(std::string& line) {
  const LRESULT count = SendMessage(list_, LB_GETCOUNT, 0, 0);
  if (count <= 0) return false;
  const LRESULT length = SendMessage(list_, LB_GETTEXTLEN, 0, 0);
  if (length < 0) return false;
  // One extra character for the terminating null that LB_GETTEXT writes; resize drops it
  // afterwards.
  line.assign(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list_, LB_GETTEXT, 0, PointerParam(line.data()));
  line.resize(static_cast<size_t>(length));
  // Index 0 holds the oldest line; deleting it lets the next call take the one after it.
  SendMessage(list_, LB_DELETESTRING, 0, 0);
  return true;
}

std::string ControlWindow::tempoText() const {
  char text[32] = "";
  GetWindowText(tempoField_, text, sizeof text);
  return text;
}

LRESULT ControlWindow::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ControlWindow* self = current;
  // Messages sent during CreateWindow arrive while window_ is still 0. Those, and any other
  // window's messages, get default handling.
  if (self == nullptr || hwnd != self->window_) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == self->timerMessage_ && msg != 0) {
    self->listener_.onPosition(lParam);
    return 0;
  }
  if (msg == WM_COMMAND) {
    switch (wParam) {
      case TONEKIT_STOP_COMMAND:
        // Only a zero lParam counts as the song's end; other stop commands are consumed without a
        // listener call.
        if (lParam == 0) self->listener_.onSongEnd();
        return 0;
      case kInterruptCommand:
        self->listener_.onInterrupt();
        return 0;
      case TONEKIT_TIME_SIGNATURE_NOTICE: {
        const auto value = static_cast<DWORD>(lParam);
        self->listener_.onTimeSignature(TONEKIT_NOTICE_BEATS(value), TONEKIT_NOTICE_DENOMINATOR(value));
        return 0;
      }
      default:
        break;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tkplay
