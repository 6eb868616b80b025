#include "platform/files/replacement_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/base/text.h"
#include "platform/files/path_text.h"

namespace vellato::files {
namespace {

constexpr char kSuffix[] = ".partial";

uint64_t hashOf(const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3u;
  return hash;
}

// Renaming over a symbolic link would replace the link, not the file it names.
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// An unnamed file is named through /proc; without it the file could not be linked in.
bool unnamedFilesUsable() { return access("/proc/self/fd", X_OK) == 0; }

void syncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

}  // namespace

std::string temporaryNameFor(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string name = nameOf(target);
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t room = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
  std::string temporary = "." + name + kSuffix;
  if (temporary.size() > room) {
    char hash[18];
    snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(hashOf(name)));
    const size_t kept = room - 1 - (sizeof hash - 1) - (sizeof kSuffix - 1);
    temporary = "." + name.substr(0, base::wholeUtf8Prefix(name, kept)) + hash + kSuffix;
  }
  return joinPath(folder, temporary);
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::create(const std::string& target, mode_t mode) {
  discard();
  target_ = resolvedTarget(target);
  temporary_ = temporaryNameFor(target_);
  if (unnamedFilesUsable()) {
    fd_ = open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) return true;
    // Only a file system (or kernel) without unnamed files is worth a second way.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int tries = 0; tries < 2; ++tries) {
    fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      named_ = true;
      return true;
    }
    if (errno != EEXIST) return false;
    unlink(temporary_.c_str());  // left by a replacement that was killed
  }
  return false;
}

bool ReplacementFile::linkIn() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (named_) return true;
  char self[40];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  unlink(temporary_.c_str());  // left by a replacement that was killed
  if (linkat(AT_FDCWD, self, AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  named_ = true;
  return true;
}

bool ReplacementFile::commit() {
  bool ok = linkIn();
  int error = errno;
  if (fd_ >= 0 && close(fd_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  fd_ = -1;
  if (ok && rename(temporary_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    discard();
    errno = error;
    return false;
  }
  named_ = false;
  // Makes the rename itself durable; the data is already safe either way.
  syncFolder(folderOf(target_));
  return true;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (named_) unlink(temporary_.c_str());
  named_ = false;
}

}  // namespace vellato::files
