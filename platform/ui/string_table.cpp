#include "platform/ui/string_table.h"

#include <algorithm>
#include <cstring>
#include <map>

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
  if (entries == nullptr && count != 0) return FALSE;
  try {
    tables()[instance] = Table{entries, count};
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) return 0;
  buffer[0] = '\0';
  const auto it = tables().find(instance);
  if (it == tables().end()) return 0;
  for (UINT i = 0; i < it->second.count; ++i) {
    const STRINGRESOURCE& e = it->second.entries[i];
    if (e.id != id || e.text == nullptr) continue;
    const size_t n = std::min(std::strlen(e.text), static_cast<size_t>(bufferMax - 1));
    std::memcpy(buffer, e.text, n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
  }
  return 0;
}
