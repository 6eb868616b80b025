/*
 * Builds and reads drop blocks, each a moveable global memory block holding a DropHeader followed
 * by every path with its terminating zero. dropTarget finds the accepting window, acceptedFiles
 * filters the paths by the window's patterns, and makeDrop packs what is left. DragQueryFile reads
 * the paths back through LockedDrop, which keeps the block locked for that one call, and
 * DragFinish frees the block. DragAcceptFiles and DragAcceptFileTypes set the acceptsFiles flag
 * and the pattern text that the first two consult.
 */
#include "platform/ui/drop_files.h"

#include <limits.h>

#include <cstring>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

// A drop's block: the header, then each path with its terminator. The mark
// tells a drop from the program's other blocks.
struct DropHeader {
  uint32_t mark;
  uint32_t bytes;  // the whole block
  uint16_t count;
};
constexpr uint32_t kDropMark = 0x706F7264;  // "drop"
// DragQueryFile's index for asking the count; makeDrop refuses 0xFFFF or more paths, so no real
// index reaches this value.
constexpr UINT kCountQuery = 0xFFFF;

// The block's bytes while locked.
class LockedDrop {
 public:
  // When locking yields null, bytes_ stays null and the destructor does not unlock.
  explicit LockedDrop(HDROP drop) : drop_(drop), bytes_(static_cast<const char*>(GlobalLock(drop))) {}
  ~LockedDrop() {
    if (bytes_ != nullptr) GlobalUnlock(drop_);
  }
  LockedDrop(const LockedDrop&) = delete;
  LockedDrop& operator=(const LockedDrop&) = delete;

  // A block without the mark, including one that could not be locked, holds no paths.
  uint16_t count() const { return header().mark == kDropMark ? header().count : 0; }
  // Path `index`; the caller checks it against count(). The block's last
  // byte is a terminator, so no path runs past it.
  const char* path(UINT index) const {
    const char* p = bytes_ + sizeof(DropHeader);
    const char* end = bytes_ + header().bytes;
    // Paths are skipped by their terminators, stopping at the block's end; an index past the end
    // gives the block's last byte, an empty path.
    for (UINT i = 0; i < index && p < end; ++i) p += std::strlen(p) + 1;
    return p < end ? p : end - 1;
  }

 private:
  DropHeader header() const {
    DropHeader header{};
    // With no locked bytes the header stays zeroed, so its mark check fails.
    if (bytes_ != nullptr) std::memcpy(&header, bytes_, sizeof header);
    return header;
  }

  HDROP drop_;
  const char* bytes_;
};

}  // namespace

Window* dropTarget(HWND hwnd) {
  for (Window* w = findWindow(hwnd); w != nullptr; w = findWindow(w->parent())) {
    // The nearest window, from hwnd up through its parents, that accepts files; null when none
    // does.
    if (w->acceptsFiles) return w;
  }
  return nullptr;
}

std::vector<std::string> acceptedFiles(const Window& target, const std::vector<std::string>& paths) {
  std::vector<std::string> accepted;
  for (const std::string& path : paths) {
    // Whole paths only, each of a length the program's buffers hold.
    if (path.empty() || path[0] != '/' || path.size() >= PATH_MAX || path.back() == '/') continue;
    // The patterns are tested against the text starting at nameOffsets' name offset; an empty
    // pattern list lets every whole path pass.
    const std::string_view name = std::string_view(path).substr(files::nameOffsets(path).name);
    if (!target.dropPatterns.empty() && !files::matchesAny(target.dropPatterns, name)) continue;
    accepted.push_back(path);
  }
  return accepted;
}

HDROP makeDrop(const std::vector<std::string>& paths) {
  // No paths makes no drop, and 0xFFFF or more paths would clash with the count query.
  if (paths.empty() || paths.size() >= kCountQuery) return 0;
  size_t bytes = sizeof(DropHeader);
  for (const std::string& path : paths) bytes += path.size() + 1;
  // The header's size field is 32 bits, so a larger block is refused.
  if (bytes > UINT32_MAX) return 0;
  const HDROP drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
  auto* block = static_cast<char*>(GlobalLock(drop));
  // A block that cannot be locked is freed, and no drop is returned.
  if (block == nullptr) {
    GlobalFree(drop);
    return 0;
  }
  const DropHeader header{kDropMark, static_cast<uint32_t>(bytes), static_cast<uint16_t>(paths.size())};
  std::memcpy(block, &header, sizeof header);
  char* p = block + sizeof header;
  for (const std::string& path : paths) {
    std::memcpy(p, path.c_str(), path.size() + 1);
    p += path.size() + 1;
  }
  GlobalUnlock(drop);
  return drop;
}

}  // namespace vellato::platform

using vellato::platform::findWindow;
using vellato::platform::onProgramThread;
using vellato::platform::Window;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  vellato::base::guarded([&] {
    Window* w = onProgramThread() ? findWindow(hwnd) : nullptr;
    if (w == nullptr) return;
    // Either way the type patterns are cleared, so an accepting window then takes any file.
    w->acceptsFiles = accept != FALSE;
    w->dropPatterns.clear();
  });
}

void DragAcceptFileTypes(HWND hwnd, LPCSTR patterns) {
  vellato::base::guarded([&] {
    Window* w = onProgramThread() ? findWindow(hwnd) : nullptr;
    if (w == nullptr) return;
    w->acceptsFiles = true;
    // A null pattern string becomes empty, which acceptedFiles treats as any file.
    w->dropPatterns = patterns != nullptr ? patterns : "";
  });
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT room) {
  return vellato::base::guarded(0, [&]() -> UINT {
    const vellato::platform::LockedDrop locked(drop);
    const uint16_t count = locked.count();
    // The count query is answered before the range check, so it works even on a block with no
    // paths.
    if (index == vellato::platform::kCountQuery) return count;
    if (index >= count) return 0;
    const char* path = locked.path(index);
    const size_t length = std::strlen(path);
    // Without a buffer, the length is returned without its terminator.
    if (file == nullptr || room == 0) return static_cast<UINT>(length);
    return static_cast<UINT>(vellato::base::copyText(file, room, std::string_view(path, length)));
  });
}

void DragFinish(HDROP drop) {
  // The handle names no block after this, so it must not be passed to DragQueryFile again.
  vellato::base::guarded([&] { GlobalFree(drop); });
}
