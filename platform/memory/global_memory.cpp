#include "platform/memory/global_memory.h"

#include <memory>
#include <mutex>
#include <new>

#include "platform/base/guarded.h"
#include "platform/base/handle_table.h"

namespace {

struct Block {
  std::unique_ptr<std::byte[]> bytes;
  unsigned locks = 0;
};

// Room for a full play list (8,192 entries, a block each) and the few
// blocks beside it (a drop on the way); a freed handle comes back only after
// several rounds of the table.
constexpr size_t kMaxBlocks = 8192 + 256;

struct BlockTable {
  std::mutex mutex;
  vellato::base::HandleTable<Block, kMaxBlocks> blocks;
};

BlockTable& table() {
  static BlockTable t;
  return t;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
  return vellato::base::guarded(HGLOBAL{0}, [&]() -> HGLOBAL {
    if (bytes == 0) return 0;
    std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[bytes]());
    if (!block) return 0;
    std::lock_guard lock(table().mutex);
    return table().blocks.add(Block{std::move(block), 0});
  });
}

void* GlobalLock(HGLOBAL handle) {
  return vellato::base::guarded(static_cast<void*>(nullptr), [&]() -> void* {
    std::lock_guard lock(table().mutex);
    Block* b = table().blocks.find(handle);
    if (b == nullptr) return nullptr;
    ++b->locks;
    return b->bytes.get();
  });
}

BOOL GlobalUnlock(HGLOBAL handle) {
  return vellato::base::guarded(BOOL{FALSE}, [&]() -> BOOL {
    std::lock_guard lock(table().mutex);
    Block* b = table().blocks.find(handle);
    if (b == nullptr) return FALSE;
    if (b->locks > 0) --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
  });
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  return vellato::base::guarded(handle, [&]() -> HGLOBAL {
    std::unique_ptr<std::byte[]> gone;  // freed after the table's lock
    std::lock_guard lock(table().mutex);
    Block* b = table().blocks.find(handle);
    if (b == nullptr) return handle;
    gone = std::move(b->bytes);
    table().blocks.remove(handle);
    return 0;
  });
}
