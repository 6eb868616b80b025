#include "platform/qt/top_level_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/qt_frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace vellato::platform::qt {
namespace {

Qt::WindowFlags flagsFor(DWORD style, bool sizable) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    flags |= Qt::WindowTitleHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_MINIMIZEBOX) != 0 && (style & WS_CHILD) == 0) flags |= Qt::WindowMinimizeButtonHint;
  if (sizable) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The local files a drag carries, as the system names them.
std::vector<std::string> draggedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

// Smaller than this a sized window shows nothing useful.
const QSize kSmallestSizable(160, 80);

struct Guard {
  bool& flag;
  bool old;
  explicit Guard(bool& f) : flag(f), old(f) { flag = true; }
  ~Guard() { flag = old; }
};

}  // namespace

TopLevelWidget::TopLevelWidget(HWND hwnd, const WindowModel& model, QtFrontEnd& frontEnd)
    : Mirrored(hwnd, nullptr),
      frontEnd_(frontEnd),
      framed_((model.style() & WS_CAPTION) != WS_CAPTION && (model.style() & (WS_DLGFRAME | WS_BORDER)) != 0) {
  // Dialog styles give a caption and a close box; a program window's
  // overlapped style gives the same, and its minimize box.
  setWindowFlags(flagsFor(model.style(), model.userSizable()));
  setWindowIcon(frontEnd.iconFor(model.icon()));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAcceptDrops(true);  // the model decides, drag by drag
  // A modal dialog keeps the user away from its owner as the model does
  // (the owner is disabled), without greying the owner out.
  if (model.modal() && model.owner() != 0) setWindowModality(Qt::WindowModal);
}

// An owned window stays above its owner (and a modal one blocks it).
void TopLevelWidget::setTransientOwner(const WindowModel& model) {
  QWidget* owner = frontEnd_.widget(model.owner());
  if (owner == nullptr) return;
  if (windowHandle() == nullptr) winId();
  if (owner->windowHandle() == nullptr) owner->winId();
  if (windowHandle() != nullptr) windowHandle()->setTransientParent(owner->windowHandle());
}

void TopLevelWidget::mirrorWindowState(const WindowModel& model) {
  const Guard guard(mirroring_);
  if (!model.visible()) {
    hide();
    return;
  }
  if (model.minimized()) {
    // Shown as an icon: the task bar shows the caption and the class's icon.
    setWindowIcon(frontEnd_.iconFor(model.icon()));
    showMinimized();
    return;
  }
  if (!isVisible()) setTransientOwner(model);
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
}

void TopLevelWidget::mirror(const WindowModel& model, WindowChange what) {
  const Guard guard(mirroring_);
  switch (what) {
    case WindowChange::Text:
      setWindowTitle(shownText(model.text()));
      break;
    case WindowChange::Shown:
    case WindowChange::Minimized:
      mirrorWindowState(model);
      break;
    case WindowChange::Moved: {
      // Only a window the model lets the user size takes the size gesture.
      const RECT r = model.rect();
      if (model.userSizable()) {
        setMinimumSize(kSmallestSizable);
        resize(r.right - r.left, r.bottom - r.top);
      } else {
        setFixedSize(r.right - r.left, r.bottom - r.top);
      }
      move(r.left, r.top);
      break;
    }
    case WindowChange::Enabled:
      break;  // the model refuses input to a disabled window; its look stays
    case WindowChange::ZOrder:
      raise();
      activateWindow();
      break;
    case WindowChange::Focus:
      if (model.focused()) activateWindow();
      break;
    default:
      MirroredWindow::mirror(model, what);
      break;
  }
}

void TopLevelWidget::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (!framed_) return;
  QPainter p(this);
  drawRaisedFrame(p, *this);
}

void TopLevelWidget::closeEvent(QCloseEvent* e) {
  e->ignore();  // the window goes only when the program destroys it
  if (!mirroring_) input::close(hwnd());
}

void TopLevelWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || mirroring_) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(e);
  const bool was = (change->oldState() & Qt::WindowMinimized) != 0;
  const bool now = isMinimized();
  if (was == now) return;
  // The window manager also reports what the program did (a window it hid
  // leaves the icon state later): only a change against the model is the user's.
  const WindowModel* current = WindowModel::find(hwnd());
  if (current == nullptr || !current->visible() || current->minimized() == now) return;
  const bool accepted = now ? input::minimize(hwnd()) : input::restore(hwnd());
  // The model has the last word: until it answers (or when it refused the
  // gesture) the window shows what the model holds.
  if (!accepted) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (const WindowModel* model = WindowModel::find(hwnd())) mirrorWindowState(*model);
        },
        Qt::QueuedConnection);
  }
}

bool placesWindows(const QString& platformName) { return !platformName.startsWith(QLatin1String("wayland")); }

void TopLevelWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Where the desktop does not tell a window's place, the model keeps its own.
  if (mirroring_ || !isVisible() || isMinimized() || !placesWindows(QGuiApplication::platformName())) return;
  const WindowModel* model = WindowModel::find(hwnd());
  const QPoint at = pos();  // the frame's place, as the model's screen rectangle
  if (model == nullptr || (model->rect().left == at.x() && model->rect().top == at.y())) return;
  input::move(hwnd(), static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
}

void TopLevelWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (mirroring_ || !isVisible() || isMinimized()) return;
  const WindowModel* model = WindowModel::find(hwnd());
  if (model == nullptr || !model->userSizable()) return;
  const RECT r = model->rect();
  if (r.right - r.left == width() && r.bottom - r.top == height()) return;
  input::resize(hwnd(), static_cast<int16_t>(std::min(width(), 0x7FFF)),
                static_cast<int16_t>(std::min(height(), 0x7FFF)));
}

void TopLevelWidget::keyPressEvent(QKeyEvent* e) {
  forwardKey(hwnd(), e);
  e->accept();
}

void TopLevelWidget::keyReleaseEvent(QKeyEvent* e) {
  forwardKey(hwnd(), e);
  e->accept();
}

bool TopLevelWidget::showSystemMenu(const QPoint& at) {
  const WindowModel* model = WindowModel::find(hwnd());
  if (model == nullptr || model->systemMenu().empty() || !model->enabled()) return false;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const MenuItem& item : model->systemMenu()) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(shownText(item.text));
    action->setEnabled(!item.grayed);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    const HWND window = hwnd();
    const UINT id = item.id;
    connect(action, &QAction::triggered, menu, [window, id] { input::systemMenuCommand(window, id); });
  }
  menu->popup(at);
  return true;
}

void TopLevelWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (showSystemMenu(e->globalPos())) {
    e->accept();
  } else {
    e->ignore();
  }
}

void TopLevelWidget::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TopLevelWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (input::acceptsDrop(hwnd(), draggedFiles(e->mimeData()))) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

bool openSystemMenuByKey(QWidget* inside, const QKeyEvent* e) {
  const bool menuKey =
      e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && (e->modifiers() & Qt::ShiftModifier) != 0);
  auto* top = dynamic_cast<TopLevelWidget*>(inside->window());
  if (!menuKey || top == nullptr) return false;
  if (e->type() == QEvent::KeyPress) return top->showSystemMenu(inside->mapToGlobal(QPoint(0, inside->height())));
  const WindowModel* model = WindowModel::find(top->hwnd());
  return model != nullptr && !model->systemMenu().empty();
}

void TopLevelWidget::dropEvent(QDropEvent* e) {
  if (input::dropFiles(hwnd(), draggedFiles(e->mimeData()))) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

}  // namespace vellato::platform::qt
