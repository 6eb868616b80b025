// Window classes: the program's registered ones and the standard controls
// (STATIC is small enough to live here).
#include "platform/ui/window_class.h"

#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// The custom-control names are aliases: their look belongs to the front-end.
const std::vector<WindowClassEntry>& standardClasses() {
  // Dialog names run DefDlgProc. BorShade is the only entry with groupBox set, so createWindow
  // forces its windows to BS_GROUPBOX. Every entry has instance 0 and icon 0.
  static const std::vector<WindowClassEntry> classes = {
      {"#32770", DefDlgProc, 0, ControlKind::Dialog},
      {"bordlg", DefDlgProc, 0, ControlKind::Dialog},
      {"BUTTON", buttonProc, 0, ControlKind::Button},
      {"BorShade", buttonProc, 0, ControlKind::Button, 0, true},
      {"BorCheck", buttonProc, 0, ControlKind::Button},
      {"BorRadio", buttonProc, 0, ControlKind::Button},
      {"BorBtn", buttonProc, 0, ControlKind::Button},
      {"STATIC", staticProc, 0, ControlKind::Static},
      {"BorStatic", staticProc, 0, ControlKind::Static},
      {"EDIT", editProc, 0, ControlKind::Edit},
      {"LISTBOX", listBoxProc, 0, ControlKind::ListBox},
      {"COMBOBOX", comboBoxProc, 0, ControlKind::ComboBox},
      {"SCROLLBAR", scrollBarProc, 0, ControlKind::ScrollBar},
  };
  return classes;
}

std::vector<WindowClassEntry>& programClasses() {
  // A pointer that findWindowClass returns into this vector holds only until the next
  // RegisterClass, UnregisterClass or unregisterProgramClasses call.
  static std::vector<WindowClassEntry> classes;
  return classes;
}

}  // namespace

const WindowClassEntry* findWindowClass(const char* name) {
  // Program classes are searched first, but RegisterClass refuses any name already found, standard
  // ones included, so a program class never shadows a standard one.
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  for (const auto& c : programClasses()) {
    if (base::sameName(c.name, name)) return &c;
  }
  for (const auto& c : standardClasses()) {
    if (base::sameName(c.name, name)) return &c;
  }
  return nullptr;
}

void unregisterProgramClasses() { programClasses().clear(); }

void notifyParent(HWND control, WORD code) {
  // GetParent gives the owner for a top-level window, so such a control notifies its owner; with
  // neither a parent nor an owner, nothing is sent.
  const HWND parent = GetParent(control);
  if (parent == 0) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

// STATIC: a text (left, centred or right) or a frame; it takes no input.
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Everything but WM_GETDLGCODE, text and painting included, is left to DefWindowProc.
  if (msg == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace vellato::platform

using namespace vellato::platform;

// Refuses a null struct or procedure, a missing, integer-resource or empty name, a call off the
// program thread, or a name already known in any letter case. Only the procedure, instance and
// icon are kept; the icon goes to the class's top-level windows.
BOOL RegisterClass(const WNDCLASS* wc) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == '\0') {
      return FALSE;
    }
    if (!onProgramThread()) return FALSE;
    if (findWindowClass(wc->lpszClassName) != nullptr) return FALSE;
    programClasses().push_back(
        {wc->lpszClassName, wc->lpfnWndProc, wc->hInstance, ControlKind::Window, wc->hIcon, false});
    return TRUE;
  });
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (className == nullptr || IS_INTRESOURCE(className) || !onProgramThread()) return FALSE;
    auto& classes = programClasses();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
      if (!vellato::base::sameName(it->name, className)) continue;
      // A window of the class still in use refuses; one in its WM_DESTROY is gone already.
      for (HWND h : liveWindows()) {
        const Window* w = findWindow(h);
        // A window blocks removal only if it matches both the class's procedure and its name and
        // is not already being destroyed.
        if (w != nullptr && !w->destroying && w->proc == it->proc &&
            vellato::base::sameName(w->className(), className)) {
          return FALSE;
        }
      }
      classes.erase(it);
      return TRUE;
    }
    return FALSE;
  });
}
