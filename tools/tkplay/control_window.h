// The hidden window that tkplay gives the library as its control window: it
// holds the text-event list and the tempo field that the library writes to,
// and receives the position notices, the time signatures and the end-of-song
// command (the panel contract of tonekit.h).
#pragma once
#include <string>

#include "platform/types.h"

namespace tkplay {

class ControlListener {
 public:
  virtual ~ControlListener() = default;
  virtual void onPosition(int32_t tick) = 0;
  virtual void onTimeSignature(int beats, int denominator) = 0;
  virtual void onSongEnd() = 0;
  virtual void onInterrupt() = 0;
};

class ControlWindow {
 public:
  explicit ControlWindow(ControlListener& listener);
  ~ControlWindow();
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  bool valid() const { return window_ != 0; }
  HWND hwnd() const { return window_; }
  HWND tempoField() const { return tempoField_; }
  UINT timerMessage() const { return timerMessage_; }
  // Takes the oldest line the library appended to the list; false when empty.
  bool takeLine(std::string& line);
  std::string tempoText() const;

 private:
  static LRESULT procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  ControlListener& listener_;
  HWND window_ = 0;
  HWND list_ = 0;
  HWND tempoField_ = 0;
  UINT timerMessage_ = 0;
};

}  // namespace tkplay
