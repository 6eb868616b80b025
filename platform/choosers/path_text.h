// What the file choosers do with path texts, apart from the file system:
// resolving what the user typed, matching type patterns, the offsets a
// request reports, and shortening a folder to the room a label has.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vellato::choosers {

// What the user typed, resolved against the current folder: "~" and "~/..."
// start at home, a leading "/" at the root. The result is absolute and
// lexically normal: no "." or ".." parts, no doubled or trailing slash.
std::string resolvePath(const std::string& folder, std::string_view typed, const std::string& home);
// The folder that holds a normal path ("/" for "/" itself).
std::string parentFolder(const std::string& path);
// A folder and a name inside it, joined with one slash.
std::string joinPath(const std::string& folder, const std::string& name);

// A text with a '*' or '?' is a pattern; several patterns are separated by ';'.
bool isPattern(std::string_view text);
// Whether the name matches one of the patterns, without regard to case. A
// leading dot is matched only by a pattern that starts with one.
bool matchesAny(std::string_view patterns, std::string_view name);

// Offsets in a full path of the file name (after the last slash) and of its
// extension (after the name's last dot; a dot that starts the name does not
// count). Without an extension, the extension offset is the path's length.
struct NameOffsets {
  size_t name = 0;
  size_t extension = 0;
};
NameOffsets nameOffsets(std::string_view path);

// The path as it fits `room` by `width`: middle folders become "..." one
// after another ("/home/ana/.../Songs"), then only ".../" and the last
// name are left, cut at its end if even that is too wide.
std::string shortenedPath(const std::string& path, int room, const std::function<int(std::string_view)>& width);

}  // namespace vellato::choosers
