// LISTBOX: items with item data, one selection, a top index. Picking an item
// (click or arrow key) sends LBN_SELCHANGE when the selection changed, and a
// double click LBN_DBLCLK, both only with LBS_NOTIFY.
#include "platform/ui/list_items.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace vellato::platform {
namespace {

// Maps the list-box messages onto the shared item operations that itemListMessage carries out.
constexpr ItemMessage kItemMessages[] = {
    {LB_ADDSTRING, ItemOperation::Add},           {LB_INSERTSTRING, ItemOperation::Insert},
    {LB_DELETESTRING, ItemOperation::Delete},     {LB_RESETCONTENT, ItemOperation::Reset},
    {LB_GETCOUNT, ItemOperation::Count},          {LB_SETCURSEL, ItemOperation::Select},
    {LB_GETCURSEL, ItemOperation::Selection},     {LB_GETTEXT, ItemOperation::Text},
    {LB_GETTEXTLEN, ItemOperation::TextLength},   {LB_GETITEMDATA, ItemOperation::Data},
    {LB_SETITEMDATA, ItemOperation::SetData},     {LB_GETTOPINDEX, ItemOperation::TopIndex},
    {LB_SETTOPINDEX, ItemOperation::SetTopIndex},
};

// Takes the focus before checking the index, so even an invalid pick moves the focus here.
void pick(HWND hwnd, int16_t index, bool doubleClick) {
  SetFocus(hwnd);
  Window* w = findWindow(hwnd);
  if (w == nullptr || !validItem(*w, index)) return;
  const bool notify = (w->style() & LBS_NOTIFY) != 0;
  // Compared before selectItem, because afterwards the two values would be equal.
  const bool changed = w->selection() != index;
  selectItem(*w, index);
  if (notify && changed) notifyParent(hwnd, LBN_SELCHANGE);
  // The parent's handler for LBN_SELCHANGE may have destroyed the list, so the handle is checked
  // again before the second notification.
  if (notify && doubleClick && IsWindow(hwnd)) notifyParent(hwnd, LBN_DBLCLK);
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  // The shared item messages are answered first, with LBS_SORT deciding whether added items are
  // kept sorted.
  if (const auto answer = itemListMessage(*w, kItemMessages, LBS_SORT, msg, wParam, lParam)) return *answer;
  switch (msg) {
    case kInputChooseItem:
      pick(hwnd, static_cast<int16_t>(wParam), lParam != 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP && w->selection() > 0) pick(hwnd, static_cast<int16_t>(w->selection() - 1), false);
      // At the last item the next index fails validItem in pick, so the selection stays where it
      // is.
      if (wParam == VK_DOWN) pick(hwnd, static_cast<int16_t>(w->selection() + 1), false);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
