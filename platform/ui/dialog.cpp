// Dialogs made from templates: modeless (CreateDialog) and modal (DialogBox,
// a nested loop that EndDialog ends while the owner is disabled).
#include <map>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_creation.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// Templates by resource number. The program registers its own; lookups
// ignore the instance, since one program runs per process.
std::map<UINT, const DLGTEMPLATE*>& templates() {
  // A later registration under the same number replaces the earlier one.
  static std::map<UINT, const DLGTEMPLATE*> t;
  return t;
}

// The open modal dialogs, innermost last; each runModalDialog pushes its dialog and removes it
// when its loop ends.
std::vector<HWND>& modalStack() {
  static std::vector<HWND> stack;
  return stack;
}

// Converts dialog units using the character size: x by base.x / 4 and y by base.y / 8. With base
// (8, 16), x 10 becomes 20 pixels and y 8 becomes 16. The far edges add the separately converted
// origin and size.
RECT dialogUnitsToPixels(POINT base, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  auto px = [&](int v) { return static_cast<int16_t>(v * base.x / 4); };
  auto py = [&](int v) { return static_cast<int16_t>(v * base.y / 8); };
  return RECT{px(x), py(y), static_cast<int16_t>(px(x) + px(cx)), static_cast<int16_t>(py(y) + py(cy))};
}

// Falls back to the first child when no child is a visible, enabled tab stop, and to 0 when there
// are no children.
HWND firstTabStop(const Window& dialog) {
  for (HWND child : dialog.children()) {
    const Window* c = findWindow(child);
    if ((c->style() & WS_TABSTOP) != 0 && c->enabled() && c->visible()) return child;
  }
  return dialog.children().empty() ? 0 : dialog.children().front();
}

}  // namespace

// WS_VISIBLE is removed, so the dialog stays hidden while its controls are made and WM_INITDIALOG
// runs; it is shown afterwards only if the template asked for it. A template without a class name
// gets "#32770". The prepare callback runs in createWindow's setup callback, after the template
// fields are stored on the window.
HWND createDialogFromTemplate(HINSTANCE instance, const DLGTEMPLATE* t, HWND owner, DLGPROC proc, LPARAM initParam,
                              bool modal, const std::function<void(Window&)>& prepare) {
  if (t == nullptr || !onProgramThread()) return 0;
  const char* cls = t->className != nullptr ? t->className : "#32770";
  const POINT base = frontEnd().dialogCharSize(*t);
  const RECT r = dialogUnitsToPixels(base, t->x, t->y, t->cx, t->cy);
  const HWND dialog = createWindow(cls, t->caption, t->style & ~static_cast<DWORD>(WS_VISIBLE), r.left, r.top,
                                   static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                                   owner, 0, instance, nullptr, [&](Window& d) {
                                     d.state().fromTemplate = true;
                                     d.state().dialogUnitRect = RECT{t->x, t->y, static_cast<int16_t>(t->x + t->cx),
                                                                     static_cast<int16_t>(t->y + t->cy)};
                                     d.state().dialogCharSize = base;
                                     d.state().fontName = t->fontName != nullptr ? t->fontName : "";
                                     d.state().fontPointSize = t->pointSize;
                                     d.state().modal = modal;
                                     if (prepare) prepare(d);
                                   });
  if (findWindow(dialog) == nullptr) return 0;
  for (UINT i = 0; i < t->itemCount && t->items != nullptr; ++i) {
    const DLGITEMTEMPLATE& item = t->items[i];
    const RECT ir = dialogUnitsToPixels(base, item.x, item.y, item.cx, item.cy);
    const HWND control =
        createWindow(item.className, item.text, item.style | WS_CHILD, ir.left, ir.top,
                     static_cast<int16_t>(ir.right - ir.left), static_cast<int16_t>(ir.bottom - ir.top), dialog,
                     static_cast<UINT>(static_cast<uint16_t>(item.id)), instance, nullptr, [&](Window& c) {
                       c.state().fromTemplate = true;
                       c.state().dialogUnitRect = RECT{item.x, item.y, static_cast<int16_t>(item.x + item.cx),
                                                       static_cast<int16_t>(item.y + item.cy)};
                     });
    const Window* c = findWindow(control);
    // If any control fails, the whole dialog is destroyed and 0 is returned.
    if (c == nullptr) {
      DestroyWindow(dialog);
      return 0;
    }
    // A control whose style is BS_DEFPUSHBUTTON and that became a button gives its ID to the
    // dialog as the default; a later one replaces an earlier one.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && c->kind() == ControlKind::Button) {
      findWindow(dialog)->defaultId = item.id;
    }
  }
  findWindow(dialog)->dialogProc = proc;
  const HWND focus = firstTabStop(*findWindow(dialog));
  // WM_INITDIALOG receives the first tab stop in wParam; a nonzero answer moves focus there,
  // provided that control still exists. The handler may destroy the dialog, which the following
  // checks allow for.
  if (SendMessage(dialog, WM_INITDIALOG, focus, initParam) != 0 && IsWindow(focus)) SetFocus(focus);
  if (IsWindow(dialog) && (t->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : 0;
}

int16_t runModalDialog(HINSTANCE instance, const DLGTEMPLATE* t, HWND owner, DLGPROC proc, LPARAM initParam,
                       const std::function<void(Window&)>& prepare) {
  if (t == nullptr || !onProgramThread()) return -1;
  const HWND focusBefore = GetFocus();
  // The owner is disabled only if it was enabled, so it is re-enabled only when this call disabled
  // it.
  const bool disableOwner = IsWindow(owner) && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  const HWND dialog = createDialogFromTemplate(instance, t, owner, proc, initParam, true, prepare);
  if (dialog == 0) {
    if (disableOwner) EnableWindow(owner, TRUE);
    return -1;
  }
  modalStack().push_back(dialog);
  // A dialog that EndDialog ended during WM_INITDIALOG is never shown.
  if (!findWindow(dialog)->dialogEnded) ShowWindow(dialog, SW_SHOW);
  MSG msg{};
  bool quit = false;
  bool busy = true;  // handled messages since the owner last heard the dialog was idle
  while (IsWindow(dialog) && !findWindow(dialog)->dialogEnded) {
    // When a burst of messages has drained and the owner exists, WM_ENTERIDLE is sent once, and
    // again only after another message has been handled.
    if (busy && IsWindow(owner) && !PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
      busy = false;
      SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, dialog);
      continue;
    }
    busy = true;
    // WM_QUIT stops the loop; the quit is posted again below for the outer loop.
    if (!GetMessage(&msg, 0, 0, 0)) {
      quit = true;
      break;
    }
    // IsDialogMessage sees each message first, for keyboard navigation; only what it leaves is
    // translated and dispatched.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  const Window* d = findWindow(dialog);
  // The result is -1 when the dialog was destroyed without EndDialog or when a quit arrived.
  const int16_t result = d != nullptr && d->dialogEnded && !quit ? d->dialogResult : -1;
  std::erase(modalStack(), dialog);
  // The owner comes back before the dialog goes, so it takes the activation.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // The keyboard goes back where it was, as the user left it.
  if (GetFocus() == 0 && IsWindow(focusBefore)) SetFocus(focusBefore);
  // The quit request belongs to the outer loop too.
  if (quit) PostQuitMessage(static_cast<int16_t>(msg.wParam));
  return result;
}

// The innermost running modal dialog, 0 when none is running.
HWND WindowModel::activeModalDialog() { return modalStack().empty() ? 0 : modalStack().back(); }

}  // namespace vellato::platform

using namespace vellato::platform;

// Walks the modal dialogs from innermost outwards, following each one's chain of owners, and
// returns the first dialog whose chain reaches the given owner; otherwise the owner itself.
// Example: main window M owns dialog A, which owns dialog B, and the stack is [A, B]. B's owner is
// A, not M, but A's owner is M, so B is returned.
HWND GetLastActivePopup(HWND owner) {
  return vellato::base::guarded(HWND{0}, [&]() -> HWND {
    if (!IsWindow(owner)) return 0;
    for (auto it = modalStack().rbegin(); it != modalStack().rend(); ++it) {
      for (const Window* w = findWindow(*it); w != nullptr; w = findWindow(w->owner())) {
        if (w->owner() == owner) return *it;
      }
    }
    return owner;
  });
}

// The name goes through the registered templates; an unknown number yields no template, and so
// returns 0.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
  return vellato::base::guarded(0, [&]() -> HWND {
    return createDialogFromTemplate(instance, FindDialogTemplate(instance, templateName), owner, dialogProc, 0, false,
                                    {});
  });
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
  return vellato::base::guarded(0, [&]() -> HWND {
    return createDialogFromTemplate(instance, dialogTemplate, owner, dialogProc, initParam, false, {});
  });
}

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
  return vellato::base::guarded(-1, [&]() -> int16_t {
    return runModalDialog(instance, FindDialogTemplate(instance, templateName), owner, dialogProc, 0, {});
  });
}

int16_t DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
  return vellato::base::guarded(
      -1, [&]() -> int16_t { return runModalDialog(instance, dialogTemplate, owner, dialogProc, initParam, {}); });
}

// Only records the result and marks the dialog ended; a modal loop sees the mark on its next pass
// and destroys the dialog.
BOOL EndDialog(HWND dialog, int16_t result) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    Window* d = findWindow(dialog);
    if (d == nullptr || d->kind() != ControlKind::Dialog) return FALSE;
    d->dialogResult = result;
    d->dialogEnded = true;
    // A modeless dialog only hides; a modal one is destroyed by its loop.
    if (!d->modal()) ShowWindow(dialog, SW_HIDE);
    return TRUE;
  });
}

// The dialog procedure answers first, and an exception from it counts as unhandled. Its answer to
// WM_INITDIALOG is returned as it is, since that answer decides the focus. The procedure may have
// destroyed the dialog, so the window is looked up again.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return vellato::base::guarded(0, [&]() -> LRESULT {
    const Window* d = findWindow(dialog);
    if (d == nullptr) return 0;
    if (d->dialogProc != nullptr) {
      BOOL handled = FALSE;
      try {
        handled = d->dialogProc(dialog, msg, wParam, lParam);
      } catch (...) {
        handled = FALSE;
      }
      if (msg == WM_INITDIALOG || handled != FALSE) return handled;
      if ((d = findWindow(dialog)) == nullptr) return 0;
    }
    switch (msg) {
      case WM_CLOSE: {
        // The command is posted, not sent, so it arrives through the queue; lParam carries the
        // cancel button's handle, 0 if there is none.
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
      }
      case DM_GETDEFID:
        // The low word is the default ID and the high word is DC_HASDEFID; 0 when there is no
        // default.
        return d->defaultId != 0 ? MAKELONG(static_cast<WORD>(d->defaultId), DC_HASDEFID) : 0;
      case DM_SETDEFID:
        findWindow(dialog)->defaultId = static_cast<int16_t>(wParam);
        return TRUE;
      case WM_INITDIALOG:
        return TRUE;
      default:
        return DefWindowProc(dialog, msg, wParam, lParam);
    }
  });
}

BOOL RegisterDialogTemplate(HINSTANCE, UINT resourceId, const DLGTEMPLATE* dialogTemplate) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (dialogTemplate == nullptr) return FALSE;
    templates()[resourceId] = dialogTemplate;
    return TRUE;
  });
}

// Only numeric names made by MAKEINTRESOURCE are found; any string name gives nullptr.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE, LPCSTR templateName) {
  return vellato::base::guarded(nullptr, [&]() -> const DLGTEMPLATE* {
    if (!IS_INTRESOURCE(templateName)) return nullptr;
    const auto it = templates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)));
    return it != templates().end() ? it->second : nullptr;
  });
}
