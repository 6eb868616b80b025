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
  return copyText(to, size,
                  std::string_view(from != nullptr ? from : "", from != nullptr ? strnlen(from, size - 1) : 0));
}

// The length of the longest start of `text` that has at most maxBytes bytes
// and does not end inside a UTF-8 character: a cut there keeps whole
// characters. Bytes that are no UTF-8 sequence count one by one.
inline size_t wholeUtf8Prefix(std::string_view text, size_t maxBytes) noexcept {
  if (text.size() <= maxBytes) return text.size();
  // Back over the continuation bytes to the lead byte of the character cut.
  size_t start = maxBytes;
  while (start > 0 && maxBytes - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const auto lead = static_cast<unsigned char>(text[start]);
  const size_t length = lead >= 0xF0 ? (lead <= 0xF4 ? 4 : 1) : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  return length > 1 && start + length > maxBytes ? start : maxBytes;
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
