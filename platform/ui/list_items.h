// The item list shared by list boxes and combo boxes: texts with item data,
// one selection, a top index, and the one procedure that answers the item
// messages of both kinds. Results follow the list-box conventions (index, or
// -1 for an error). Internal to the platform.
#pragma once
#include <optional>
#include <span>

#include "platform/ui/window_object.h"

namespace vellato::platform {

enum class ItemOperation {
  Add,     // lParam: the text; sorted when the kind's sort style is set
  Insert,  // wParam: the index, -1 appends; lParam: the text
  Delete,  // wParam: the index; the count left
  Reset,
  Count,
  Select,  // wParam: the index, -1 clears
  Selection,
  Text,        // wParam: the index; lParam: the buffer; the length
  TextLength,  // wParam: the index
  Data,        // wParam: the index
  SetData,     // wParam: the index; lParam: the data
  TopIndex,
  SetTopIndex,  // wParam: the index
};

// A control kind's message number for an operation.
struct ItemMessage {
  UINT message;
  ItemOperation operation;
};

// The answer to msg when it is one of the kind's item messages; nothing else.
std::optional<LRESULT> itemListMessage(Window& w, std::span<const ItemMessage> messages, DWORD sortStyle, UINT msg,
                                       WPARAM wParam, LPARAM lParam);

LRESULT selectItem(Window& w, int16_t index);  // -1 clears
bool validItem(const Window& w, int16_t index);

}  // namespace vellato::platform
