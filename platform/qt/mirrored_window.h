// One platform window drawn by one widget. The widget shows what the model
// says and never changes state on its own: the user's gestures go to the
// platform's input API, and the model's answer comes back as a change.
#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

#include "platform/ui/frontend.h"
#include "platform/ui/window_model.h"

namespace vellato::platform::qt {

class MirroredWindow {
 public:
  explicit MirroredWindow(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~MirroredWindow() = default;
  MirroredWindow(const MirroredWindow&) = delete;
  MirroredWindow& operator=(const MirroredWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  virtual QWidget* widget() = 0;
  // Brings the widget in line with the model after `what` changed.
  virtual void mirror(const WindowModel& model, WindowChange what);
  // Every part of the state, as after creation.
  void mirrorAll(const WindowModel& model);

 private:
  HWND hwnd_;
};

// The model's bytes as a Qt string (UTF-8 when valid, else Windows-1252).
QString shownText(const std::string& bytes);
// Where a byte offset into the model's text falls in shownText(bytes).
int shownOffset(const std::string& bytes, size_t offset);
// The classic virtual key of a Qt key, 0 for keys the platform has none for.
WORD virtualKey(int qtKey);

// A control widget: never takes focus by itself (focus follows the model)
// and hands Tab to the dialog's routing instead of Qt's focus chain.
template <class Base>
class Mirrored : public Base, public MirroredWindow {
 public:
  Mirrored(HWND hwnd, QWidget* parent) : Base(parent), MirroredWindow(hwnd) { this->setFocusPolicy(Qt::NoFocus); }
  QWidget* widget() override { return this; }

 protected:
  bool event(QEvent* e) override;
};

// The frame of a window or control whose style asks for a dialog frame or a
// border: the classic raised panel, 2 pixels along the widget's edge.
inline constexpr int kFrameWidth = 2;
void drawRaisedFrame(QPainter& p, const QWidget& w);

// A key pressed (repeating while held) or let go, with Shift and Alt, on the
// keyboard of the top-level window that holds `hwnd`: the program reads it
// at the control that has the focus then, which Qt's focus may not know yet.
// A release reaches the program up to kKeyReleaseWaitMs later: X reports a
// held key's repeats as releases, each followed by a press with the same
// time stamp, which Qt does not always mark as repeats; such a pair is one
// repeat of the key still held. False for a key the platform has no number for.
inline constexpr int kKeyReleaseWaitMs = 50;
bool forwardKey(HWND hwnd, const QKeyEvent* e);
// Whether a key's release waits that moment now.
bool keyReleaseWaiting();
// Tab and Shift+Tab belong to the dialog's routing, not to Qt's focus chain.
bool sendDialogKey(HWND hwnd, const QKeyEvent* e);
// The Menu key or Shift+F10 inside a window whose system menu has the
// program's items: pressed, the menu opens; pressed or let go, the key goes
// no further.
bool openSystemMenuByKey(QWidget* inside, const QKeyEvent* e);

template <class Base>
bool Mirrored<Base>::event(QEvent* e) {
  const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  if (key && sendDialogKey(hwnd(), static_cast<QKeyEvent*>(e))) return true;
  if (key && openSystemMenuByKey(this, static_cast<QKeyEvent*>(e))) return true;
  return Base::event(e);
}

}  // namespace vellato::platform::qt
