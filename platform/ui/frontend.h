// The front-end interface: told of every model change, and provides the wait
// of GetMessage and the wake-up of PostMessage. The null front-end here is a
// process's own until it installs another (the headless one in tests, a
// console one in command-line tools, the Qt one on the desktop).
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/platform_api.h"
#include "platform/types.h"
#include "platform/ui/window_model.h"

struct DLGTEMPLATE;  // platform/ui/dialog.h

namespace vellato::platform {

enum class WindowChange {
  Created,    // after the window and its state exist (children of a dialog: before WM_INITDIALOG)
  Destroyed,  // before the handle is freed
  Text,
  Enabled,
  Shown,      // visible or hidden
  Minimized,  // minimized or restored
  Checked,
  Items,  // list or combo items added, removed or reset
  Selection,
  TopIndex,
  Scroll,  // range or position
  Moved,   // rectangle
  Focus,
  ZOrder,      // brought to top
  SystemMenu,  // the program's items of the system menu
  Drawing,     // what the program drew into the window
};

class VELLATO_PLATFORM_API FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // On the program's thread, after the model changed.
  virtual void windowChanged(HWND hwnd, WindowChange what) = 0;
  // On the program's thread, when GetMessage finds the queue empty. Returns
  // after a post has arrived or the front-end has fed input into the queue.
  virtual void waitForMessage() = 0;
  // From any thread, after a post: wake waitForMessage. Must not allocate.
  virtual void wake() = 0;
  // On the program's thread, from PeekMessage without PM_NOYIELD when no
  // message matched: a chance to feed pending user input into the queue.
  virtual void yield() {}
  // The dialog font's average character size in pixels; a dialog unit is a
  // quarter of its width and an eighth of its height.
  virtual POINT averageCharSize() const { return POINT{8, 16}; }
  // The character size a dialog made from `t` is laid out by: the average
  // one, or wider where a text of the template would not fit its place in
  // the font the front-end draws.
  virtual POINT dialogCharSize(const ::DLGTEMPLATE& t) const;
  // The width and height in pixels of `count` bytes of text in the dialog
  // font; by default each byte is one average character.
  virtual POINT textExtent(const char* text, int16_t count) const;
  // The same in a font a program chose; by default each byte is half the
  // font's height wide (the dialog font's cell for its own size).
  virtual POINT textExtentInFont(const char* text, int16_t count, const FontSpec& font) const;
  // On the program's thread: the desktop's clipboard, as text (the bytes of
  // the model). By default a clipboard of the process's own.
  virtual std::string clipboardText() const;
  virtual void setClipboardText(const std::string& text);
  // Whether the custom-control look (shades, custom check boxes) is drawn,
  // which lets LoadLibrary of the custom-control library succeed.
  virtual bool providesCustomControls() const { return true; }
};

// Draws nothing and waits on the queue until a post wakes it. Front-ends
// that draw nothing build on it.
class VELLATO_PLATFORM_API NullFrontEnd : public FrontEnd {
 public:
  void windowChanged(HWND, WindowChange) override {}
  void waitForMessage() override;
  void wake() override;

 protected:
  // Forgets a wake-up that nobody waited for.
  void forgetWake();

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool woken_ = false;  // guarded by mutex_
};

// A message box as a front-end that draws nothing answers it.
struct MessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type = 0;
  int16_t answer = 0;  // the button pressed
};
// Program's thread: presses the default button of the innermost open message
// box through the input path, as a user would, and tells what it showed;
// false, pressing nothing, when no message box is open.
VELLATO_PLATFORM_API bool answerMessageBox(MessageBoxRecord& record);

// The active front-end; nullptr installs the null front-end again.
VELLATO_PLATFORM_API void setFrontEnd(FrontEnd* frontEnd);
VELLATO_PLATFORM_API FrontEnd& frontEnd();

}  // namespace vellato::platform
