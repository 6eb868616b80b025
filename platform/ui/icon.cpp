/*
 * Keeps registered icon images in a list whose positions give icon handles, and answers the icon
 * and cursor calls from it. The one system icon and one system cursor get fixed handles. A mutex
 * guards every read and write of the list.
 */
#include "platform/ui/icon.h"

#include <mutex>
#include <vector>

#include "platform/base/guarded.h"

namespace vellato::platform {
namespace {

constexpr WORD kSystemResource = 32512;
constexpr HICON kApplicationIcon = 0xFFFF;
constexpr HCURSOR kArrowCursor = 1;

struct IconEntry {
  HINSTANCE instance;
  UINT id;
  IconImage image;
};

// Handles are positions + 1. Front-ends read it on the program's thread, the
// program registers on it too; the mutex keeps a stray caller safe.
std::mutex iconsMutex;
std::vector<IconEntry>& icons() {
  static std::vector<IconEntry> entries;
  return entries;
}

}  // namespace

IconImage iconImage(HICON icon) {
  std::lock_guard lock(iconsMutex);
  // Handle 1 is position 0. The system icon's handle 0xFFFF is past any registered one, so it gets
  // an empty image, which the front-end draws as its own program icon.
  if (icon == 0 || icon > icons().size()) return IconImage{};
  return icons()[icon - 1u].image;
}

}  // namespace vellato::platform

using namespace vellato::platform;
using vellato::base::guarded;

BOOL RegisterIcon(HINSTANCE instance, UINT resourceId, const unsigned char* image, uint32_t size) {
  return guarded(FALSE, [&]() -> BOOL {
    if (image == nullptr || size == 0) return FALSE;
    std::lock_guard lock(iconsMutex);
    for (IconEntry& entry : icons()) {
      if (entry.instance == instance && entry.id == resourceId) {
        entry.image = IconImage{image, size};
        return TRUE;
      }
    }
    // The list stops at 0xFFFE entries, so registered handles reach at most 0xFFFE and never
    // collide with kApplicationIcon.
    if (icons().size() >= kApplicationIcon - 1u) return FALSE;
    icons().push_back(IconEntry{instance, resourceId, IconImage{image, size}});
    return TRUE;
  });
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return guarded(0, [&]() -> HICON {
    if (name == nullptr || !IS_INTRESOURCE(name)) return 0;
    const auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    // Instance 0 names only the system's icons.
    if (instance == 0) return id == kSystemResource ? kApplicationIcon : 0;
    std::lock_guard lock(iconsMutex);
    for (size_t i = 0; i < icons().size(); ++i) {
      if (icons()[i].instance == instance && icons()[i].id == id) return static_cast<HICON>(i + 1);
    }
    return 0;
  });
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  return guarded(0, [&]() -> HCURSOR {
    if (instance != 0 || name == nullptr || !IS_INTRESOURCE(name)) return 0;
    // Only instance 0 with that number gives the arrow; every other name gives 0.
    return reinterpret_cast<uintptr_t>(name) == kSystemResource ? kArrowCursor : 0;
  });
}
