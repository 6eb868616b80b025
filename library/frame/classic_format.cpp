/*
 * Formats into a fixed buffer by walking the format: runs of plain text are copied whole, and each
 * conversion is rebuilt without its size letter and handed to snprintf with a value read as int,
 * unsigned or a string pointer. Output stops once the buffer is full, and a conversion that is not
 * supported is copied as text without reading a value.
 */
#include "library/frame/classic_format.h"

#include <cstdio>
#include <cstring>

namespace tonekit {
namespace {

// Appends up to the room left; `used` never exceeds size - 1.
void append(char* out, size_t size, size_t& used, const char* text, size_t length) {
  // Callers only get here while used < size - 1, so room is at least 1 and never wraps.
  size_t room = size - 1 - used;
  size_t n = length < room ? length : room;
  std::memcpy(out + used, text, n);
  used += n;
}

bool isFlag(char c) { return c == '-' || c == '#' || c == '0' || c == ' ' || c == '+'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t classicFormat(char* out, size_t size, const char* format, va_list values) {
  if (size == 0) return 0;
  size_t used = 0;
  const char* p = format ? format : "";
  while (*p != '\0' && used < size - 1) {
    if (*p != '%') {
      const char* next = std::strchr(p, '%');
      size_t length = next ? static_cast<size_t>(next - p) : std::strlen(p);
      append(out, size, used, p, length);
      p += length;
      continue;
    }
    const char* start = p++;
    // The conversion handed to snprintf: flags, width and precision as given, no size.
    char spec[32];
    size_t specLength = 0;
    spec[specLength++] = '%';
    auto copyWhile = [&](bool (*accept)(char)) {
      while (accept(*p)) {
        // The spec is capped at 24 characters so the conversion letter and terminator still fit in
        // 32; extra flags or digits are dropped, e.g. "%-08.3ld" becomes "%-08.3d".
        if (specLength < 24) spec[specLength++] = *p;
        ++p;
      }
    };
    copyWhile(isFlag);
    copyWhile(isDigit);
    if (*p == '.') {
      if (specLength < 24) spec[specLength++] = '.';
      ++p;
      copyWhile(isDigit);
    }
    // The size letter is skipped, so %ld and %hd both read an int-sized value.
    if (*p == 'l' || *p == 'h') ++p;
    char conversion = *p;
    char piece[256];
    int written = -1;
    spec[specLength] = conversion;
    spec[specLength + 1] = '\0';
    switch (conversion) {
      case 'd':
      case 'i':
        written = std::snprintf(piece, sizeof piece, spec, va_arg(values, int));
        break;
      case 'u':
      case 'x':
      case 'X':
        written = std::snprintf(piece, sizeof piece, spec, va_arg(values, unsigned));
        break;
      case 'c':
        written = std::snprintf(piece, sizeof piece, spec, va_arg(values, int));
        break;
      case 's': {
        const char* text = va_arg(values, const char*);
        // A null string prints as "(null)".
        written = std::snprintf(piece, sizeof piece, spec, text ? text : "(null)");
        break;
      }
      case '%':
        append(out, size, used, "%", 1);
        ++p;
        continue;
      default:
        break;
    }
    if (written < 0) {
      // Unknown or missing conversion: shown as it stands.
      if (conversion != '\0') ++p;
      append(out, size, used, start, static_cast<size_t>(p - start));
      continue;
    }
    ++p;
    // Output longer than piece is cut to its 255 characters.
    size_t length = static_cast<size_t>(written) < sizeof piece ? static_cast<size_t>(written) : sizeof piece - 1;
    append(out, size, used, piece, length);
  }
  out[used] = '\0';
  return used;
}

}  // namespace tonekit
