/*
 * Keeps a top-level window's system menu as a list of items in its state, and the window's own
 * handle serves as the menu handle. GetSystemMenu hands that handle out, or with revert empties
 * the list. AppendMenu adds items, and EnableMenuItem and CheckMenuItem change one flag of the
 * item found by ID. Each change notifies the front-end, and only a window with no parent and
 * WS_SYSMENU has a menu.
 */
#include "platform/ui/system_menu.h"

#include "platform/base/guarded.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// The window whose system menu `menu` names, nullptr when it has none.
Window* menuWindow(HMENU menu) {
  Window* w = findWindow(menu);
  if (w == nullptr || w->parent() != 0 || (w->style() & WS_SYSMENU) == 0) return nullptr;
  return w;
}

}  // namespace
}  // namespace vellato::platform

using vellato::platform::MenuItem;
using vellato::platform::Window;
using vellato::platform::WindowChange;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  return vellato::base::guarded(HMENU{0}, [&]() -> HMENU {
    Window* w = vellato::platform::menuWindow(hwnd);
    if (w == nullptr) return 0;
    if (revert == FALSE) return hwnd;
    // Reverting removes the program's items and returns 0; the front-end hears of it only when
    // there was something to remove.
    if (!w->state().systemMenu.empty()) {
      w->state().systemMenu.clear();
      notifyChange(*w, WindowChange::SystemMenu);
    }
    return 0;
  });
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  return vellato::base::guarded(BOOL{FALSE}, [&]() -> BOOL {
    Window* w = vellato::platform::menuWindow(menu);
    if (w == nullptr) return FALSE;
    MenuItem item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    if (!item.separator) {
      // A program item needs a text and an ID below SC_FIRST_SYSTEM_COMMAND, which keeps it apart
      // from the system commands; a separator needs neither.
      if (id >= SC_FIRST_SYSTEM_COMMAND || text == nullptr) return FALSE;
      item.id = id;
      item.text = text;
      item.grayed = (flags & MF_GRAYED) != 0;
      item.checked = (flags & MF_CHECKED) != 0;
    }
    w->state().systemMenu.push_back(item);
    notifyChange(*w, WindowChange::SystemMenu);
    return TRUE;
  });
}

namespace vellato::platform {
namespace {

// Sets one flag of the item with that ID: its state before, -1 when there is no such item.
int16_t setItemFlag(HMENU menu, UINT id, bool MenuItem::*flag, bool value) {
  Window* w = menuWindow(menu);
  if (w == nullptr) return -1;
  for (MenuItem& item : w->state().systemMenu) {
    // Separators carry no ID and are skipped; only the first item with the ID is changed.
    if (item.separator || item.id != id) continue;
    const bool before = item.*flag;
    if (before != value) {
      item.*flag = value;
      notifyChange(*w, WindowChange::SystemMenu);
    }
    // The front-end is told only when the flag actually changed.
    return before ? 1 : 0;
  }
  return -1;
}

}  // namespace
}  // namespace vellato::platform

int16_t EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  return vellato::base::guarded(int16_t{-1}, [&]() -> int16_t {
    const int16_t before = vellato::platform::setItemFlag(menu, id, &MenuItem::grayed, (enable & MF_GRAYED) != 0);
    // The old flag becomes MF_GRAYED or MF_ENABLED, and a missing item's -1 passes through.
    return before < 0 ? before : before != 0 ? MF_GRAYED : MF_ENABLED;
  });
}

int16_t CheckMenuItem(HMENU menu, UINT id, UINT check) {
  return vellato::base::guarded(int16_t{-1}, [&]() -> int16_t {
    const int16_t before = vellato::platform::setItemFlag(menu, id, &MenuItem::checked, (check & MF_CHECKED) != 0);
    return before < 0 ? before : before != 0 ? MF_CHECKED : MF_UNCHECKED;
  });
}
