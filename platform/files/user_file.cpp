#include "platform/files/user_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellato::files {
namespace {

int notRegular(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : EINVAL; }

}  // namespace

int openRegularFile(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  // A device is not even opened (opening one can have effects of its own);
  // the check after the open covers a path that changed meanwhile.
  struct stat info {};
  if (stat(path, &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = notRegular(info);
    return -1;
  }
  int fd;
  do {
    fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  const int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : notRegular(info);
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

HFILE openUserFile(const char* path) {
  const int fd = openRegularFile(path);
  return fd < 0 ? static_cast<HFILE>(-1) : adoptDescriptor(fd);
}

ReadResult readWholeFile(const std::string& path, std::string& content, size_t maxBytes) {
  content.clear();
  const int fd = openRegularFile(path.c_str());
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  ReadResult result = ReadResult::Read;
  struct stat info {};
  if (fstat(fd, &info) != 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) result = ReadResult::Failed;
  if (result == ReadResult::Read) content.reserve(static_cast<size_t>(info.st_size));
  // The size said is only a hint: a file may grow while it is read.
  char chunk[64 * 1024];
  while (result == ReadResult::Read) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || content.size() + static_cast<size_t>(n) > maxBytes) {
      result = ReadResult::Failed;
    } else {
      content.append(chunk, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (result != ReadResult::Read) content.clear();
  return result;
}

}  // namespace vellato::files
