// The file system as the choosers see it: the places they offer, what a
// path names, and what a folder holds. Tests point the places at scratch
// folders (the test API's useChooserFolders).
#pragma once
#include <string>
#include <vector>

#include "platform/platform_api.h"

namespace vellato::choosers {

struct FolderRoots {
  std::string root = "/";
  std::string home;  // empty: the user's home folder
  std::string mountTable = "/proc/self/mounts";
  std::string start;  // empty: the process's working folder
};

// Also forgets the folder the last chooser showed.
VELLATO_PLATFORM_API void setFolderRoots(const FolderRoots& roots);

// The root folder ("/"), the home folder ("Home"), then the mounted volumes
// (mount points under <root>/media/, <root>/run/media/$USER/ and <root>/mnt/,
// each named by its last folder), in that order, each once and each an
// existing folder.
struct Place {
  std::string path;
  std::string label;
  bool operator==(const Place&) const = default;
};
VELLATO_PLATFORM_API std::vector<Place> places();
VELLATO_PLATFORM_API std::string homeFolder();
// Where a chooser starts when it is given no folder: the folder the last
// one showed, else the start folder of the roots, else the working folder.
VELLATO_PLATFORM_API std::string startFolder();
VELLATO_PLATFORM_API void rememberFolder(const std::string& folder);

enum class PathKind { Missing, File, Folder, Other };
// What the path names, symbolic links followed; Other is anything that is
// neither a regular file nor a folder (a pipe, a device).
VELLATO_PLATFORM_API PathKind pathKind(const std::string& path);

// A folder's sub-folders and regular files, each sorted without regard to
// case; names starting with a dot are left out. False when it cannot be read.
struct FolderListing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
VELLATO_PLATFORM_API bool listFolder(const std::string& folder, FolderListing& listing);

}  // namespace vellato::choosers
