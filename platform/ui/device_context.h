// The device contexts out at a time, GetDC's and BeginPaint's alike, under
// one numbering: what is selected into each, and what a paint draws until
// EndPaint hands it to the window. Internal to the platform; program's thread.
#pragma once
#include <vector>

#include "platform/ui/window_model.h"

namespace vellato::platform {

struct DeviceContext {
  HWND window = 0;
  bool painting = false;  // from BeginPaint: what is drawn goes to the window
  int16_t mapMode = 1;    // MM_TEXT
  HGDIOBJ font = 0;       // 0: the dialog font
  HGDIOBJ brush = 0;
  DWORD textColor = 0;  // black
  std::vector<DrawnItem> drawn;
};

// A new context; 0 when too many are out (GetDC's alone are fewer still).
HDC openContext(HWND window, bool painting);
DeviceContext* findContext(HDC dc);
// The context's drawing, taken out as it is closed; false for no context.
bool closeContext(HDC dc, std::vector<DrawnItem>* drawn = nullptr);

// The font a GDI object handle names (CreateFont), nullptr for any other.
const FontSpec* fontObject(HGDIOBJ object);
// A brush's colour (CreateSolidBrush or a stock brush); false for the null
// brush and for anything that is no brush.
bool brushColor(HGDIOBJ object, DWORD* color);
// Whether a handle names a live GDI object, created or stock.
bool isGdiObject(HGDIOBJ object);

}  // namespace vellato::platform
