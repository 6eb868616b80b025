// Icons and cursors: the program registers its icon images (PNG bytes) under
// resource numbers; LoadIcon hands out their handles. The system's cursors
// and icons exist for the calls that name them; the front-end draws them.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)

// The image stays the caller's and must outlive the process's windows.
// Registering the same number again keeps the icon's handle.
VELLATO_PLATFORM_API BOOL RegisterIcon(HINSTANCE instance, UINT resourceId, const unsigned char* image, uint32_t size);
// name: MAKEINTRESOURCE(number); IDI_APPLICATION with instance 0 is the
// system's program icon. 0 when there is no such icon.
VELLATO_PLATFORM_API HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Only the system's arrow (instance 0, IDC_ARROW); 0 otherwise.
VELLATO_PLATFORM_API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

VELLATO_END_C

#ifdef __cplusplus
#include <cstddef>

namespace vellato::platform {

struct IconImage {
  const unsigned char* data = nullptr;  // nullptr: the front-end's own program icon
  size_t size = 0;
};
// For front-ends: the image of an icon handle.
VELLATO_PLATFORM_API IconImage iconImage(HICON icon);

}  // namespace vellato::platform
#endif
