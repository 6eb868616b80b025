// Texts at the C boundary: copied into the caller's fixed buffers (cut to
// fit, always terminated) and compared as names with ASCII case ignored.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vellato::base {

// Copies `from` into `to`: at most size - 1 bytes, then a terminator; returns
// the number of bytes copied. Does nothing for size 0.
inline size_t copyText(char* to, size_t size, std::string_view from) noexcept {
  if (to == nullptr || size == 0) return 0;
  const size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
  return n;
}

// The same for a zero-terminated text (null: empty). Reads at most size - 1
// bytes of it, so a source without a terminator in that room is safe too.
inline size_t copyText(char* to, size_t size, const char* from) noexcept {
  if (to == nullptr || size == 0) return 0;
  return copyText(to, size, std::string_view(from != nullptr ? from : "", from != nullptr ? strnlen(from, size - 1) : 0));
}

// Equal names, ASCII letters compared without case (never the locale's rules).
inline bool sameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace vellato::base
