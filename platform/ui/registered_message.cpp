// Registered messages: one number per name from 0xC000 up, names compared
// without case, the same number for every caller in the process.
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/ui/window.h"

namespace {
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr size_t kMaxRegisteredMessages = 0x4000;
}  // namespace

UINT RegisterWindowMessage(LPCSTR name) {
  return vellato::base::guarded(0, [&]() -> UINT {
    if (name == nullptr || IS_INTRESOURCE(name) || name[0] == '\0') return 0;
    static std::mutex mutex;
    static std::vector<std::string> names;
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < names.size(); ++i) {
      if (vellato::base::sameName(names[i], name)) return static_cast<UINT>(kFirstRegisteredMessage + i);
    }
    if (names.size() == kMaxRegisteredMessages) return 0;
    names.emplace_back(name);
    return static_cast<UINT>(kFirstRegisteredMessage + names.size() - 1);
  });
}
