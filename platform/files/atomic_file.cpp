#include "platform/files/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace vellato {
namespace {

std::atomic<ReplaceStep> injectedFailure{ReplaceStep::None};

bool fails(ReplaceStep step) { return injectedFailure.load() == step; }

bool writeAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Renaming over a symbolic link would replace the link, not the file it names.
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void failReplaceStepForTesting(ReplaceStep step) { injectedFailure.store(step); }

ReadResult readWholeFile(const std::string& path, std::string& content, size_t maxBytes) {
  content.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat info {};
  ReadResult result = ReadResult::Read;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result = ReadResult::Failed;
  char chunk[4096];
  while (result == ReadResult::Read) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || content.size() + static_cast<size_t>(n) > maxBytes) result = ReadResult::Failed;
    if (n <= 0) break;
    content.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  if (result != ReadResult::Read) content.clear();
  return result;
}

bool replaceFileAtomically(const std::string& path, const std::string& content, int* error) {
  std::string target = resolvedTarget(path);
  std::string folder = folderOf(target);
  std::string temporary = target + ".XXXXXX";
  // The error number of the first step that fails; an injected failure
  // gives its step's usual cause.
  int failure = 0;
  auto failed = [&failure](int cause) {
    if (failure == 0) failure = cause != 0 ? cause : EIO;
    return false;
  };
  errno = 0;
  int fd = fails(ReplaceStep::Create) ? -1 : mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    failed(fails(ReplaceStep::Create) ? EACCES : errno);
    if (error != nullptr) *error = failure;
    return false;
  }
  // Keep the permissions of the file being replaced; a new file stays private.
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  errno = 0;
  bool ok = fails(ReplaceStep::Write) ? failed(ENOSPC) : writeAll(fd, content) || failed(errno);
  ok = ok && (fails(ReplaceStep::Sync) ? failed(EIO) : fsync(fd) == 0 || failed(errno));
  if (close(fd) != 0) ok = failed(errno);
  ok = ok && (fails(ReplaceStep::Rename) ? failed(EACCES)
                                         : rename(temporary.c_str(), target.c_str()) == 0 || failed(errno));
  if (!ok) {
    unlink(temporary.c_str());
    if (error != nullptr) *error = failure;
    return false;
  }
  // Make the rename itself durable; the data is already safe either way.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace vellato
