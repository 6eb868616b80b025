/*
 * Keeps a window's item texts, each with a data word, together with its selection and top index,
 * and answers the item messages of list and combo kinds. itemListMessage finds the message number
 * in the kind's table and sends it to one helper per operation. Each change to the items records
 * the first changed index and then calls notifyChange, so a redraw can start there. Inserting and
 * deleting shift the selection and top index so they stay on the same item or on one that exists.
 */
#include "platform/ui/list_items.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/window.h"

namespace vellato::platform {
namespace {

constexpr LRESULT kError = -1;
// Indexes are 16-bit signed, so a list holds at most this many items.
constexpr size_t kMaxItems = 0x7FFF;

// Negative, zero or positive as a sorts before, with or after b, ignoring case.
int compareIgnoringCase(const char* a, const char* b) {
  // Stops at the first differing byte or at the shared terminator, so "abc" against "ABD" gives
  // 'c' - 'd' = -1, and a prefix sorts first because its 0 is below any character.
  for (size_t i = 0;; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

LRESULT insertItem(Window& w, int16_t index, const char* text) {
  if (text == nullptr || w.state().items.size() >= kMaxItems) return kError;
  // -1 appends: with 3 items it becomes index 3, which the bound check below accepts because
  // inserting at the end is allowed.
  if (index == -1) index = static_cast<int16_t>(w.state().items.size());
  if (index < 0 || static_cast<size_t>(index) > w.state().items.size()) return kError;
  w.state().items.insert(w.state().items.begin() + index, ListItem{text, 0});
  // The selected item moved one place down, so the selection follows it; -1 (none) is never >= a
  // valid index and stays as it is.
  if (w.state().selection >= index) ++w.state().selection;
  w.state().firstChangedItem = index;
  notifyChange(w, WindowChange::Items);
  return index;
}

LRESULT addItem(Window& w, const char* text, bool sorted) {
  if (text == nullptr) return kError;
  if (!sorted) return insertItem(w, -1, text);
  // After every item that does not sort after it: equal texts keep their order.
  int16_t at = 0;
  while (static_cast<size_t>(at) < w.state().items.size() &&
         compareIgnoringCase(w.state().items[at].text.c_str(), text) <= 0) {
    ++at;
  }
  return insertItem(w, at, text);
}

LRESULT deleteItem(Window& w, int16_t index) {
  if (!validItem(w, index)) return kError;
  w.state().items.erase(w.state().items.begin() + index);
  // Deleting the selected item leaves no selection rather than moving it to a neighbour.
  if (w.state().selection == index) {
    w.state().selection = -1;
  } else if (w.state().selection > index) {
    --w.state().selection;
  }
  // Keeps the top index on an existing item: with 5 items and top 4, deleting one makes the top 3.
  if (w.state().topIndex > 0 && static_cast<size_t>(w.state().topIndex) >= w.state().items.size()) {
    w.state().topIndex = static_cast<int16_t>(w.state().items.size() - 1);
  }
  w.state().firstChangedItem = index;
  notifyChange(w, WindowChange::Items);
  return static_cast<LRESULT>(w.state().items.size());
}

LRESULT resetItems(Window& w) {
  w.state().items.clear();
  w.state().selection = -1;
  w.state().topIndex = 0;
  w.state().firstChangedItem = 0;
  notifyChange(w, WindowChange::Items);
  return 0;
}

LRESULT copyItemText(const Window& w, int16_t index, char* buffer) {
  if (!validItem(w, index) || buffer == nullptr) return kError;
  const std::string& t = w.items()[index].text;
  // Copies the terminator too; the returned length leaves it out.
  std::memcpy(buffer, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT itemTextLength(const Window& w, int16_t index) {
  return validItem(w, index) ? static_cast<LRESULT>(w.items()[index].text.size()) : kError;
}

LRESULT itemData(const Window& w, int16_t index) {
  return validItem(w, index) ? static_cast<LRESULT>(w.items()[index].data) : kError;
}

LRESULT setItemData(Window& w, int16_t index, DWORD data) {
  if (!validItem(w, index)) return kError;
  w.state().items[index].data = data;
  return 0;
}

LRESULT setTopIndex(Window& w, int16_t index) {
  if (!validItem(w, index)) return kError;
  // Only a real change notifies, so setting the same index again causes no redraw.
  if (w.state().topIndex != index) {
    w.state().topIndex = index;
    notifyChange(w, WindowChange::TopIndex);
  }
  return 0;
}

}  // namespace

std::optional<LRESULT> itemListMessage(Window& w, std::span<const ItemMessage> messages, DWORD sortStyle, UINT msg,
                                       WPARAM wParam, LPARAM lParam) {
  const auto found = std::ranges::find(messages, msg, &ItemMessage::message);
  if (found == messages.end()) return std::nullopt;
  // wParam is cut to 16 bits and read as signed, so 0xFFFF arrives as -1, the value for append or
  // clear.
  const auto index = static_cast<int16_t>(wParam);
  switch (found->operation) {
    case ItemOperation::Add:
      // Whether to sort is decided on each call from the window's current style, tested against
      // the kind's own sort bit.
      return addItem(w, static_cast<const char*>(ParamPointer(lParam)), (w.style() & sortStyle) != 0);
    case ItemOperation::Insert:
      return insertItem(w, index, static_cast<const char*>(ParamPointer(lParam)));
    case ItemOperation::Delete:
      return deleteItem(w, index);
    case ItemOperation::Reset:
      return resetItems(w);
    case ItemOperation::Count:
      return static_cast<LRESULT>(w.items().size());
    case ItemOperation::Select:
      return selectItem(w, index);
    case ItemOperation::Selection:
      return w.selection();
    case ItemOperation::Text:
      return copyItemText(w, index, static_cast<char*>(ParamPointer(lParam)));
    case ItemOperation::TextLength:
      return itemTextLength(w, index);
    case ItemOperation::Data:
      return itemData(w, index);
    case ItemOperation::SetData:
      return setItemData(w, index, static_cast<DWORD>(lParam));
    case ItemOperation::TopIndex:
      return w.topIndex();
    case ItemOperation::SetTopIndex:
      return setTopIndex(w, index);
  }
  return std::nullopt;
}

bool validItem(const Window& w, int16_t index) { return index >= 0 && static_cast<size_t>(index) < w.items().size(); }

LRESULT selectItem(Window& w, int16_t index) {
  // Any index that is not valid, -1 included, clears the selection.
  const int16_t wanted = validItem(w, index) ? index : -1;
  if (wanted != w.state().selection) {
    w.state().selection = wanted;
    notifyChange(w, WindowChange::Selection);
  }
  // Returns the index asked for, so -1 gives -1 as a clear; any other invalid index clears and
  // then returns the error.
  return index == -1 || wanted != -1 ? index : kError;
}

}  // namespace vellato::platform
