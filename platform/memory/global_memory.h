// Global memory, with C linkage: blocks named by 16-bit handles (so that a
// handle fits a list item's data), locked to reach their bytes. Every block
// starts zero-filled. At most 8448 blocks live at once. Any thread.
//
// Failures. Nothing thrown ever leaves these functions. GlobalAlloc returns 0;
// GlobalLock returns null and GlobalUnlock FALSE for a handle that names no
// block; GlobalFree returns 0 when it freed the block, else the handle it
// was given.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040

VELLATO_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// The block's first byte; each lock wants its unlock. The address stays
// the same while the block lives.
VELLATO_PLATFORM_API void* GlobalLock(HGLOBAL block);
// TRUE while the block is still locked after this unlock.
VELLATO_PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
// Frees the block, locked or not.
VELLATO_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);

VELLATO_END_C
