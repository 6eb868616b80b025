// The item list shared by list boxes and combo boxes: texts with item data,
// one selection, a top index. Results follow the list-box conventions
// (index, or -1 for an error). Internal to the platform.
#pragma once
#include "platform/ui/window_object.h"

namespace vellato::platform {

LRESULT addItem(Window& w, const char* text, bool sorted);
LRESULT insertItem(Window& w, int16_t index, const char* text);  // -1 appends
LRESULT deleteItem(Window& w, int16_t index);                    // count left
void resetItems(Window& w);
LRESULT selectItem(Window& w, int16_t index);                    // -1 clears
LRESULT copyItemText(const Window& w, int16_t index, char* buffer);  // length
LRESULT itemTextLength(const Window& w, int16_t index);
LRESULT itemData(const Window& w, int16_t index);
LRESULT setItemData(Window& w, int16_t index, DWORD data);
LRESULT setTopIndex(Window& w, int16_t index);
bool validItem(const Window& w, int16_t index);

}  // namespace vellato::platform
