// The front-end interface: told of every model change, and provides the wait
// of GetMessage and the wake-up of PostMessage. Headless and Qt implement it.
#pragma once
#include "platform/types.h"

namespace vellato::platform {

enum class WindowChange {
  Created,    // after the window and its state exist (children of a dialog: before WM_INITDIALOG)
  Destroyed,  // before the handle is freed
  Text,
  Enabled,
  Shown,      // visible or hidden
  Minimized,  // minimized or restored
  Checked,
  Items,      // list or combo items added, removed or reset
  Selection,
  TopIndex,
  Scroll,     // range or position
  Moved,      // rectangle
  Focus,
  ZOrder,     // brought to top
};

class FrontEnd {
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
  // The width and height in pixels of `count` bytes of text in the dialog
  // font; by default each byte is one average character.
  virtual POINT textExtent(const char* text, int16_t count) const;
  // Whether the custom-control look (shades, custom check boxes) is drawn,
  // which lets LoadLibrary of the custom-control library succeed.
  virtual bool providesCustomControls() const { return true; }
};

// The active front-end; the headless one when none was installed.
void setFrontEnd(FrontEnd* frontEnd);
FrontEnd& frontEnd();

}  // namespace vellato::platform
