#include "platform/files/file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/base/guarded.h"
#include "platform/base/handle_table.h"
#include "platform/files/buffered_file.h"
#include "platform/files/path_text.h"
#include "platform/files/user_file.h"

namespace {

// HFILE_ERROR, without the C cast that the warnings refuse.
constexpr HFILE kFileError = -1;

// File handles are positive 16-bit numbers; -1 is the failure.
class FileTable {
 public:
  // Takes ownership of fd; closes it when the table is full.
  HFILE add(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint16_t handle = files_.add(vellato::files::BufferedFile(fd));
    if (handle != 0) return static_cast<HFILE>(handle);
    close(fd);
    return kFileError;
  }

  // Runs the call with the handle's file under the lock, so that no other
  // thread closes it (and the descriptor number is reused) meanwhile.
  template <typename Result, typename Call>
  Result with(HFILE file, Result failure, Call call) {
    std::lock_guard<std::mutex> lock(mutex_);
    vellato::files::BufferedFile* open = file > 0 ? files_.find(static_cast<uint16_t>(file)) : nullptr;
    return open != nullptr ? call(*open) : failure;
  }

  bool remove(HFILE file) {
    std::lock_guard<std::mutex> lock(mutex_);
    const vellato::files::BufferedFile* open = file > 0 ? files_.find(static_cast<uint16_t>(file)) : nullptr;
    if (open == nullptr) return false;
    const int old = open->descriptor();
    files_.remove(static_cast<uint16_t>(file));
    // Linux frees the descriptor even when close reports an error.
    return close(old) == 0;
  }

 private:
  std::mutex mutex_;
  vellato::base::HandleTable<vellato::files::BufferedFile, 64, 0x7FFF> files_;
};

FileTable& table() {
  static FileTable files;
  return files;
}

int accessFlags(unsigned mode) {
  switch (mode & 3u) {
    case OF_READ:
      return O_RDONLY;
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return -1;
  }
}

HFILE openHandle(const char* path, int flags, mode_t permissions = 0) {
  if (path == nullptr || path[0] == '\0' || flags < 0) return kFileError;
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kFileError;
  return table().add(fd);
}

// The classic error numbers that OFSTRUCT reports.
UINT classicError(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    default:
      return 31;
  }
}

// Absolute and without "." or ".." parts, so the path reopens the same file
// whatever the working folder is later.
bool fullPath(const char* path, std::string& out) {
  if (path[0] == '/') {
    out = vellato::files::normalPath(path);
    return true;
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  out = vellato::files::normalPath(vellato::files::joinPath(cwd, path));
  return true;
}

HFILE fail(OFSTRUCT* info, int error) {
  info->nErrCode = classicError(error == 0 ? ENOENT : error);
  return kFileError;
}

}  // namespace

HFILE vellato::files::adoptDescriptor(int fd) {
  if (fd < 0) return kFileError;
  return vellato::base::guarded(kFileError, [&]() -> HFILE { return table().add(fd); });
}

HFILE _lopen(LPCSTR path, int16_t mode) {
  return vellato::base::guarded(kFileError,
                                [&]() -> HFILE { return openHandle(path, accessFlags(static_cast<unsigned>(mode))); });
}

HFILE _lcreat(LPCSTR path, int16_t attribute) {
  return vellato::base::guarded(kFileError, [&]() -> HFILE {
    // Attribute bit 0 is "read-only": the file is made so, the handle still writes.
    mode_t permissions = (attribute & 1) ? 0444 : 0666;
    return openHandle(path, O_RDWR | O_CREAT | O_TRUNC, permissions);
  });
}

uint32_t _lread(HFILE file, void* buffer, uint32_t count) {
  return vellato::base::guarded(UINT32_MAX, [&]() -> uint32_t {
    if (buffer == nullptr && count > 0) return UINT32_MAX;
    return table().with(file, UINT32_MAX, [&](vellato::files::BufferedFile& open) { return open.read(buffer, count); });
  });
}

uint32_t _lwrite(HFILE file, const void* buffer, uint32_t count) {
  return vellato::base::guarded(UINT32_MAX, [&]() -> uint32_t {
    if (buffer == nullptr && count > 0) return UINT32_MAX;
    return table().with(file, UINT32_MAX,
                        [&](vellato::files::BufferedFile& open) { return open.write(buffer, count); });
  });
}

LONG _llseek(HFILE file, LONG offset, int16_t origin) {
  return vellato::base::guarded(-1, [&]() -> LONG {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    return table().with(file, LONG{-1},
                        [&](vellato::files::BufferedFile& open) -> LONG { return open.seek(offset, whence); });
  });
}

HFILE _lclose(HFILE file) {
  return vellato::base::guarded(kFileError, [&]() -> HFILE { return table().remove(file) ? 0 : kFileError; });
}

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
  return vellato::base::guarded(kFileError, [&]() -> HFILE {
    if (info == nullptr) return kFileError;
    // Reported should the call fail before it knows better (out of memory).
    info->nErrCode = classicError(ENOMEM);
    std::string target;
    if (style & OF_REOPEN) {
      // The record's path may come from anywhere: never read past its end.
      if (memchr(info->szPathName, '\0', sizeof info->szPathName) == nullptr) return fail(info, EINVAL);
      target = info->szPathName;
    } else {
      if (path == nullptr || path[0] == '\0') return fail(info, ENOENT);
      if (!fullPath(path, target)) return fail(info, errno);
      // A cut path would name another file on reopening; refuse it instead.
      if (target.size() >= sizeof info->szPathName) return fail(info, ENAMETOOLONG);
      memcpy(info->szPathName, target.c_str(), target.size() + 1);
    }
    info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT) < 255 ? sizeof(OFSTRUCT) : 255);
    info->fFixedDisk = 1;
    info->nErrCode = 0;
    if (style & OF_PARSE) return 0;
    if (style & OF_DELETE) return unlink(target.c_str()) == 0 ? 1 : fail(info, errno);
    HFILE handle;
    errno = 0;
    if (style & OF_CREATE) {
      int flags = accessFlags(style);
      handle = openHandle(target.c_str(), (flags == O_RDONLY ? O_RDWR : flags) | O_CREAT | O_TRUNC, 0666);
    } else {
      handle = openHandle(target.c_str(), accessFlags(style));
    }
    if (handle == kFileError) return fail(info, errno == 0 ? EMFILE : errno);
    // Existence check: the file is closed again and the handle only reports success.
    if (style & OF_EXIST) _lclose(handle);
    return handle;
  });
}
