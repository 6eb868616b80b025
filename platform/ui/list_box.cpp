// LISTBOX: items with item data, one selection, a top index. Picking an item
// (click or arrow key) sends LBN_SELCHANGE when the selection changed, and a
// double click LBN_DBLCLK, both only with LBS_NOTIFY.
#include "platform/ui/list_items.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace vellato::platform {
namespace {

void pick(HWND hwnd, int16_t index, bool doubleClick) {
  SetFocus(hwnd);
  Window* w = findWindow(hwnd);
  if (w == nullptr || !validItem(*w, index)) return;
  const bool notify = (w->style() & LBS_NOTIFY) != 0;
  const bool changed = w->selection() != index;
  selectItem(*w, index);
  if (notify && changed) notifyParent(hwnd, LBN_SELCHANGE);
  if (notify && doubleClick && IsWindow(hwnd)) notifyParent(hwnd, LBN_DBLCLK);
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  const auto index = static_cast<int16_t>(wParam);
  switch (msg) {
    case LB_ADDSTRING:
      return addItem(*w, static_cast<const char*>(ParamPointer(lParam)), (w->style() & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return insertItem(*w, index, static_cast<const char*>(ParamPointer(lParam)));
    case LB_DELETESTRING:
      return deleteItem(*w, index);
    case LB_RESETCONTENT:
      resetItems(*w);
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(w->items().size());
    case LB_SETCURSEL:
      return selectItem(*w, index);
    case LB_GETCURSEL:
      return w->selection();
    case LB_GETTEXT:
      return copyItemText(*w, index, static_cast<char*>(ParamPointer(lParam)));
    case LB_GETTEXTLEN:
      return itemTextLength(*w, index);
    case LB_GETTOPINDEX:
      return w->topIndex();
    case LB_SETTOPINDEX:
      return setTopIndex(*w, index);
    case LB_GETITEMDATA:
      return itemData(*w, index);
    case LB_SETITEMDATA:
      return setItemData(*w, index, static_cast<DWORD>(lParam));
    case kInputChooseItem:
      pick(hwnd, index, lParam != 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP && w->selection() > 0) pick(hwnd, static_cast<int16_t>(w->selection() - 1), false);
      if (wParam == VK_DOWN) pick(hwnd, static_cast<int16_t>(w->selection() + 1), false);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
