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

constexpr ItemMessage kItemMessages[] = {
    {CB_ADDSTRING, ItemOperation::Add},           {CB_INSERTSTRING, ItemOperation::Insert},
    {CB_DELETESTRING, ItemOperation::Delete},     {CB_RESETCONTENT, ItemOperation::Reset},
    {CB_GETCOUNT, ItemOperation::Count},          {CB_SETCURSEL, ItemOperation::Select},
    {CB_GETCURSEL, ItemOperation::Selection},     {CB_GETLBTEXT, ItemOperation::Text},
    {CB_GETLBTEXTLEN, ItemOperation::TextLength}, {CB_GETITEMDATA, ItemOperation::Data},
    {CB_SETITEMDATA, ItemOperation::SetData},
};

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
  if (const auto answer = itemListMessage(*w, kItemMessages, CBS_SORT, msg, wParam, lParam)) return *answer;
  switch (msg) {
    case WM_GETTEXT:
      return selectedText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return validItem(*w, w->selection()) ? static_cast<LRESULT>(w->items()[w->selection()].text.size()) : 0;
    case WM_SETTEXT:
      return CB_ERR;  // a drop-down list shows only its items
    case kInputChooseItem:
      choose(hwnd, static_cast<int16_t>(wParam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
