/*
 * Keeps the choosers' view of the file system behind one process-wide FolderRoots and one
 * remembered folder, both function-local statics that setFolderRoots replaces and clears together.
 * places builds candidates from the root, the home folder and the mount points read from the mount
 * table, then keeps each existing folder once. startFolder falls back from the remembered folder
 * to the configured start, then to the working folder. listFolder splits a folder's entries into
 * sub-folders and regular files, each sorted without regard to case.
 */
#include "platform/choosers/folder_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <pwd.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "platform/files/path_text.h"
#include "platform/files/paths.h"

namespace vellato::choosers {
namespace {

using files::joinPath;

FolderRoots& roots() {
  static FolderRoots r;
  return r;
}

std::string& lastShown() {
  static std::string folder;
  return folder;
}

// USER wins when set and not empty; otherwise the password entry of the real user id. Empty when
// neither gives a name, and then no run/media folder is searched.
std::string userName() {
  if (const char* user = getenv("USER"); user != nullptr && user[0] != '\0') return user;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return {};
}

// The mount points strictly inside one of the volume folders, sorted.
std::vector<std::string> mountedVolumes() {
  const std::string root = roots().root;
  // The trailing slash keeps a mount point such as /mediax/disk from matching the /media prefix.
  std::vector<std::string> prefixes = {joinPath(root, "media") + "/", joinPath(root, "mnt") + "/"};
  if (const std::string user = userName(); !user.empty()) {
    prefixes.push_back(joinPath(root, "run/media/" + user) + "/");
  }
  std::vector<std::string> volumes;
  std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(roots().mountTable.c_str(), "r"), endmntent);
  if (!table) return volumes;
  struct mntent entry {};
  std::array<char, 4096> buffer{};
  while (getmntent_r(table.get(), &entry, buffer.data(), static_cast<int>(buffer.size())) != nullptr) {
    const std::string point = entry.mnt_dir;
    for (const std::string& prefix : prefixes) {
      // Strictly longer, so the volume folder itself (a mount at exactly "/media/") is not listed.
      // A point matched twice is pushed twice; places drops the repeat.
      if (point.size() > prefix.size() && point.starts_with(prefix)) volumes.push_back(point);
    }
  }
  std::sort(volumes.begin(), volumes.end());
  return volumes;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const int order = strcasecmp(a.c_str(), b.c_str());
  // strcasecmp ties such as "abc" and "Abc" fall back to byte order, so "Abc" sorts first and the
  // order is strict and the same on every run.
  return order != 0 ? order < 0 : a < b;
}

PathKind kindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return PathKind::Folder;
  return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Other;
}

}  // namespace

void setFolderRoots(const FolderRoots& r) {
  roots() = r;
  // Cleared so startFolder cannot return a folder that belonged to the previous roots.
  lastShown().clear();
}

std::vector<Place> places() {
  std::vector<Place> candidates = {{roots().root, "/"}, {homeFolder(), "Home"}};
  for (std::string& volume : mountedVolumes()) {
    std::string label = files::nameOf(volume);
    candidates.push_back({std::move(volume), std::move(label)});
  }
  std::vector<Place> result;
  for (Place& place : candidates) {
    // pathKind follows links, so a missing home or volume is dropped. The first of two equal paths
    // wins: when home is the root, only "/" is listed.
    if (pathKind(place.path) != PathKind::Folder) continue;
    const bool listed = std::any_of(result.begin(), result.end(), [&](const Place& p) { return p.path == place.path; });
    if (!listed) result.push_back(std::move(place));
  }
  return result;
}

std::string homeFolder() { return roots().home.empty() ? vellato::homeFolder() : roots().home; }

std::string startFolder() {
  if (!lastShown().empty()) return lastShown();
  if (!roots().start.empty()) return roots().start;
  std::array<char, PATH_MAX> cwd{};
  // When getcwd fails (the working folder was removed, or its path is longer than PATH_MAX), the
  // home folder is used instead.
  return getcwd(cwd.data(), cwd.size()) != nullptr ? std::string(cwd.data()) : homeFolder();
}

void rememberFolder(const std::string& folder) { lastShown() = folder; }

PathKind pathKind(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return PathKind::Missing;
  return kindOf(info);
}

bool listFolder(const std::string& folder, FolderListing& listing) {
  // Reset first, so a folder that cannot be opened leaves the listing empty as well as returning
  // false.
  listing = {};
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return false;
  // fstatat works relative to the open folder and follows links (flags 0), so a link to a folder
  // is listed as a folder.
  const int fd = dirfd(dir.get());
  while (const struct dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    // Also skips "." and "..".
    if (name.empty() || name.front() == '.') continue;
    struct stat info {};
    if (fstatat(fd, entry->d_name, &info, 0) != 0) continue;  // a dangling link
    const PathKind kind = kindOf(info);
    if (kind == PathKind::Folder) listing.folders.push_back(name);
    // Pipes, devices and sockets (Other) go in neither list.
    if (kind == PathKind::File) listing.files.push_back(name);
  }
  std::sort(listing.folders.begin(), listing.folders.end(), lessIgnoringCase);
  std::sort(listing.files.begin(), listing.files.end(), lessIgnoringCase);
  return true;
}

}  // namespace vellato::choosers
