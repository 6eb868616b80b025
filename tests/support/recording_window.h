// A window that records every message it receives, posted or sent, for tests
// that compare message sequences with tables of expected ones.
#pragma once
#include <functional>
#include <ostream>
#include <vector>

#include "platform/ui/window.h"

namespace vellato::testing {

struct RecordedMessage {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool posted = false;  // came through DispatchMessage rather than SendMessage
  bool operator==(const RecordedMessage&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RecordedMessage& m);

class RecordingWindow {
 public:
  // A top-level window, or a child control with that ID when parent is set.
  explicit RecordingWindow(HWND parent = 0, UINT id = 0, DWORD style = 0);
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::vector<RecordedMessage>& messages() const { return messages_; }
  // The recorded messages with one of these numbers, in order.
  std::vector<RecordedMessage> only(std::initializer_list<UINT> numbers) const;
  void clear() { messages_.clear(); }
  // Answers a message instead of DefWindowProc (return the result).
  void setHandler(std::function<LRESULT(UINT, WPARAM, LPARAM)> handler) { handler_ = std::move(handler); }

  // Dispatches queued messages until none is left; returns how many.
  static int pump();

 private:
  static LRESULT procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = 0;
  std::vector<RecordedMessage> messages_;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> handler_;
};

// The recorder's class name, registered by the first RecordingWindow.
extern const char* const kRecorderClass;

}  // namespace vellato::testing
