/*
 * Keeps the created GDI objects, fonts and solid brushes, in a handle table whose handles are
 * offset above the stock range. Selecting an object only swaps the context's font or brush handle,
 * and later calls read it from there. DrawText and FillRect append DrawnItems to the drawn list of
 * a context that is painting. Stock handles are 1 to 6, and handles 1 to 5 carry fixed colours
 * from white to black.
 */
#include "platform/ui/drawing.h"

#include <cstring>
#include <variant>

#include "platform/base/guarded.h"
#include "platform/base/handle_table.h"
#include "platform/ui/device_context.h"
#include "platform/ui/frontend.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// Created objects are numbered above the stock ones (1 to 6).
constexpr uint16_t kFirstCreated = 0x100;
constexpr size_t kObjects = 64;

struct Brush {
  COLORREF color = 0;
};
using GdiObject = std::variant<std::monostate, FontSpec, Brush>;

base::HandleTable<GdiObject, kObjects, 0xFFFF - kFirstCreated>& objects() {
  static base::HandleTable<GdiObject, kObjects, 0xFFFF - kFirstCreated> table;
  return table;
}

// Only handles above 0x100 map into the table, as handle - 0x100; 0x103, for example, looks up
// table entry 3, while 0x100 and the stock handles find nothing.
const GdiObject* created(HGDIOBJ object) {
  return object > kFirstCreated ? objects().find(static_cast<uint16_t>(object - kFirstCreated)) : nullptr;
}

HGDIOBJ addObject(GdiObject object) {
  const uint16_t handle = objects().add(std::move(object));
  // A table handle of 0 means nothing was added and is passed on as 0; table handle 1 becomes
  // 0x101.
  return handle == 0 ? 0 : static_cast<HGDIOBJ>(handle + kFirstCreated);
}

// The stock brushes, by GetStockObject's handles 1 to 6.
bool stockBrushColor(HGDIOBJ object, COLORREF* color) {
  static constexpr COLORREF kStock[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                        RGB(0, 0, 0)};
  // Handle 6 counts as stock (isStock) but has no colour here, so brushColor fails for it.
  if (object < 1 || object > 5) return false;
  *color = kStock[object - 1];
  return true;
}

bool isStock(HGDIOBJ object) { return object >= 1 && object <= 6; }

// The context of a paint under way, or null.
DeviceContext* paintContext(HDC dc) {
  DeviceContext* c = findContext(dc);
  // Only a painting context records drawing; a GetDC context gives null here, so DrawText and
  // FillRect draw nothing on it.
  return c != nullptr && c->painting ? c : nullptr;
}

}  // namespace

const FontSpec* fontObject(HGDIOBJ object) {
  const GdiObject* o = created(object);
  // A brush, a stock handle or an unknown handle gives null, and callers then keep the default
  // font.
  return o != nullptr ? std::get_if<FontSpec>(o) : nullptr;
}

bool brushColor(HGDIOBJ object, DWORD* color) {
  // Stock colours are checked first; a created Brush is checked after them.
  if (stockBrushColor(object, color)) return true;
  const GdiObject* o = created(object);
  const Brush* brush = o != nullptr ? std::get_if<Brush>(o) : nullptr;
  if (brush == nullptr) return false;
  *color = brush->color;
  return true;
}

bool isGdiObject(HGDIOBJ object) { return isStock(object) || created(object) != nullptr; }

}  // namespace vellato::platform

using namespace vellato::platform;
using vellato::base::guarded;

HFONT CreateFont(int16_t height, int16_t, int16_t, int16_t, int16_t weight, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE,
                 BYTE, LPCSTR faceName) {
  return guarded(HFONT{0}, [&]() -> HFONT {
    FontSpec font;
    // The sign is dropped: -12 and 12 both store 12.
    font.height = static_cast<int16_t>(height < 0 ? -height : height);
    // A weight of 0 or below gives FW_NORMAL (400).
    font.weight = weight > 0 ? weight : FW_NORMAL;
    if (faceName != nullptr) font.face = faceName;
    return addObject(font);
  });
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return guarded(HBRUSH{0}, [&]() -> HBRUSH { return addObject(Brush{color}); });
}

BOOL DeleteObject(HGDIOBJ object) {
  return guarded(FALSE, [&]() -> BOOL {
    // Stock and unknown handles fail here, so only created objects are ever removed from the
    // table.
    if (created(object) == nullptr) return FALSE;
    return objects().remove(static_cast<uint16_t>(object - kFirstCreated)) ? TRUE : FALSE;
  });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return guarded(HGDIOBJ{0}, [&]() -> HGDIOBJ {
    DeviceContext* c = findContext(dc);
    if (c == nullptr) return 0;
    HGDIOBJ* slot = nullptr;
    COLORREF unused = 0;
    // The object's kind picks the slot: a created font goes to the font slot, and any coloured
    // brush or the null brush to the brush slot. Anything else changes nothing and returns 0.
    if (fontObject(object) != nullptr) {
      slot = &c->font;
    } else if (brushColor(object, &unused) || object == GetStockObject(NULL_BRUSH)) {
      slot = &c->brush;
    }
    if (slot == nullptr) return 0;
    const HGDIOBJ before = *slot;
    *slot = object;
    return before;
  });
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return guarded(COLORREF{0}, [&]() -> COLORREF {
    DeviceContext* c = findContext(dc);
    if (c == nullptr) return 0;
    const COLORREF before = c->textColor;
    c->textColor = color;
    return before;
  });
}

int16_t DrawText(HDC dc, LPCSTR text, int16_t count, const RECT* rect, UINT format) {
  return guarded(int16_t{0}, [&]() -> int16_t {
    DeviceContext* c = paintContext(dc);
    if (c == nullptr || text == nullptr || rect == nullptr) return 0;
    // Any negative count reads up to the terminating zero; otherwise strnlen stops at a zero found
    // within count bytes.
    const size_t length = count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
    DrawnItem item;
    item.kind = DrawnItem::Kind::Text;
    item.rect = *rect;
    item.color = c->textColor;
    item.text.assign(text, length);
    item.format = format;
    // Without a created font, the item keeps its default FontSpec, and the height returned below
    // is measured in that.
    if (const FontSpec* font = fontObject(c->font)) item.font = *font;
    c->drawn.push_back(std::move(item));
    // The length is clamped to 0x7FFF to fit the int16_t count; the extent's y, the text's height,
    // is returned.
    return frontEnd()
        .textExtentInFont(text, static_cast<int16_t>(std::min<size_t>(length, 0x7FFF)), c->drawn.back().font)
        .y;
  });
}

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return guarded(int16_t{0}, [&]() -> int16_t {
    DeviceContext* c = paintContext(dc);
    COLORREF color = 0;
    if (c == nullptr || rect == nullptr) return 0;
    // A brush without a colour draws nothing: the null brush still returns 1, and any other
    // returns 0.
    if (!brushColor(brush, &color)) return brush == GetStockObject(NULL_BRUSH) ? 1 : 0;
    DrawnItem item;
    item.kind = DrawnItem::Kind::Fill;
    item.rect = *rect;
    item.color = color;
    c->drawn.push_back(std::move(item));
    return 1;
  });
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  return guarded(FALSE, [&]() -> BOOL {
    const Window* w = findWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    const RECT r = w->rect();
    *rect = RECT{0, 0, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
    return TRUE;
  });
}
