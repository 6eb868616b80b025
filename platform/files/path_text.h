// Path texts, apart from the file system: the parts of a path, joining and
// resolving paths, matching type patterns, the offsets a file chooser's
// request reports, and shortening a folder to the room a label has.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace vellato::files {

// The folder that holds what the path names: "." when the path has no slash,
// "/" for a name in the root (and for "/" itself).
VELLATO_PLATFORM_API std::string folderOf(std::string_view path);
// The name after the last slash; the whole text when there is none.
VELLATO_PLATFORM_API std::string nameOf(std::string_view path);
// The name without its extension and its dot.
VELLATO_PLATFORM_API std::string stemOf(std::string_view path);
// The name's extension, without its dot; empty when it has none.
VELLATO_PLATFORM_API std::string extensionOf(std::string_view path);
// A folder and a name inside it, joined with one slash.
VELLATO_PLATFORM_API std::string joinPath(std::string_view folder, std::string_view name);

// The path lexically normal: absolute (a relative path starts at the root),
// no "." or ".." parts, no doubled or trailing slash.
VELLATO_PLATFORM_API std::string normalPath(std::string_view path);
// What the user typed, resolved against the current folder: "~" and "~/..."
// start at home, a leading "/" at the root. The result is a normal path.
VELLATO_PLATFORM_API std::string resolvePath(const std::string& folder, std::string_view typed,
                                             const std::string& home);

// A text with a '*' or '?' is a pattern; several patterns are separated by ';'.
VELLATO_PLATFORM_API bool isPattern(std::string_view text);
// Whether the name matches one of the patterns, without regard to case. A
// leading dot is matched only by a pattern that starts with one.
VELLATO_PLATFORM_API bool matchesAny(std::string_view patterns, std::string_view name);

// Offsets in a full path of the file name (after the last slash) and of its
// extension (after the name's last dot; a dot that starts the name does not
// count). Without an extension, the extension offset is the path's length.
struct NameOffsets {
  size_t name = 0;
  size_t extension = 0;
};
VELLATO_PLATFORM_API NameOffsets nameOffsets(std::string_view path);

// The path as it fits `room` by `width`: middle folders become "..." one
// after another ("/home/ana/.../Songs"), then only ".../" and the last
// name are left, cut at its end if even that is too wide.
VELLATO_PLATFORM_API std::string shortenedPath(const std::string& path, int room,
                                               const std::function<int(std::string_view)>& width);

}  // namespace vellato::files
