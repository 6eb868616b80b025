// BUTTON: push, default push, check box, radio button (automatic or not),
// three-state and group box. A click sends BN_CLICKED to the parent after an
// automatic button has changed its own check state.
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// The type is the low style bits under BS_TYPEMASK; BM_SETSTYLE rewrites only these, so a button
// can change kind while keeping its other style bits.
DWORD buttonType(const Window& w) { return w.style() & BS_TYPEMASK; }

bool isRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
// Only these six types keep a check state; push buttons and group boxes have none, so setCheck
// ignores them.
bool hasCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE || isRadio(type);
}

// The state is clamped before it is stored: above 2, or 2 (indeterminate) on a button that is not
// three-state, becomes BST_CHECKED, and a negative value becomes BST_UNCHECKED. For example,
// BM_SETCHECK with 2 on an automatic check box stores BST_CHECKED. The change is announced only
// when the stored value differs, so setting the same state again stays silent.
void setCheck(HWND hwnd, int16_t state) {
  Window* w = findWindow(hwnd);
  if (w == nullptr || !hasCheck(buttonType(*w))) return;
  const DWORD type = buttonType(*w);
  if (state > 2 || (state == 2 && type != BS_3STATE && type != BS_AUTO3STATE)) state = BST_CHECKED;
  if (state < 0) state = BST_UNCHECKED;
  if (w->state().checked != state) {
    w->state().checked = state;
    notifyChange(*w, WindowChange::Checked);
  }
}

// With no group (a button without a parent), the button still checks itself; otherwise each radio
// in the group is set, this one checked and every other one unchecked.
void checkAloneInGroup(HWND hwnd) {
  const std::vector<HWND> group = radioGroup(hwnd);
  if (group.empty()) setCheck(hwnd, BST_CHECKED);
  for (HWND radio : group) setCheck(radio, radio == hwnd ? BST_CHECKED : BST_UNCHECKED);
}

// Automatic types change their own state before BN_CLICKED is sent, so the parent already reads
// the new state; the other types leave the state to the parent. BS_AUTO3STATE cycles 0, 1, 2 and
// back to 0.
void clicked(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  if (w == nullptr) return;
  switch (buttonType(*w)) {
    case BS_AUTOCHECKBOX:
      setCheck(hwnd, w->checked() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      setCheck(hwnd, static_cast<int16_t>((w->checked() + 1) % 3));
      break;
    case BS_AUTORADIOBUTTON:
      checkAloneInGroup(hwnd);
      break;
    default:
      break;
  }
  notifyParent(hwnd, BN_CLICKED);
}

LRESULT dialogCode(const Window& w) {
  const DWORD type = buttonType(w);
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

}  // namespace

// The group runs back from the control to the nearest sibling with WS_GROUP (included), or to the
// first child, and forward up to the next sibling with WS_GROUP (excluded). The control's own
// WS_GROUP never ends its group. Example: siblings A(WS_GROUP) B C D(WS_GROUP) and control C give
// first 0 and last 3, so A, B and C are scanned and only the radio buttons among them are kept.
// There is no group without a parent.
std::vector<HWND> radioGroup(HWND control) {
  std::vector<HWND> group;
  const Window* w = findWindow(control);
  const Window* parent = w != nullptr ? findWindow(w->parent()) : nullptr;
  if (parent == nullptr) return group;
  const std::vector<HWND>& siblings = parent->children();
  size_t self = 0;
  while (siblings[self] != control) ++self;
  size_t first = self;
  while (first > 0 && (findWindow(siblings[first])->style() & WS_GROUP) == 0) --first;
  size_t last = self + 1;
  while (last < siblings.size() && (findWindow(siblings[last])->style() & WS_GROUP) == 0) ++last;
  for (size_t i = first; i < last; ++i) {
    const Window* s = findWindow(siblings[i]);
    if (s->kind() == ControlKind::Button && isRadio(buttonType(*s))) group.push_back(siblings[i]);
  }
  return group;
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  const bool groupBox = buttonType(*w) == BS_GROUPBOX;
  switch (msg) {
    // Group boxes take neither focus nor clicks. A mouse click takes focus on the press and counts
    // on the release; the space bar counts on key-up.
    case WM_LBUTTONDOWN:
      if (!groupBox) SetFocus(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (!groupBox) clicked(hwnd);
      return 0;
    case WM_KEYUP:
      if (!groupBox && wParam == VK_SPACE) clicked(hwnd);
      return 0;
    case BM_GETCHECK:
      return w->checked();
    case BM_SETCHECK:
      setCheck(hwnd, static_cast<int16_t>(wParam));
      return 0;
    // Returns the same check value as BM_GETCHECK.
    case BM_GETSTATE:
      return w->checked();
    case BM_SETSTYLE:
      w->state().style = (w->style() & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
      return 0;
    case WM_GETDLGCODE:
      return dialogCode(*w);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
