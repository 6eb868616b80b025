#include "platform/desktop/file_uri.h"

#include <cctype>

namespace vellato::desktop {
namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, which the caller
// treats as a bad escape.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    // Only `text` is lowered, so `start` must already be lowercase, as every literal passed to it
    // is.
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

}  // namespace

bool filePathOfUri(std::string_view uri, std::string& path) {
  constexpr std::string_view kScheme = "file://";
  if (!startsWithNoCase(uri, kScheme)) return false;
  uri.remove_prefix(kScheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && !startsWithNoCase(host, "localhost")) return false;
  // With the prefix test above, the host is accepted only when it is exactly "localhost" in any
  // case, so "localhostx" fails here.
  if (host.size() > std::string_view("localhost").size()) return false;
  uri.remove_prefix(slash);
  // A query or fragment has no meaning for a local file.
  if (uri.find_first_of("?#") != std::string_view::npos) return false;
  path.clear();
  for (size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    // An escape needs two characters after the '%', so "/a%4" stops here with -1, while "%41"
    // appends 4*16+1 = 65.
    const int high = i + 2 < uri.size() ? hexDigit(uri[i + 1]) : -1;
    const int low = i + 2 < uri.size() ? hexDigit(uri[i + 2]) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

}  // namespace vellato::desktop
