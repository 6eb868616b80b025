#include "platform/memory/global_memory.h"

#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct Block {
  std::unique_ptr<std::byte[]> bytes;
  unsigned locks = 0;
};

// Handle h names blocks[h - 1]. A freed slot is used again only once every
// handle has been given out, oldest first, so that a handle kept after its
// free names nothing for as long as possible.
class BlockTable {
 public:
  static constexpr size_t kMaxBlocks = 0xFFFF;

  HGLOBAL add(std::unique_ptr<std::byte[]> bytes) {
    std::lock_guard lock(mutex_);
    size_t slot = blocks_.size();
    if (blocks_.size() < kMaxBlocks) {
      blocks_.emplace_back();
    } else if (!freed_.empty()) {
      slot = freed_.front();
      freed_.pop_front();
    } else {
      return 0;
    }
    blocks_[slot] = Block{std::move(bytes), 0};
    return static_cast<HGLOBAL>(slot + 1);
  }

  template <typename Result, typename Call>
  Result with(HGLOBAL handle, Result failure, Call call) {
    std::lock_guard lock(mutex_);
    Block* b = handle >= 1 && handle <= blocks_.size() ? &blocks_[handle - 1u] : nullptr;
    return b != nullptr && b->bytes ? call(*b) : failure;
  }

  bool remove(HGLOBAL handle) {
    std::unique_ptr<std::byte[]> gone;
    std::lock_guard lock(mutex_);
    if (handle < 1 || handle > blocks_.size() || !blocks_[handle - 1u].bytes) return false;
    gone = std::move(blocks_[handle - 1u].bytes);
    freed_.push_back(handle - 1u);
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<Block> blocks_;
  std::deque<size_t> freed_;
};

BlockTable& table() {
  static BlockTable t;
  return t;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
  if (bytes == 0) return 0;
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[bytes]());
  if (!block) return 0;
  try {
    return table().add(std::move(block));
  } catch (...) {
    return 0;
  }
}

void* GlobalLock(HGLOBAL block) {
  return table().with(block, static_cast<void*>(nullptr), [](Block& b) -> void* {
    ++b.locks;
    return b.bytes.get();
  });
}

BOOL GlobalUnlock(HGLOBAL block) {
  return table().with(block, BOOL{FALSE}, [](Block& b) -> BOOL {
    if (b.locks > 0) --b.locks;
    return b.locks > 0 ? TRUE : FALSE;
  });
}

HGLOBAL GlobalFree(HGLOBAL block) { return table().remove(block) ? 0 : block; }
