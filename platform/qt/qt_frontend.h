// The Qt 6 Widgets front-end: one widget per platform window, mirrored from
// the model at every change; user input goes back through the platform's
// input API only. GetMessage waits inside Qt's event loop.
#pragma once
#include <QFont>
#include <QIcon>
#include <QObject>
#include <atomic>
#include <unordered_map>

#include "platform/qt/help_viewer.h"
#include "platform/ui/frontend.h"

class QAbstractEventDispatcher;
class QWidget;

namespace vellato::platform::qt {

class MirroredWindow;

// The dialogs' font: the templates name the classic dialog font, which a
// Linux desktop lacks; a sans font of the same proportions stands in for it,
// at the desktop's own size.
QFont standInDialogFont();

// The desktop session's end reaches Qt as a quit request to the application
// (the session manager's "die"): the program hears it as WM_ENDSESSION and
// ends its own way.
class SessionEndFilter final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class QtFrontEnd final : public FrontEnd {
 public:
  // Needs the QApplication (on the program's thread); installs itself as the
  // platform's front-end and uninstalls itself when destroyed. Every window
  // is drawn in `dialogFont`, and the layout measured with it.
  explicit QtFrontEnd(const QFont& dialogFont = standInDialogFont());
  ~QtFrontEnd() override;
  QtFrontEnd(const QtFrontEnd&) = delete;
  QtFrontEnd& operator=(const QtFrontEnd&) = delete;

  void windowChanged(HWND hwnd, WindowChange what) override;
  void waitForMessage() override;
  void wake() override;
  void yield() override;
  POINT averageCharSize() const override { return charSize_; }
  // Measured in the dialog font: wide enough for every label, button and
  // frame title of the template to show whole.
  POINT dialogCharSize(const ::DLGTEMPLATE& t) const override;
  const QFont& dialogFont() const { return dialogFont_; }
  POINT textExtent(const char* text, int16_t count) const override;
  POINT textExtentInFont(const char* text, int16_t count, const FontSpec& font) const override;
  // The desktop's clipboard.
  std::string clipboardText() const override;
  void setClipboardText(const std::string& text) override;

  // The icon a minimized top-level window shows in the task bar.
  void setProgramIcon(const QIcon& icon);
  const QIcon& programIcon() const { return programIcon_; }
  // A window class's icon (0: the program's). The first class icon with an
  // image becomes the program's icon too, unless the program set one.
  QIcon iconFor(HICON icon);
  // The help window.
  QtHelpViewer& helpViewer() { return helpViewer_; }

  // The widget drawing a window, nullptr when there is none.
  QWidget* widget(HWND hwnd) const;

 private:
  MirroredWindow* create(HWND hwnd);

  std::unordered_map<HWND, MirroredWindow*> windows_;
  QAbstractEventDispatcher* dispatcher_ = nullptr;
  std::atomic<bool> posted_{false};
  QFont dialogFont_;
  POINT charSize_{8, 16};
  QIcon programIcon_;
  bool programIconSet_ = false;
  std::unordered_map<HICON, QIcon> classIcons_;
  QtHelpViewer helpViewer_;
  SessionEndFilter sessionEnd_;
  FrontEnd* previous_ = nullptr;  // installed again when this one goes
};

// The average character size of a font: the mean advance of the 52 Latin
// letters, and the line height.
POINT dialogFontCharSize(const QFont& font);

}  // namespace vellato::platform::qt
