/*
 * Draws a SCROLLBAR window from the model's range and position and turns mouse presses into scroll
 * messages for the platform. mirror copies the range and position when the model's scroll state
 * changes. option() builds the one style option that painting, part rectangles and hit tests all
 * share. A press picks a part with partAt and either starts the repeat timer with an SB_ line or
 * page code or begins a thumb drag. Moves send SB_THUMBTRACK, and a release sends SB_THUMBPOSITION
 * for a drag; endGesture then sends SB_ENDSCROLL, retrying through endRetry_ while the platform
 * refuses it.
 */
#include "platform/qt/scroll_bar_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace vellato::platform::qt {

ScrollBarWidget::ScrollBarWidget(HWND hwnd, QWidget* parent, DWORD style, int width, int height)
    : Mirrored(hwnd, parent), vertical_((style & SBS_VERT) != 0), spin_(vertical_ && height < 3 * width) {
  // The timer stays running after each timeout, and repeatStep restarts it at kRepeatMs, which
  // replaces the longer first interval set by the press.
  repeat_.setSingleShot(false);
  connect(&repeat_, &QTimer::timeout, this, [this] { repeatStep(); });
  // The end of a gesture must not be lost to a full queue: the program may
  // act only on it (a track spin shows the track on release).
  endRetry_.setInterval(10);
  // Retries every 10 ms until the platform takes SB_ENDSCROLL or 100 tries (about a second) have
  // failed; endGesture resets the count.
  connect(&endRetry_, &QTimer::timeout, this, [this] {
    if (input::scroll(this->hwnd(), SB_ENDSCROLL) || ++endRetries_ >= 100) endRetry_.stop();
  });
}

void ScrollBarWidget::mirror(const WindowModel& model, WindowChange what) {
  // Only a scroll change carries range and position; every change also goes on to the base class.
  if (what == WindowChange::Scroll) {
    min_ = model.scrollMin();
    max_ = model.scrollMax();
    pos_ = model.scrollPos();
    update();
  }
  MirroredWindow::mirror(model, what);
}

QStyleOptionSlider ScrollBarWidget::option() const {
  QStyleOptionSlider opt;
  opt.initFrom(this);
  opt.orientation = vertical_ ? Qt::Vertical : Qt::Horizontal;
  if (!vertical_) opt.state |= QStyle::State_Horizontal;
  opt.minimum = min_;
  opt.maximum = max_;
  // While dragging, the thumb follows the pointer's value, not pos_, which the model may not have
  // updated yet.
  opt.sliderPosition = dragging_ ? dragValue_ : pos_;
  opt.sliderValue = opt.sliderPosition;
  opt.singleStep = 1;
  // The page step sizes the thumb: an eighth of the range, at least 1, so 0..100 gives 12 and 0..5
  // gives 1.
  opt.pageStep = std::max(1, (max_ - min_) / 8);
  opt.subControls = QStyle::SC_All;
  // The held part is drawn sunken.
  opt.activeSubControls = pressed_;
  if (pressed_ != QStyle::SC_None) opt.state |= QStyle::State_Sunken;
  return opt;
}

QRect ScrollBarWidget::partRect(QStyle::SubControl part) const {
  // In a spin the upper half is the up arrow and the lower half the down arrow; with height 25
  // they are rows 0..11 and 12..24. Any other part has an empty rectangle.
  if (spin_) {
    const int half = height() / 2;
    if (part == QStyle::SC_ScrollBarSubLine) return QRect(0, 0, width(), half);
    if (part == QStyle::SC_ScrollBarAddLine) return QRect(0, half, width(), height() - half);
    return QRect();
  }
  const QStyleOptionSlider opt = option();
  return style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, this);
}

QStyle::SubControl ScrollBarWidget::partAt(QPoint p) const {
  // A spin has no dead area: every point is one of its two arrows.
  if (spin_) return p.y() < height() / 2 ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
  const QStyleOptionSlider opt = option();
  return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, p, this);
}

int ScrollBarWidget::thumbValueAt(QPoint p) const {
  const QRect groove = partRect(QStyle::SC_ScrollBarGroove);
  const QRect thumb = partRect(QStyle::SC_ScrollBarSlider);
  // The pointer's distance from the groove's start, minus dragOffset_, is where the thumb's start
  // would be; it is mapped over the groove length the thumb can travel. With groove length 200,
  // thumb 40, offset 10 and the pointer 100 in, 90 of 160 pixels in 0..100 gives about 56.
  const int along = vertical_ ? p.y() - groove.y() : p.x() - groove.x();
  const int span = vertical_ ? groove.height() - thumb.height() : groove.width() - thumb.width();
  // span is kept at least 1 for a thumb that fills its groove.
  return QStyle::sliderValueFromPosition(min_, max_, along - dragOffset_, std::max(span, 1));
}

void ScrollBarWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Repaints to draw the focus frame.
  update();
}

void ScrollBarWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // Repaints to erase the focus frame.
  update();
}

void ScrollBarWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!spin_) {
    const QStyleOptionSlider opt = option();
    style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
    drawFocus(p);
    return;
  }
  // Each half of a spin is a bevelled button, sunken while pressed, with its arrow inset by a
  // fifth of its smaller side and at least 2 pixels.
  for (const QStyle::SubControl part : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = partRect(part);
    button.state |= pressed_ == part ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
    QStyleOption arrow = button;
    const int inset = std::max(2, std::min(button.rect.width(), button.rect.height()) / 5);
    arrow.rect = button.rect.adjusted(inset, inset, -inset, -inset);
    style()->drawPrimitive(
        part == QStyle::SC_ScrollBarSubLine ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p,
        this);
  }
  drawFocus(p);
}

// The bar with the focus takes the arrow keys: a frame in the highlight colour says so.
void ScrollBarWidget::drawFocus(QPainter& p) const {
  if (!hasFocus()) return;
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Only the left button counts, and no second gesture starts before the first is released.
  if (e->button() != Qt::LeftButton || held()) return;
  const QPoint at = e->position().toPoint();
  const QStyle::SubControl part = partAt(at);
  switch (part) {
    case QStyle::SC_ScrollBarSubLine:
      code_ = SB_LINEUP;
      break;
    case QStyle::SC_ScrollBarAddLine:
      code_ = SB_LINEDOWN;
      break;
    case QStyle::SC_ScrollBarSubPage:
      code_ = SB_PAGEUP;
      break;
    case QStyle::SC_ScrollBarAddPage:
      code_ = SB_PAGEDOWN;
      break;
    // A thumb press sends nothing yet; the offset keeps the thumb from jumping so its start lines
    // up with the pointer.
    case QStyle::SC_ScrollBarSlider: {
      const QRect thumb = partRect(QStyle::SC_ScrollBarSlider);
      dragging_ = true;
      dragValue_ = pos_;
      dragOffset_ = vertical_ ? at.y() - thumb.y() : at.x() - thumb.x();
      pressed_ = part;
      update();
      return;
    }
    // The groove or no part: nothing happens.
    default:
      return;
  }
  pressed_ = part;
  // A new gesture stops retrying the previous SB_ENDSCROLL.
  endRetry_.stop();
  // One step goes out at once; repeats follow after the longer first pause.
  input::scroll(hwnd(), static_cast<WORD>(code_));
  repeat_.start(kFirstRepeatMs);
  update();
}

void ScrollBarWidget::repeatStep() {
  // A timeout left over from an ended gesture does nothing.
  if (code_ < 0) return;
  input::scroll(hwnd(), static_cast<WORD>(code_));
  repeat_.start(kRepeatMs);
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!dragging_) return;
  const int value = thumbValueAt(e->position().toPoint());
  // Only a change of value sends SB_THUMBTRACK.
  if (value == dragValue_) return;
  dragValue_ = value;
  input::scroll(hwnd(), SB_THUMBTRACK, static_cast<int16_t>(value));
  update();
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || !held()) return;
  // A drag reports its final position before the end of the gesture.
  if (dragging_) input::scroll(hwnd(), SB_THUMBPOSITION, static_cast<int16_t>(dragValue_));
  endGesture();
}

void ScrollBarWidget::endGesture() {
  repeat_.stop();
  code_ = -1;
  dragging_ = false;
  pressed_ = QStyle::SC_None;
  update();
  endRetries_ = 0;
  // If the platform refuses SB_ENDSCROLL, the retry timer keeps sending it.
  if (!input::scroll(hwnd(), SB_ENDSCROLL)) endRetry_.start();
}

// Disabled or hidden mid-gesture: the platform takes no more input from it,
// so the gesture simply stops.
void ScrollBarWidget::abandonGesture() {
  // No SB_ENDSCROLL is sent, and any pending retry stops.
  repeat_.stop();
  endRetry_.stop();
  code_ = -1;
  dragging_ = false;
  pressed_ = QStyle::SC_None;
  update();
}

void ScrollBarWidget::changeEvent(QEvent* e) {
  // Only becoming disabled while a gesture is held abandons it.
  if (e->type() == QEvent::EnabledChange && !isEnabled() && held()) abandonGesture();
  QWidget::changeEvent(e);
}

}  // namespace vellato::platform::qt
