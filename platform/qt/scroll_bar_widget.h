// SCROLLBAR controls. A horizontal bar (or a tall vertical one) is drawn as
// a scroll bar: arrows send line steps, the shaft page steps, both repeating
// while held, and the thumb sends SB_THUMBTRACK while dragged. A short
// vertical bar is a spin, used only for its two arrows. Every gesture ends
// with SB_ENDSCROLL when the button is let go.
#pragma once
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <utility>

#include "platform/qt/mirrored_window.h"

namespace vellato::platform::qt {

class ScrollBarWidget final : public Mirrored<QWidget> {
 public:
  // Classic repeat: a pause after the press, then a steady rate.
  static constexpr int kFirstRepeatMs = 400;
  static constexpr int kRepeatMs = 50;

  ScrollBarWidget(HWND hwnd, QWidget* parent, DWORD style, int width, int height);
  void mirror(const WindowModel& model, WindowChange what) override;

  bool spin() const { return spin_; }
  std::pair<int, int> range() const { return {min_, max_}; }
  int position() const { return pos_; }
  bool held() const { return code_ >= 0 || dragging_; }
  // One more step of the part held down (the repeat timer calls it).
  void repeatStep();
  // The rectangle of a part in widget coordinates, for tests and hit tests.
  QRect partRect(QStyle::SubControl part) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // The keyboard reaches a bar with the focus: it shows a focus frame.
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QStyleOptionSlider option() const;
  void drawFocus(QPainter& p) const;
  QStyle::SubControl partAt(QPoint p) const;
  int thumbValueAt(QPoint p) const;
  void endGesture();
  void abandonGesture();

  bool vertical_;
  bool spin_;
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  int code_ = -1;  // SB_ code of the held arrow or shaft, -1 for none
  QStyle::SubControl pressed_ = QStyle::SC_None;
  bool dragging_ = false;
  int dragValue_ = 0;
  int dragOffset_ = 0;  // from the thumb's start to the press, along the bar
  QTimer repeat_;
  QTimer endRetry_;
  int endRetries_ = 0;
};

}  // namespace vellato::platform::qt
