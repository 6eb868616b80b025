/*
 * Works on '/'-separated path text alone, never on the file system. The name, stem and extension
 * all come from the offsets that nameOffsets finds. Splitting into parts underlies normalizing,
 * which in turn underlies resolving typed paths. Matching takes ';'-separated wildcard lists, and
 * shortening fits a path into a room that the caller's width function measures.
 */
#include "platform/files/path_text.h"

#include <fnmatch.h>

#include <vector>

namespace vellato::files {
namespace {

// Empty pieces are dropped: "//a//b/" gives {"a", "b"}. Running until start passes the size also
// takes a last piece that has no slash after it.
std::vector<std::string> parts(std::string_view path) {
  std::vector<std::string> result;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) result.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

}  // namespace

// "a" gives ".", "/a" gives "/" and "/x/y" gives "/x".
std::string folderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string nameOf(std::string_view path) { return std::string(path.substr(nameOffsets(path).name)); }

// "a.txt" gives "a", "a." gives "a" and ".profile" stays whole, since a dot that starts the name
// is no extension.
std::string stemOf(std::string_view path) {
  const NameOffsets at = nameOffsets(path);
  // The extension's dot goes too, and so does a dot that ends the name.
  const bool dotted = at.extension > at.name && path[at.extension - 1] == '.';
  const size_t end = dotted ? at.extension - 1 : path.size();
  return std::string(path.substr(at.name, end - at.name));
}

std::string extensionOf(std::string_view path) { return std::string(path.substr(nameOffsets(path).extension)); }

// An empty folder gives "/name".
std::string joinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.ends_with('/')) joined += '/';
  return joined.append(name);
}

// Every result is absolute: "a/./b/../c" gives "/a/c". A ".." at the root is dropped, so "/../a"
// gives "/a", and empty text gives "/".
std::string normalPath(std::string_view path) {
  std::vector<std::string> kept;
  for (std::string& part : parts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string result;
  for (const std::string& part : kept) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string resolvePath(const std::string& folder, std::string_view typed, const std::string& home) {
  // Only "~" alone or "~/" means home; "~x" is joined to the folder like any relative name.
  if (typed == "~" || typed.starts_with("~/")) return normalPath(home + "/" + std::string(typed.substr(1)));
  if (typed.starts_with("/")) return normalPath(typed);
  return normalPath(joinPath(folder, typed));
}

bool isPattern(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesAny(std::string_view patterns, std::string_view name) {
  const std::string subject(name);
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string pattern(patterns.substr(start, end - start));
    // Names on this system may hold backslashes and brackets of their own.
    if (!pattern.empty() && fnmatch(pattern.c_str(), subject.c_str(), FNM_CASEFOLD | FNM_PERIOD | FNM_NOESCAPE) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// A dot before the last slash is ignored: "a.b/c" has no extension. With no extension, the
// extension offset is the path's size, so extensionOf gives "".
NameOffsets nameOffsets(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > name;
  return NameOffsets{name, hasExtension ? dot + 1 : path.size()};
}

std::string shortenedPath(const std::string& path, int room, const std::function<int(std::string_view)>& width) {
  if (width(path) <= room) return path;
  const std::vector<std::string> names = parts(path);
  if (names.empty()) return path;
  // Keep the first folder and as many of the last ones as fit.
  for (size_t from = 2; from < names.size(); ++from) {
    std::string candidate = "/" + names.front() + "/...";
    for (size_t i = from; i < names.size(); ++i) candidate += "/" + names[i];
    if (width(candidate) <= room) return candidate;
  }
  std::string last = (names.size() > 1 ? ".../" : "/") + names.back();
  // Cut whole characters: a UTF-8 sequence goes with its lead byte.
  while (last.size() > 1 && width(last) > room) {
    unsigned char cut = 0;
    do {
      cut = static_cast<unsigned char>(last.back());
      last.pop_back();
    } while ((cut & 0xC0) == 0x80 && last.size() > 1);
  }
  return last;
}

}  // namespace vellato::files
