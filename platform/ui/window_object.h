// The model's window object: the read-only view plus what only the platform
// changes (procedures, dialog state), the table of windows and the thread
// that owns them. Internal to the platform.
#pragma once
#include <functional>

#include "platform/platform_api.h"
#include "platform/ui/frontend.h"
#include "platform/ui/messages.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

class Window final : public WindowModel {
 public:
  // The model's state, which only the platform writes.
  WindowState& state() { return state_; }

  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  // Dialogs
  DLGPROC dialogProc = nullptr;
  bool dialogEnded = false;
  int16_t dialogResult = 0;
  int16_t defaultId = IDOK;  // DM_GETDEFID
  bool destroying = false;
  // EDIT: the length limit.
  size_t textLimit = 30000;
  // SCROLLBAR: the key held down on it, 0 for none.
  WORD heldKey = 0;
  // Files dropped on the window are posted to it (DragAcceptFiles), those
  // whose names match dropPatterns when it is not empty.
  bool acceptsFiles = false;
  std::string dropPatterns;
  // Painting: asked for and not yet done; what the program drew.
  bool paintPending = false;
  bool erasePending = false;
  DrawnIcon drawnIcon;
};

// The program's thread owns the windows and runs the loop: it is the
// process's main thread, where main() runs WinMain and the front-end lives.
// Other threads may only post (and ask for message boxes).
VELLATO_PLATFORM_API bool onProgramThread();

// The window table (window_table.cpp). Lookups from the program's thread; isLiveWindow from any.
Window* findWindow(HWND hwnd);
// A new window with a fresh handle, or nullptr when the table is full.
Window* allocateWindow();
void releaseWindow(HWND hwnd);
bool isLiveWindow(HWND hwnd);
std::vector<HWND> liveWindows();  // creation order

// CreateWindow, with a last word on the new window's state before the
// front-end hears of it.
HWND createWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, UINT id, HINSTANCE instance, void* param, const std::function<void(Window&)>& prepare);

// Drops (drop_files.cpp). The window that takes files dropped on hwnd: it or
// the nearest window holding it that accepts files; nullptr when none does.
Window* dropTarget(HWND hwnd);
// The paths the target takes: whole paths whose names match its types.
std::vector<std::string> acceptedFiles(const Window& target, const std::vector<std::string>& paths);
// A drop handle holding the paths; 0 when there are none or no block is left.
HGLOBAL makeDrop(const std::vector<std::string>& paths);

// Window timers (window_timer.cpp): a WM_TIMER taken from the queue lets its
// timer post the next; a window destroyed ends its timers.
void windowTimerMessageTaken(const MSG& msg);
void killWindowTimers(HWND hwnd);

// Notifies the front-end of a change; on the program's thread.
void notifyChange(const Window& w, WindowChange what);

// Message boxes asked for on other threads wait in fixed storage until the
// program's thread shows them. requestMessageBox: any thread; copies the
// texts (cut to the storage's size), allocates nothing; false when the
// storage is full.
bool requestMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Program's thread: shows the waiting boxes, one after another.
void showRequestedMessageBoxes();
VELLATO_PLATFORM_API void dropRequestedMessageBoxes();

}  // namespace vellato::platform
