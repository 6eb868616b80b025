/*
 * Keeps one caller-owned table of ID and text pairs per instance in a process-wide map. LoadString
 * searches the instance's table in order and copies the first entry that has the ID and a text
 * into the caller's buffer.
 */
#include "platform/ui/string_table.h"

#include <map>
#include <string_view>

#include "platform/base/guarded.h"
#include "platform/base/text.h"

namespace {

struct Table {
  const STRINGRESOURCE* entries;
  UINT count;
};

std::map<HINSTANCE, Table>& tables() {
  static std::map<HINSTANCE, Table> t;
  return t;
}

}  // namespace

BOOL RegisterStringTable(HINSTANCE instance, const STRINGRESOURCE* entries, UINT count) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    // A null array is accepted only with a count of 0, which registers an empty table.
    if (entries == nullptr && count != 0) return FALSE;
    tables()[instance] = Table{entries, count};
    return TRUE;
  });
}

int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (buffer == nullptr || bufferMax <= 0) return 0;
    // The buffer is emptied before the lookup, so every later failure leaves it terminated.
    buffer[0] = '\0';
    const auto it = tables().find(instance);
    if (it == tables().end()) return 0;
    for (UINT i = 0; i < it->second.count; ++i) {
      const STRINGRESOURCE& e = it->second.entries[i];
      if (e.id != id || e.text == nullptr) continue;
      return static_cast<int16_t>(
          vellato::base::copyText(buffer, static_cast<size_t>(bufferMax), std::string_view(e.text)));
    }
    return 0;
  });
}
