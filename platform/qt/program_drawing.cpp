// What a program drew into a window of its own class, drawn again by Qt
// whenever the widget paints.
#include <QApplication>
#include <QPainter>

#include "platform/qt/control_widgets.h"
#include "platform/ui/drawing.h"

namespace vellato::platform::qt {
namespace {

QColor qtColor(DWORD color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// DT_CENTER wins over DT_RIGHT. Without DT_SINGLELINE, text wraps from the top and the vertical
// bits are ignored. For example, DT_RIGHT|DT_SINGLELINE|DT_BOTTOM gives AlignRight|AlignBottom.
int alignment(UINT format) {
  int flags = (format & DT_CENTER) != 0 ? Qt::AlignHCenter : (format & DT_RIGHT) != 0 ? Qt::AlignRight : Qt::AlignLeft;
  if ((format & DT_SINGLELINE) == 0) return flags | Qt::AlignTop | Qt::TextWordWrap;
  return flags | ((format & DT_VCENTER) != 0  ? Qt::AlignVCenter
                  : (format & DT_BOTTOM) != 0 ? Qt::AlignBottom
                                              : Qt::AlignTop);
}

// RECT keeps edges and QRect keeps a size, so {10,20,50,30} becomes 40 by 10 at (10,20).
QRect qtRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// Starts from the application font, so an empty face or a height of zero or less keeps its family
// or size. Weights of 600 and up draw bold.
QFont programFont(const FontSpec& spec) {
  QFont font = QApplication::font();
  if (!spec.face.empty()) font.setFamily(QString::fromStdString(spec.face));
  if (spec.height > 0) font.setPixelSize(spec.height);
  font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
  return font;
}

// A new drawing only schedules a repaint; the base class still mirrors moves, focus and the rest.
void ChildWindowWidget::mirror(const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Drawing) update();
  MirroredWindow::mirror(model, what);
}

void ChildWindowWidget::paintEvent(QPaintEvent*) {
  const WindowModel* model = WindowModel::find(hwnd());
  if (model == nullptr || model->drawing().empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Items paint in their order, so a later fill covers earlier text inside its rectangle.
  for (const DrawnItem& item : model->drawing()) {
    if (item.kind == DrawnItem::Kind::Fill) {
      p.fillRect(qtRect(item.rect), qtColor(item.color));
      continue;
    }
    p.setFont(programFont(item.font));
    p.setPen(qtColor(item.color));
    p.drawText(qtRect(item.rect), alignment(item.format), shownText(item.text));
  }
}

}  // namespace vellato::platform::qt
