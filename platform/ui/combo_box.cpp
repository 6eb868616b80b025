// COMBOBOX, drop-down list: the list-box item model behind a closed box
// whose text is the selected item. Choosing an item opens the list
// (CBN_DROPDOWN), changes the selection (CBN_SELCHANGE when it changed),
// confirms it (CBN_SELENDOK) and closes the list (CBN_CLOSEUP).
#include <string_view>

#include "platform/base/text.h"
#include "platform/ui/list_items.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace vellato::platform {
namespace {

void choose(HWND hwnd, int16_t index) {
  SetFocus(hwnd);
  Window* w = findWindow(hwnd);
  if (w == nullptr || !validItem(*w, index)) return;
  notifyParent(hwnd, CBN_DROPDOWN);
  if ((w = findWindow(hwnd)) == nullptr) return;
  if (w->selection() != index) {
    selectItem(*w, index);
    notifyParent(hwnd, CBN_SELCHANGE);
  }
  if (!IsWindow(hwnd)) return;
  notifyParent(hwnd, CBN_SELENDOK);
  if (IsWindow(hwnd)) notifyParent(hwnd, CBN_CLOSEUP);
}

LRESULT selectedText(const Window& w, WPARAM size, LPARAM lParam) {
  const std::string_view text = validItem(w, w.selection()) ? std::string_view(w.items()[w.selection()].text) : "";
  return static_cast<LRESULT>(base::copyText(static_cast<char*>(ParamPointer(lParam)), size, text));
}

}  // namespace

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  const auto index = static_cast<int16_t>(wParam);
  switch (msg) {
    case CB_ADDSTRING:
      return addItem(*w, static_cast<const char*>(ParamPointer(lParam)), (w->style() & CBS_SORT) != 0);
    case CB_INSERTSTRING:
      return insertItem(*w, index, static_cast<const char*>(ParamPointer(lParam)));
    case CB_DELETESTRING:
      return deleteItem(*w, index);
    case CB_RESETCONTENT:
      resetItems(*w);
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(w->items().size());
    case CB_SETCURSEL:
      return selectItem(*w, index);
    case CB_GETCURSEL:
      return w->selection();
    case CB_GETLBTEXT:
      return copyItemText(*w, index, static_cast<char*>(ParamPointer(lParam)));
    case CB_GETLBTEXTLEN:
      return itemTextLength(*w, index);
    case CB_GETITEMDATA:
      return itemData(*w, index);
    case CB_SETITEMDATA:
      return setItemData(*w, index, static_cast<DWORD>(lParam));
    case WM_GETTEXT:
      return selectedText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return validItem(*w, w->selection()) ? static_cast<LRESULT>(w->items()[w->selection()].text.size()) : 0;
    case WM_SETTEXT:
      return CB_ERR;  // a drop-down list shows only its items
    case kInputChooseItem:
      choose(hwnd, index);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
