// The memory blocks that hold the chunks' data, one per loaded chunk, named by
// 16-bit handles (0: none). Callers hold the library lock.
#pragma once
#include <stdint.h>

#include "platform/types.h"

namespace tonekit {

// A block of `size` bytes (contents undefined); 0 when it cannot be had.
HGLOBAL allocateChunkData(uint32_t size);
// The block's first byte; null for handle 0 or a freed block.
uint8_t* chunkDataAddress(HGLOBAL handle);
void freeChunkData(HGLOBAL handle);

}  // namespace tonekit
