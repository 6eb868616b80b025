#include "library/song/chunk_data.h"

#include <memory>
#include <new>

#include "library/song/song_model.h"

namespace tonekit {
namespace {

// At most one block per chunk slot is alive; handle h names blocks[h - 1].
std::unique_ptr<uint8_t[]> blocks[kChunkSlots];

}  // namespace

HGLOBAL allocateChunkData(uint32_t size) {
  for (int i = 0; i < kChunkSlots; ++i) {
    if (blocks[i]) continue;
    // Not value-initialised: the read fills it, and untouched pages cost nothing.
    blocks[i].reset(new (std::nothrow) uint8_t[size]);
    return blocks[i] ? static_cast<HGLOBAL>(i + 1) : 0;
  }
  return 0;
}

uint8_t* chunkDataAddress(HGLOBAL handle) {
  if (handle == 0 || handle > kChunkSlots) return nullptr;
  return blocks[handle - 1].get();
}

void freeChunkData(HGLOBAL handle) {
  if (handle == 0 || handle > kChunkSlots) return;
  blocks[handle - 1].reset();
}

}  // namespace tonekit
