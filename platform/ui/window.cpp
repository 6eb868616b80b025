// Window creation, destruction and the window's own state.
#include "platform/ui/window.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {
// The one window with the keyboard focus, 0 for none; SetFocus sets it, DestroyWindow clears it
// when that window goes, and WindowModel::focused compares against it.
HWND focusWindow = 0;

// Packs width into the low word and height into the high word, as WM_SIZE's lParam carries them;
// RECT{10, 20, 110, 70} gives width 100 and height 50.
LPARAM sizeParam(const RECT& r) {
  return MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top));
}
}  // namespace

// Every model change reaches the front-end through here, as the window's handle and the kind of
// change.
void notifyChange(const Window& w, WindowChange what) { frontEnd().windowChanged(w.handle(), what); }

// Evaluated once per thread and cached by thread_local; only the process's main thread answers
// true.
bool onProgramThread() {
  // On Linux the main thread's id is the process id.
  static thread_local const bool isMain = syscall(SYS_gettid) == getpid();
  return isMain;
}

// A zero handle never counts as focused, even while no window has the focus and focusWindow is
// also 0.
bool WindowModel::focused() const { return state_.handle != 0 && state_.handle == focusWindow; }

// Only a top-level window can qualify; a child with both style bits still answers false.
// DefWindowProc's SC_SIZE checks this before resizing.
bool WindowModel::userSizable() const {
  return state_.parent == 0 && (state_.style & WS_THICKFRAME) != 0 && (state_.style & WS_MAXIMIZEBOX) != 0;
}

const WindowModel* WindowModel::find(HWND hwnd) { return findWindow(hwnd); }

// Owned windows have no parent, so they are listed too; the order is that of liveWindows.
std::vector<HWND> WindowModel::topLevelWindows() {
  std::vector<HWND> result;
  for (HWND h : liveWindows()) {
    if (findWindow(h)->parent() == 0) result.push_back(h);
  }
  return result;
}

}  // namespace vellato::platform

using namespace vellato::platform;

// Returns 0 before anything is allocated when called off the program thread, for an unknown class,
// for a parent that names no window, or for WS_CHILD without a parent. It then fills the model
// from the class and arguments, lets `prepare` adjust the window, tells the front-end, sends
// WM_CREATE and shows the window if asked.
HWND vellato::platform::createWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                                     int16_t width, int16_t height, HWND parent, UINT id, HINSTANCE instance,
                                     void* param, const std::function<void(Window&)>& prepare) {
  if (!onProgramThread()) return 0;
  const WindowClassEntry* cls = findWindowClass(className);
  if (cls == nullptr) return 0;
  if (parent != 0 && findWindow(parent) == nullptr) return 0;
  if ((style & WS_CHILD) != 0 && parent == 0) return 0;
  Window* w = allocateWindow();
  if (w == nullptr) return 0;
  const HWND hwnd = w->handle();
  w->state().className = className;
  w->state().kind = cls->kind;
  w->proc = cls->proc;
  w->instance = instance;
  // Shown and enabled are state; GetWindowLong puts them back into the style.
  w->state().style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED);
  // A shade frame is a group box whatever its template says: it takes no click.
  if (cls->groupBox) w->state().style = (w->state().style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_GROUPBOX;
  // Only top-level windows take the class icon; children keep icon 0.
  if ((style & WS_CHILD) == 0) w->state().icon = cls->icon;
  // For a child, `parent` is its parent and `id` its control ID, and the child is appended to the
  // parent's children list. For a top-level window, `parent` becomes the owner and `id` is
  // dropped.
  if ((style & WS_CHILD) != 0) {
    w->state().parent = parent;
    w->state().id = static_cast<int16_t>(id);
    findWindow(parent)->state().children.push_back(hwnd);
  } else {
    w->state().owner = parent;
  }
  // The rectangle is stored as corners: x 10 with width 100 gives left 10 and right 110.
  w->state().rect = RECT{x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
  // A null name or an integer resource identifier given in place of a string gives an empty text.
  w->state().text = windowName != nullptr && !IS_INTRESOURCE(windowName) ? windowName : "";
  // Enabled and minimized come from the style, but visible stays false until ShowWindow below, so
  // WM_CREATE runs on a hidden window.
  w->state().enabled = (style & WS_DISABLED) == 0;
  w->state().minimized = (style & WS_MINIMIZE) != 0;
  // Runs after the model is filled but before the Created notice and WM_CREATE, so what it sets is
  // already there when the front-end and the procedure first see the window.
  if (prepare) prepare(*w);
  notifyChange(*w, WindowChange::Created);
  // A procedure answering -1 refuses creation: the window is destroyed, with its own WM_DESTROY,
  // and 0 is returned.
  if (SendMessage(hwnd, WM_CREATE, 0, PointerParam(param)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // The procedure may have destroyed the window during WM_CREATE, so IsWindow is checked before
  // showing it and again for the result.
  if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : 0;
}

// Same as createWindow with no prepare step; 0 is guarded's fallback result.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, UINT id, HINSTANCE instance, void* param) {
  return vellato::base::guarded(0, [&]() -> HWND {
    return createWindow(className, windowName, style, x, y, width, height, parent, id, instance, param, {});
  });
}

// Returns FALSE for an unknown handle, a window already being destroyed, or a call off the program
// thread. The order is: owned windows, children, this window's WM_DESTROY, the front-end notice,
// detaching from the parent, ending a modal wait, and only then freeing timers, queued messages
// and the handle.
BOOL DestroyWindow(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    Window* w = findWindow(hwnd);
    if (w == nullptr || w->destroying || !onProgramThread()) return FALSE;
    // Set first, so that recursive calls through owners and children, or a WM_DESTROY handler
    // calling DestroyWindow again, return FALSE instead of destroying the window twice.
    // UnregisterClass also treats such a window as gone.
    w->destroying = true;
    // Owned windows and children go first, each with its own WM_DESTROY.
    for (HWND h : liveWindows()) {
      const Window* other = findWindow(h);
      if (other != nullptr && other->owner() == hwnd) DestroyWindow(h);
    }
    // Copied, because each child's own DestroyWindow erases its handle from this parent's children
    // list while the loop runs.
    const std::vector<HWND> children = w->children();
    for (HWND child : children) DestroyWindow(child);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Fetched again after the procedure ran. The destroying flag makes any DestroyWindow it called
    // return FALSE, so the window is still present here.
    w = findWindow(hwnd);
    if (focusWindow == hwnd) focusWindow = 0;
    notifyChange(*w, WindowChange::Destroyed);
    // A child removes itself from its parent's list, so GetDlgItem and the front-end no longer
    // find it there.
    if (Window* parent = findWindow(w->parent())) std::erase(parent->state().children, hwnd);
    w->dialogEnded = true;  // a modal loop waiting on it ends
    // Timers and queued messages for the handle are dropped before the handle is released, so none
    // arrive for it afterwards.
    killWindowTimers(hwnd);
    messageQueue().purge(hwnd);
    releaseWindow(hwnd);
    return TRUE;
  });
}

// Returns the earlier visibility, not success. Any command but SW_HIDE shows the window.
// SW_MINIMIZE and SW_SHOWMINIMIZED make it an icon, SW_RESTORE and SW_SHOWNORMAL open it, and
// other commands keep its state. Example: SW_SHOWMINIMIZED on a hidden open window sends the Shown
// and Minimized notices, WM_SHOWWINDOW 1 and WM_SIZE SIZE_MINIMIZED with lParam 0, and returns
// FALSE.
BOOL ShowWindow(HWND hwnd, int16_t cmdShow) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    Window* w = findWindow(hwnd);
    if (w == nullptr) return FALSE;
    const bool wasVisible = w->visible();
    const bool wasMinimized = w->minimized();
    const bool show = cmdShow != SW_HIDE;
    bool minimize = wasMinimized;
    if (cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED) minimize = true;
    if (cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL) minimize = false;
    // Both changes are in the model before the front-end hears of either,
    // so a window shown as an icon never shows open first.
    w->state().visible = show;
    w->state().minimized = minimize;
    if (show != wasVisible) notifyChange(*w, WindowChange::Shown);
    if (minimize != wasMinimized) notifyChange(*w, WindowChange::Minimized);
    if (show != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window; in that case no WM_SIZE follows.
    w = findWindow(hwnd);
    if (w != nullptr && minimize != wasMinimized) {
      // Restoring carries the current size in lParam; minimizing carries 0.
      SendMessage(hwnd, WM_SIZE, minimize ? SIZE_MINIMIZED : SIZE_RESTORED, minimize ? 0 : sizeParam(w->rect()));
    }
    return wasVisible ? TRUE : FALSE;
  });
}

BOOL IsIconic(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    const Window* w = findWindow(hwnd);
    return w != nullptr && w->minimized() ? TRUE : FALSE;
  });
}

// Walks up the parent chain: the window counts as visible only if it and every ancestor are shown.
// The walk returns TRUE at the top-level window and FALSE for an unknown handle.
BOOL IsWindowVisible(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    for (const Window* w = findWindow(hwnd); w != nullptr; w = findWindow(w->parent())) {
      if (!w->visible()) return FALSE;
      if (w->parent() == 0) return TRUE;
    }
    return FALSE;
  });
}

// The insert-after handle is ignored. `move` and `size` hold only for real changes, so WM_MOVE and
// WM_SIZE are sent only when something differs. Example: rect {10,10,110,60} with x 20, y 10, cx
// 100, cy 50 and no flags becomes {20,10,120,60} and sends WM_MOVE (20,10) but no WM_SIZE.
BOOL SetWindowPos(HWND hwnd, HWND, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    Window* w = findWindow(hwnd);
    if (w == nullptr) return FALSE;
    RECT r = w->rect();
    const bool move = (flags & SWP_NOMOVE) == 0 && (x != r.left || y != r.top);
    const bool size = (flags & SWP_NOSIZE) == 0 && (cx != r.right - r.left || cy != r.bottom - r.top);
    if ((flags & SWP_NOMOVE) == 0) {
      // Moving keeps the old width and height; sizing below then measures from the possibly new
      // top-left.
      r.right = static_cast<int16_t>(x + (r.right - r.left));
      r.bottom = static_cast<int16_t>(y + (r.bottom - r.top));
      r.left = x;
      r.top = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
      r.right = static_cast<int16_t>(r.left + cx);
      r.bottom = static_cast<int16_t>(r.top + cy);
    }
    // The Z-order notice goes out even when nothing moves and the call returns just after.
    if ((flags & SWP_NOZORDER) == 0) notifyChange(*w, WindowChange::ZOrder);
    if (!move && !size) return TRUE;
    w->state().rect = r;
    notifyChange(*w, WindowChange::Moved);
    if (move) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    // The WM_MOVE handler may have destroyed the window.
    if (size && IsWindow(hwnd)) {
      SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, sizeParam(r));
    }
    return TRUE;
  });
}

// The repaint argument is ignored, and a MoveWindow call never touches the Z order.
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL) {
  return vellato::base::guarded(
      FALSE, [&]() -> BOOL { return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE); });
}

// Adds each ancestor's top-left in turn. Example: a child at {5,5,25,15} inside a top-level window
// at left 100, top 50 gives {105,55,125,65}.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    const Window* w = findWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    RECT r = w->rect();
    // Children are placed relative to their parent; the result is on the screen.
    for (const Window* p = findWindow(w->parent()); p != nullptr; p = findWindow(p->parent())) {
      const int16_t dx = p->rect().left;
      const int16_t dy = p->rect().top;
      r = RECT{static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy), static_cast<int16_t>(r.right + dx),
               static_cast<int16_t>(r.bottom + dy)};
    }
    *rect = r;
    return TRUE;
  });
}

// Goes through WM_SETTEXT, so the window's procedure sees the change; DefWindowProc is what stores
// it. A null text is sent as an empty string.
void SetWindowText(HWND hwnd, LPCSTR text) {
  vellato::base::guarded([&] {
    if (findWindow(hwnd) == nullptr) return;
    SendMessage(hwnd, WM_SETTEXT, 0, PointerParam(text != nullptr ? text : ""));
  });
}

// The buffer is emptied before the handle is checked, so even an unknown handle leaves an empty
// string. maxCount travels as WM_GETTEXT's wParam.
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t maxCount) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (buffer == nullptr || maxCount <= 0) return 0;
    buffer[0] = '\0';
    if (findWindow(hwnd) == nullptr) return 0;
    return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), PointerParam(buffer)));
  });
}

int16_t GetWindowTextLength(HWND hwnd) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (findWindow(hwnd) == nullptr) return 0;
    return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
  });
}

// Returns whether the window was disabled before, not success. Nothing is sent when the state
// already matches.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    Window* w = findWindow(hwnd);
    if (w == nullptr) return FALSE;
    const bool wasDisabled = !w->enabled();
    const bool on = enable != FALSE;
    if (on != w->enabled()) {
      w->state().enabled = on;
      notifyChange(*w, WindowChange::Enabled);
      SendMessage(hwnd, WM_ENABLE, on ? 1 : 0, 0);
    }
    return wasDisabled ? TRUE : FALSE;
  });
}

BOOL IsWindowEnabled(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    const Window* w = findWindow(hwnd);
    return w != nullptr && w->enabled() ? TRUE : FALSE;
  });
}

BOOL IsWindow(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL { return findWindow(hwnd) != nullptr ? TRUE : FALSE; });
}

// Children report their parent, top-level windows their owner, which is 0 when they have none.
HWND GetParent(HWND hwnd) {
  return vellato::base::guarded(0, [&]() -> HWND {
    const Window* w = findWindow(hwnd);
    if (w == nullptr) return 0;
    return w->parent() != 0 ? w->parent() : w->owner();
  });
}

// Only direct children are searched, in creation order; the first one with a matching ID wins.
HWND GetDlgItem(HWND dialog, int16_t id) {
  return vellato::base::guarded(0, [&]() -> HWND {
    const Window* d = findWindow(dialog);
    if (d == nullptr) return 0;
    for (HWND child : d->children()) {
      if (findWindow(child)->id() == id) return child;
    }
    return 0;
  });
}

// Top-level windows always report 0.
int16_t GetDlgCtrlID(HWND hwnd) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    const Window* w = findWindow(hwnd);
    return w != nullptr && w->parent() != 0 ? w->id() : 0;
  });
}

// SetFocus(0) takes the focus from every window. The result is the previous focus, or 0 with
// nothing changed for an unknown handle. The old window hears first; if its WM_KILLFOCUS handler
// moves the focus elsewhere, the window named here gets neither the notice nor WM_SETFOCUS.
HWND SetFocus(HWND hwnd) {
  return vellato::base::guarded(0, [&]() -> HWND {
    if (hwnd != 0 && findWindow(hwnd) == nullptr) return 0;
    const HWND old = focusWindow;
    if (old == hwnd) return old;
    focusWindow = hwnd;
    if (const Window* o = findWindow(old)) {
      notifyChange(*o, WindowChange::Focus);
      SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    }
    if (const Window* n = findWindow(hwnd); n != nullptr && focusWindow == hwnd) {
      notifyChange(*n, WindowChange::Focus);
      SendMessage(hwnd, WM_SETFOCUS, old, 0);
    }
    return old;
  });
}

HWND GetFocus(void) {
  return vellato::base::guarded(0, [&]() -> HWND { return focusWindow; });
}

// Only the front-end is told; the model keeps no Z order.
BOOL BringWindowToTop(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    const Window* w = findWindow(hwnd);
    if (w == nullptr) return FALSE;
    notifyChange(*w, WindowChange::ZOrder);
    return TRUE;
  });
}

// There is nothing to paint here, so it only reports whether the handle is a window.
BOOL UpdateWindow(HWND hwnd) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL { return IsWindow(hwnd); });
}

DWORD GetWindowLong(HWND hwnd, int16_t index) {
  return vellato::base::guarded(0, [&]() -> DWORD {
    const Window* w = findWindow(hwnd);
    if (w == nullptr) return 0;
    // WS_VISIBLE and WS_DISABLED are rebuilt from state, since createWindow and SetWindowLong
    // strip them from the stored style.
    if (index == GWL_STYLE) return w->style() | (w->visible() ? WS_VISIBLE : 0) | (w->enabled() ? 0 : WS_DISABLED);
    // Widened through WORD, so a control ID of -1 reads as 0xFFFF.
    if (index == GWL_ID) return static_cast<WORD>(w->id());
    return 0;
  });
}

DWORD SetWindowLong(HWND hwnd, int16_t index, DWORD value) {
  return vellato::base::guarded(0, [&]() -> DWORD {
    Window* w = findWindow(hwnd);
    // Only GWL_STYLE is writable, and only on the program thread.
    if (w == nullptr || index != GWL_STYLE || !onProgramThread()) return 0;
    // Read before the change, so the result includes the earlier visible and disabled bits.
    const DWORD old = GetWindowLong(hwnd, GWL_STYLE);
    w->state().style = value & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED);
    const bool visible = (value & WS_VISIBLE) != 0;
    const bool enabled = (value & WS_DISABLED) == 0;
    if (visible != w->visible()) {
      w->state().visible = visible;
      notifyChange(*w, WindowChange::Shown);
    }
    if (enabled != w->enabled()) {
      w->state().enabled = enabled;
      notifyChange(*w, WindowChange::Enabled);
    }
    return old;
  });
}

// Unknown handles and unhandled messages answer 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return vellato::base::guarded(0, [&]() -> LRESULT {
    Window* w = findWindow(hwnd);
    if (w == nullptr) return 0;
    switch (msg) {
      case WM_SETTEXT: {
        // lParam is a PointerParam token; a null or stale token stores an empty text.
        const char* text = static_cast<const char*>(ParamPointer(lParam));
        w->state().text = text != nullptr ? text : "";
        notifyChange(*w, WindowChange::Text);
        return TRUE;
      }
      case WM_GETTEXT: {
        char* buffer = static_cast<char*>(ParamPointer(lParam));
        // wParam is the buffer size that GetWindowText passed as maxCount.
        return static_cast<LRESULT>(vellato::base::copyText(buffer, wParam, std::string_view(w->text())));
      }
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text().size());
      // A procedure that handles WM_CLOSE itself, without passing it here, keeps its window.
      case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_SYSCOMMAND:
        // The low four bits are masked off, so SC_CLOSE + 2 still takes the SC_CLOSE branch.
        switch (wParam & 0xFFF0) {
          case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
          case SC_RESTORE:
            // Opening an icon asks the window first; a zero answer keeps it an icon.
            if (IsIconic(hwnd) && SendMessage(hwnd, WM_QUERYOPEN, 0, 0) == 0) break;
            ShowWindow(hwnd, SW_RESTORE);
            break;
          case SC_CLOSE:
            // Goes through WM_CLOSE, so the procedure can refuse before the default destroys the
            // window.
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
          case SC_MOVE:
            // lParam carries the new left in its low word and the new top in its high word, read
            // as signed.
            SetWindowPos(hwnd, 0, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
            break;
          case SC_SIZE:
            // Windows that are not user-sizable ignore the command. The width is in lParam's low
            // word and the height in its high word.
            if (w->userSizable()) {
              SetWindowPos(hwnd, 0, 0, 0, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)),
                           SWP_NOMOVE | SWP_NOZORDER);
            }
            break;
          default:
            break;
        }
        return 0;
      case WM_QUERYOPEN:
      // By default an icon may open and the session may end.
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_PAINT: {
        // The front-end has drawn the window; painting only makes it valid.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
      }
      // TRUE reports the background as erased.
      case WM_ERASEBKGND:
      case WM_ICONERASEBKGND:
        return TRUE;
      default:
        return 0;
    }
  });
}
