// Files dropped on a window from the desktop, with C linkage. A window that
// accepts files is posted WM_DROPFILES with a drop handle in wParam; the
// program reads the paths with DragQueryFile and frees the handle with
// DragFinish. The front-end refuses a drag (the drop cursor says so) when the
// window under it does not accept files or none of the files matches its types.
//
// Failures. Nothing thrown ever leaves these functions. DragQueryFile returns
// 0 for a handle that names no drop or an index past the last file.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

// A drop is a global memory block holding its paths; DragFinish frees it.
typedef HGLOBAL HDROP;

// Program's thread. accept FALSE: the window takes no more drops.
VELLATO_PLATFORM_API void DragAcceptFiles(HWND hwnd, BOOL accept);
// Accepts only files whose names match one of the patterns ("*.mid;*.vlq",
// without regard to case); null or empty: any file.
VELLATO_PLATFORM_API void DragAcceptFileTypes(HWND hwnd, LPCSTR patterns);
// index 0xFFFF: the number of files. Otherwise, without a buffer, the
// length of path `index` (without its terminator); with one, the path copied
// into it, cut to room - 1 bytes and terminated, and the bytes copied.
VELLATO_PLATFORM_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT room);
VELLATO_PLATFORM_API void DragFinish(HDROP drop);

VELLATO_END_C
