// A top-level window (a program window or a dialog). The window manager's
// gestures go to the platform as the caption bar's commands: the close box
// (SC_CLOSE, then WM_CLOSE), minimize and opening the icon (SC_MINIMIZE,
// SC_RESTORE, which asks the window with WM_QUERYOPEN), moves (SC_MOVE) and,
// for a window the user may size, its new sizes (SC_SIZE).
// The items the program appended to the system menu, which the window
// manager's own menu cannot show, make the window's context menu.
// Files dropped on it go to the platform as a drop.
#pragma once
#include "platform/qt/mirrored_window.h"

namespace vellato::platform::qt {

class QtFrontEnd;

// Whether the desktop places windows where they are asked to be and reports
// where the user moved them: not so on native Wayland, where every window
// seems to sit at the corner and the saved places must stay as they are.
bool placesWindows(const QString& platformName);

class TopLevelWidget final : public Mirrored<QWidget> {
 public:
  TopLevelWidget(HWND hwnd, const WindowModel& model, QtFrontEnd& frontEnd);
  void mirror(const WindowModel& model, WindowChange what) override;
  // The program's system-menu items at `at` (global); false when it has none.
  bool showSystemMenu(const QPoint& at);

 protected:
  // A window without a caption whose style asks for a dialog frame or a
  // border (a status box) draws it itself: the window manager draws none.
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  // A window the user may size tells the model its new size.
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  // Files dragged from the desktop: taken as the model's window takes them,
  // refused (the drop cursor says so) where it would not.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void mirrorWindowState(const WindowModel& model);
  void setTransientOwner(const WindowModel& model);

  QtFrontEnd& frontEnd_;
  bool framed_ = false;
  bool mirroring_ = false;  // the change comes from the model, not the user
};

}  // namespace vellato::platform::qt
