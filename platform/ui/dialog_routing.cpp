// IsDialogMessage: keyboard routing inside a dialog, as users expect of one.
// Tab and Shift+Tab move the focus through the tab stops, a radio group
// counting once (at its checked button); the arrow keys move through a radio
// group, choosing as they go; Alt with a mnemonic presses that button, or on
// a label or frame moves the focus to the tab stop after it (a mnemonic that
// several controls share only moves the focus from one to the next). Enter
// presses the focused push button or else the default one (IDOK when there is none),
// Escape presses IDCANCEL. Anything else for the dialog or its controls is
// translated and dispatched.
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

bool belongsTo(HWND hwnd, HWND dialog) {
  for (const Window* w = findWindow(hwnd); w != nullptr; w = findWindow(w->parent())) {
    if (w->handle() == dialog) return true;
  }
  return false;
}

bool usable(HWND hwnd) { return IsWindowEnabled(hwnd) && IsWindowVisible(hwnd); }

LRESULT dialogCode(HWND control, WPARAM key = 0) { return SendMessage(control, WM_GETDLGCODE, key, 0); }

bool isRadio(HWND control) { return (dialogCode(control) & DLGC_RADIOBUTTON) != 0; }

// Frames and labels take no focus, whatever their style says.
bool isTabStop(HWND control) {
  return (findWindow(control)->style() & WS_TABSTOP) != 0 && usable(control) &&
         (dialogCode(control) & DLGC_STATIC) == 0;
}

// The dialog's control that holds the focus, or contains it.
HWND focusedControl(HWND dialog) {
  for (const Window* w = findWindow(GetFocus()); w != nullptr; w = findWindow(w->parent())) {
    if (w->parent() == dialog) return w->handle();
  }
  return 0;
}

std::vector<HWND> usableRadios(HWND radio) {
  std::vector<HWND> group = radioGroup(radio);
  std::erase_if(group, [](HWND r) { return !usable(r); });
  return group;
}

// Where the focus lands in a radio group: its checked button, else its first.
HWND groupStop(HWND radio) {
  const std::vector<HWND> group = usableRadios(radio);
  for (HWND r : group) {
    if (SendMessage(r, BM_GETCHECK, 0, 0) == BST_CHECKED) return r;
  }
  return group.empty() ? radio : group.front();
}

HWND stopOf(HWND control) { return isRadio(control) ? groupStop(control) : control; }

void moveTab(HWND dialog, bool backwards) {
  std::vector<HWND> stops;
  for (HWND child : findWindow(dialog)->children()) {
    if (!isTabStop(child)) continue;
    const HWND stop = stopOf(child);
    if (std::find(stops.begin(), stops.end(), stop) == stops.end()) stops.push_back(stop);
  }
  if (stops.empty()) return;
  const HWND focus = focusedControl(dialog);
  const auto at = std::find(stops.begin(), stops.end(), focus != 0 ? stopOf(focus) : 0);
  const size_t n = stops.size();
  size_t next = backwards ? n - 1 : 0;
  if (at != stops.end()) {
    const auto index = static_cast<size_t>(at - stops.begin());
    next = backwards ? (index + n - 1) % n : (index + 1) % n;
  }
  SetFocus(stops[next]);
}

// A click as the mouse gives it: the button takes the focus and acts.
void clickButton(HWND button) {
  SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(button, WM_LBUTTONUP, 0, 0);
}

bool moveInGroup(HWND control, bool backwards) {
  if (!isRadio(control)) return false;
  const std::vector<HWND> group = usableRadios(control);
  const auto at = std::find(group.begin(), group.end(), control);
  if (at == group.end()) return false;
  const size_t n = group.size();
  const auto index = static_cast<size_t>(at - group.begin());
  clickButton(group[backwards ? (index + n - 1) % n : (index + 1) % n]);
  return true;
}

// The character after a single '&', in lower case; 0 for none.
int mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return std::tolower(static_cast<unsigned char>(text[i + 1]));
    ++i;
  }
  return 0;
}

// The tab stop after a label or frame, in the template's order.
void focusAfter(const std::vector<HWND>& children, size_t label) {
  for (size_t j = label + 1; j < children.size(); ++j) {
    if (isTabStop(children[j])) {
      SetFocus(stopOf(children[j]));
      return;
    }
  }
}

// Whether the letter can reach the control: a label or frame that shows it
// (it passes the focus on), or a control the user can use.
bool answersMnemonic(HWND control, int letter) {
  if (!IsWindowVisible(control) || mnemonicOf(findWindow(control)->text()) != letter) return false;
  return (dialogCode(control) & DLGC_STATIC) != 0 || IsWindowEnabled(control);
}

// The search starts after the focused control. A letter that one control
// has presses it (a button) or moves the focus to it (a label or frame
// passes it to the tab stop after it); a letter that several share only
// moves the focus to the next of them, so that none is pressed by mistake.
void pressMnemonic(HWND dialog, WPARAM ch) {
  const std::vector<HWND> children = findWindow(dialog)->children();
  const auto focus = std::find(children.begin(), children.end(), focusedControl(dialog));
  const size_t start = focus != children.end() ? static_cast<size_t>(focus - children.begin()) : children.size() - 1;
  const int wanted = std::tolower(static_cast<int>(ch));
  const auto sharing = std::count_if(children.begin(), children.end(),
                                     [wanted](HWND control) { return answersMnemonic(control, wanted); });
  for (size_t k = 1; k <= children.size(); ++k) {
    const size_t i = (start + k) % children.size();
    const HWND control = children[i];
    if (!answersMnemonic(control, wanted)) continue;
    const LRESULT code = dialogCode(control);
    if ((code & DLGC_STATIC) != 0) {
      focusAfter(children, i);
    } else if ((code & DLGC_BUTTON) != 0 && sharing == 1) {
      clickButton(control);
    } else {
      SetFocus(control);
    }
    return;
  }
}

void press(HWND dialog, int16_t id) {
  const HWND button = GetDlgItem(dialog, id);
  if (button != 0 && !usable(button)) return;
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button, BN_CLICKED));
}

int16_t enterButton(HWND dialog) {
  const HWND focus = focusedControl(dialog);
  if (focus != 0 && (dialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    return GetDlgCtrlID(focus);
  }
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? static_cast<int16_t>(LOWORD(def)) : static_cast<int16_t>(IDOK);
}

bool isDialogKey(WPARAM key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }
bool isArrow(WPARAM key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

}  // namespace
}  // namespace vellato::platform

using namespace vellato::platform;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (msg == nullptr || findWindow(dialog) == nullptr || !belongsTo(msg->hwnd, dialog)) return FALSE;
    if (msg->message == WM_SYSCHAR) {
      pressMnemonic(dialog, msg->wParam);
      return TRUE;
    }
    const bool dialogKey = (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && isDialogKey(msg->wParam);
    if (dialogKey && (dialogCode(msg->hwnd, msg->wParam) & (DLGC_WANTALLKEYS | DLGC_WANTTAB)) == 0) {
      if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_TAB) moveTab(dialog, GetKeyState(VK_SHIFT) < 0);
        if (msg->wParam == VK_RETURN) press(dialog, enterButton(dialog));
        if (msg->wParam == VK_ESCAPE) press(dialog, IDCANCEL);
      }
      return TRUE;  // the key's character is the dialog's too
    }
    if (msg->message == WM_KEYDOWN && isArrow(msg->wParam) &&
        (dialogCode(msg->hwnd, msg->wParam) & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) == 0 &&
        moveInGroup(msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
      return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
  });
}
