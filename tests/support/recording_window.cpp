/*
 * Records every message that reaches windows of one class by routing the shared procedure to a
 * RecordingWindow through a map keyed by handle. The constructor sets `creating` around
 * CreateWindow so messages that arrive before the handle is known still find the recorder.
 * WM_DESTROY removes the handle from the map, and the destructor checks the map before it destroys
 * anything.
 */
#include "recording_window.h"

#include <map>

namespace vellato::testing {

const char* const kRecorderClass = "VellatoRecorder";

namespace {
std::map<HWND, RecordingWindow*>& recorders() {
  static std::map<HWND, RecordingWindow*> r;
  return r;
}
// Messages sent during CreateWindow arrive before the handle is known.
RecordingWindow* creating = nullptr;
}  // namespace

std::ostream& operator<<(std::ostream& out, const RecordedMessage& m) {
  return out << "{hwnd " << m.hwnd << ", msg 0x" << std::hex << m.message << std::dec << ", w " << m.wParam << ", l 0x"
             << std::hex << static_cast<DWORD>(m.lParam) << std::dec << (m.posted ? ", posted}" : ", sent}");
}

RecordingWindow::RecordingWindow(HWND parent, UINT id, DWORD style) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &RecordingWindow::procedure;
  wc.lpszClassName = kRecorderClass;
  RegisterClass(&wc);  // fails harmlessly when already registered
  creating = this;
  // With a parent, the window becomes a visible child control; without one, only the given style
  // is used.
  const DWORD fullStyle = style | (parent != 0 ? WS_CHILD | WS_VISIBLE : 0);
  hwnd_ = CreateWindow(kRecorderClass, "", fullStyle, 0, 0, 100, 20, parent, id, 0, nullptr);
  creating = nullptr;
  if (hwnd_ != 0) recorders()[hwnd_] = this;
}

RecordingWindow::~RecordingWindow() {
  const auto it = recorders().find(hwnd_);
  // If the handle is missing from the map or belongs to another recorder, the window was already
  // destroyed and is left alone.
  if (it == recorders().end() || it->second != this) return;  // already destroyed
  DestroyWindow(hwnd_);
  recorders().erase(hwnd_);
}

std::vector<RecordedMessage> RecordingWindow::only(std::initializer_list<UINT> numbers) const {
  std::vector<RecordedMessage> result;
  for (const auto& m : messages_) {
    for (UINT n : numbers) {
      // Every number is tested against each message, so results keep message order, and a number
      // listed twice adds a message twice.
      if (m.message == n) result.push_back(m);
    }
  }
  return result;
}

int RecordingWindow::pump() {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (msg.message == WM_QUIT) {
      // WM_QUIT is posted again instead of being dispatched, and it is not counted.
      PostQuitMessage(static_cast<int16_t>(msg.wParam));  // left for the test to see
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}

LRESULT RecordingWindow::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  RecordingWindow* self = creating;
  if (auto it = recorders().find(hwnd); it != recorders().end()) self = it->second;
  if (self == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  self->messages_.push_back(RecordedMessage{hwnd, msg, wParam, lParam, InSendMessage() == FALSE});
  if (msg == WM_DESTROY) recorders().erase(hwnd);
  // The message is recorded before the handler's result is returned instead of DefWindowProc's.
  if (self->handler_) return self->handler_(msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace vellato::testing
