#include "platform/qt/qt_frontend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "platform/qt/control_widgets.h"
#include "platform/qt/mirrored_window.h"
#include "platform/qt/scroll_bar_widget.h"
#include "platform/qt/top_level_widget.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace vellato::platform::qt {
namespace {

// A plain note on a round badge, until the program gives its own icon.
QIcon defaultProgramIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2E, 0x5E, 0x8C));
  p.drawEllipse(2, 2, 60, 60);
  p.setBrush(Qt::white);
  p.drawEllipse(16, 38, 16, 12);
  p.drawRect(28, 14, 4, 30);
  p.drawRect(28, 14, 18, 5);
  return QIcon(pixmap);
}

bool isFrame(const WindowModel& model) {
  return model.className() == "BorShade" || (model.style() & BS_TYPEMASK) == BS_GROUPBOX;
}

bool isFrameItem(const DLGITEMTEMPLATE& item, std::string_view cls) {
  return cls == "BorShade" || (cls == "BUTTON" && (item.style & BS_TYPEMASK) == BS_GROUPBOX);
}

// The pixels a template control needs beside its text, as its widget draws
// it; -1 for a control whose text is not a label of its own.
int roomBesideText(const DLGITEMTEMPLATE& item, const QStyle& style) {
  const std::string_view cls = item.className != nullptr ? item.className : "";
  if (cls == "STATIC" || cls == "BorStatic") return (item.style & (WS_DLGFRAME | WS_BORDER)) != 0 ? 2 * kFrameWidth : 0;
  if (cls != "BUTTON" && cls != "BorCheck" && cls != "BorRadio" && cls != "BorShade") return -1;
  const DWORD type = item.style & BS_TYPEMASK;
  if (isFrameItem(item, cls)) return FrameWidget::kTitlePadding;
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
      type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    return style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  }
  return 2 * (style.pixelMetric(QStyle::PM_ButtonMargin) + style.pixelMetric(QStyle::PM_DefaultFrameWidth));
}

}  // namespace

bool SessionEndFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
  input::endSession();
  return true;
}

QFont standInDialogFont() {
  const QStringList standIns = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")};
  for (const char* classic : {"MS Sans Serif", "Helv"})
    QFont::insertSubstitutions(QString::fromLatin1(classic), standIns);
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("MS Sans Serif"));
  return font;
}

POINT dialogFontCharSize(const QFont& font) {
  const QFontMetrics fm(font);
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return POINT{static_cast<int16_t>((letters / 26 + 1) / 2), static_cast<int16_t>(fm.height())};
}

QtFrontEnd::QtFrontEnd(const QFont& dialogFont)
    : dispatcher_(QCoreApplication::eventDispatcher()),
      dialogFont_(dialogFont),
      charSize_(dialogFontCharSize(dialogFont)),
      programIcon_(defaultProgramIcon()) {
  // Qt's own windows (the help viewer) in it too.
  QApplication::setFont(dialogFont_);
  QApplication::setQuitOnLastWindowClosed(false);
  QCoreApplication::instance()->installEventFilter(&sessionEnd_);
  QApplication::setWindowIcon(programIcon_);
  previous_ = &frontEnd();
  setFrontEnd(this);
  setHelpViewer(&helpViewer_);
}

QtFrontEnd::~QtFrontEnd() {
  QCoreApplication::instance()->removeEventFilter(&sessionEnd_);
  if (&frontEnd() == this) setFrontEnd(previous_);
  setHelpViewer(nullptr);
  // Top-level widgets own their children; delete those first.
  std::vector<QWidget*> topLevels;
  for (auto& [hwnd, window] : windows_) {
    if (window->widget()->isWindow()) topLevels.push_back(window->widget());
  }
  windows_.clear();
  for (QWidget* w : topLevels) delete w;
}

POINT QtFrontEnd::dialogCharSize(const DLGTEMPLATE& t) const {
  const QFontMetrics fm(dialogFont_);
  int width = charSize_.x;
  for (UINT i = 0; i < t.itemCount && t.items != nullptr; ++i) {
    const DLGITEMTEMPLATE& item = t.items[i];
    const int beside = roomBesideText(item, *QApplication::style());
    // A frame's title is one line; a label in a place of two lines or more wraps.
    const bool oneLine = isFrameItem(item, item.className != nullptr ? item.className : "") ||
                         item.cy * charSize_.y / 8 < 2 * fm.height();
    if (beside < 0 || !oneLine || item.text == nullptr || item.text[0] == '\0' || item.cx <= 0) continue;
    QString label = shownText(item.text);
    label.remove(QLatin1Char('&'));
    const int needed = fm.horizontalAdvance(label) + beside;
    width = std::max(width, (needed * 4 + item.cx - 1) / item.cx);
  }
  // A template with a place far too small for its text is not worth a dialog twice as wide.
  return POINT{static_cast<int16_t>(std::min(width, 2 * charSize_.x)), charSize_.y};
}

POINT QtFrontEnd::textExtent(const char* text, int16_t count) const {
  const QFontMetrics fm(dialogFont_);
  const int width =
      fm.horizontalAdvance(shownText(std::string(text, static_cast<size_t>(std::max<int16_t>(count, 0)))));
  return POINT{static_cast<int16_t>(std::min(width, 0x7FFF)), static_cast<int16_t>(std::min(fm.height(), 0x7FFF))};
}

POINT QtFrontEnd::textExtentInFont(const char* text, int16_t count, const FontSpec& font) const {
  const QFontMetrics fm(programFont(font));
  const int width =
      fm.horizontalAdvance(shownText(std::string(text, static_cast<size_t>(std::max<int16_t>(count, 0)))));
  return POINT{static_cast<int16_t>(std::min(width, 0x7FFF)), static_cast<int16_t>(std::min(fm.height(), 0x7FFF))};
}

std::string QtFrontEnd::clipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }

void QtFrontEnd::setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(shownText(text)); }

void QtFrontEnd::setProgramIcon(const QIcon& icon) {
  programIconSet_ = true;
  programIcon_ = icon;
  QApplication::setWindowIcon(icon);
  for (auto& [hwnd, window] : windows_) {
    const WindowModel* model = WindowModel::find(hwnd);
    if (window->widget()->isWindow() && model != nullptr && model->icon() == 0) window->widget()->setWindowIcon(icon);
  }
}

QIcon QtFrontEnd::iconFor(HICON icon) {
  if (icon == 0) return programIcon_;
  if (const auto it = classIcons_.find(icon); it != classIcons_.end()) return it->second;
  const IconImage image = iconImage(icon);
  QImage decoded;
  if (image.data != nullptr && image.size <= static_cast<size_t>(INT_MAX)) {
    decoded = QImage::fromData(image.data, static_cast<int>(image.size));
  }
  if (decoded.isNull()) return programIcon_;
  const QIcon result(QPixmap::fromImage(decoded));
  classIcons_[icon] = result;
  if (!programIconSet_) setProgramIcon(result);
  return result;
}

QWidget* QtFrontEnd::widget(HWND hwnd) const {
  const auto it = windows_.find(hwnd);
  return it != windows_.end() ? it->second->widget() : nullptr;
}

MirroredWindow* QtFrontEnd::create(HWND hwnd) {
  const WindowModel* model = WindowModel::find(hwnd);
  if (model == nullptr) return nullptr;
  QWidget* parent = widget(model->parent());
  if (model->parent() == 0 || parent == nullptr) return new TopLevelWidget(hwnd, *model, *this);
  const DWORD style = model->style();
  const RECT r = model->rect();
  switch (model->kind()) {
    case ControlKind::Button: {
      if (isFrame(*model)) return new FrameWidget(hwnd, parent);
      const DWORD type = style & BS_TYPEMASK;
      if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
        return new CheckBoxWidget(hwnd, parent);
      }
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return new RadioButtonWidget(hwnd, parent);
      return new PushButtonWidget(hwnd, parent);
    }
    case ControlKind::Static:
      return new StaticWidget(hwnd, parent, style);
    case ControlKind::Edit:
      return new EditWidget(hwnd, parent, style);
    case ControlKind::ListBox:
      return new ListBoxWidget(hwnd, parent, style);
    case ControlKind::ComboBox:
      return new ComboBoxWidget(hwnd, parent);
    case ControlKind::ScrollBar:
      return new ScrollBarWidget(hwnd, parent, style, r.right - r.left, r.bottom - r.top);
    case ControlKind::Window:
    case ControlKind::Dialog:
      break;
  }
  return new ChildWindowWidget(hwnd, parent);
}

void QtFrontEnd::windowChanged(HWND hwnd, WindowChange what) {
  if (what == WindowChange::Created) {
    MirroredWindow* window = create(hwnd);
    if (window == nullptr) return;
    // Drawn in the font the layout was measured with, whatever fonts the
    // desktop's theme gives each kind of widget, now or later.
    window->widget()->setFont(dialogFont_);
    windows_[hwnd] = window;
    window->mirrorAll(*WindowModel::find(hwnd));
    return;
  }
  const auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  if (what == WindowChange::Destroyed) {
    // Children went first, each with its own notice.
    MirroredWindow* window = it->second;
    windows_.erase(it);
    window->widget()->hide();
    delete window->widget();
    return;
  }
  if (const WindowModel* model = WindowModel::find(hwnd)) it->second->mirror(*model, what);
}

void QtFrontEnd::waitForMessage() {
  // A post sets the flag before it wakes the dispatcher, so a post that
  // lands between the queue's check and the wait still ends the wait.
  while (!posted_.exchange(false, std::memory_order_acq_rel)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void QtFrontEnd::wake() {
  // Thread-safe and allocation-free: an atomic and a write to the
  // dispatcher's wake-up descriptor, only for the first post the loop has
  // not yet taken (the wait ends for it, and the later ones are in the queue).
  if (!posted_.exchange(true, std::memory_order_acq_rel) && dispatcher_ != nullptr) dispatcher_->wakeUp();
}

void QtFrontEnd::yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace vellato::platform::qt
