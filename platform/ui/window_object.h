// The model's window object: the read-only view plus what only the platform
// changes (procedures, dialog state). Internal to the platform.
#pragma once
#include <functional>

#include "platform/ui/frontend.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

class Window final : public WindowModel {
 public:
  using WindowModel::checked_;
  using WindowModel::children_;
  using WindowModel::className_;
  using WindowModel::dialogUnitRect_;
  using WindowModel::enabled_;
  using WindowModel::fontName_;
  using WindowModel::fontPointSize_;
  using WindowModel::fromTemplate_;
  using WindowModel::handle_;
  using WindowModel::id_;
  using WindowModel::items_;
  using WindowModel::kind_;
  using WindowModel::messageBox_;
  using WindowModel::messageBoxType_;
  using WindowModel::minimized_;
  using WindowModel::modal_;
  using WindowModel::owner_;
  using WindowModel::parent_;
  using WindowModel::rect_;
  using WindowModel::scrollMax_;
  using WindowModel::scrollMin_;
  using WindowModel::scrollPos_;
  using WindowModel::selection_;
  using WindowModel::style_;
  using WindowModel::text_;
  using WindowModel::topIndex_;
  using WindowModel::visible_;

  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  // Dialogs
  DLGPROC dialogProc = nullptr;
  bool dialogEnded = false;
  int16_t dialogResult = 0;
  int16_t defaultId = IDOK;  // DM_GETDEFID
  bool destroying = false;
  // EDIT: the selection (caret where start == end) and the length limit.
  size_t selStart = 0;
  size_t selEnd = 0;
  size_t textLimit = 30000;
};

// The handle table. Lookups from the program's thread; isLiveWindow from any.
Window* findWindow(HWND hwnd);
// A new window with a fresh handle, or nullptr when the table is full.
Window* allocateWindow();
void releaseWindow(HWND hwnd);
bool isLiveWindow(HWND hwnd);
std::vector<HWND> liveWindows();  // creation order

// CreateWindow, with a last word on the new window's state before the
// front-end hears of it.
HWND createWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width,
                  int16_t height, HWND parent, UINT id, HINSTANCE instance, void* param,
                  const std::function<void(Window&)>& prepare);

// Notifies the front-end of a change; on the program's thread.
void notifyChange(const Window& w, WindowChange what);

}  // namespace vellato::platform
