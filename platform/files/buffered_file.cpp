#include "platform/files/buffered_file.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <new>

namespace vellato::files {
namespace {

// pread until `count` bytes, the end of the file or an error (-1).
ssize_t readAt(int fd, uint8_t* into, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, into + done, count - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

// One pread (a short one is fine: what it gave is held); -1 on an error.
ssize_t BufferedFile::readAhead(int64_t offset) {
  ssize_t n;
  do {
    n = pread(fd_, buffer_.get(), kReadAhead, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n >= 0) {
    bufferAt_ = offset;
    held_ = static_cast<uint32_t>(n);
  }
  return n;
}

void BufferedFile::classify() {
  if (mode_ != Mode::Unknown) return;
  buffer_.reset(new (std::nothrow) uint8_t[kReadAhead]);
  // Not readable at an offset (ESPIPE, EBADF for a write-only file), or no
  // memory: the descriptor is used as it stands, and its own errors are reported.
  if (buffer_ == nullptr || readAhead(0) < 0) {
    buffer_.reset();
    mode_ = Mode::Direct;
    return;
  }
  mode_ = Mode::Buffered;
}

uint32_t BufferedFile::readDirect(void* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return UINT32_MAX;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint32_t BufferedFile::readBuffered(void* buffer, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    if (held()) {
      const auto offset = static_cast<uint32_t>(position_ - bufferAt_);
      const uint32_t take = count - done < held_ - offset ? count - done : held_ - offset;
      memcpy(out + done, buffer_.get() + offset, take);
      done += take;
      position_ += take;
      continue;
    }
    // What is left of a big read goes straight into the caller's buffer.
    if (count - done >= kReadAhead) {
      const ssize_t n = readAt(fd_, out + done, count - done, position_);
      if (n < 0) return UINT32_MAX;
      done += static_cast<uint32_t>(n);
      position_ += n;
      break;
    }
    if (readAhead(position_) < 0) return UINT32_MAX;
    if (held_ == 0) break;  // the end of the file
  }
  return done;
}

uint32_t BufferedFile::read(void* buffer, uint32_t count) {
  classify();
  return mode_ == Mode::Direct ? readDirect(buffer, count) : readBuffered(buffer, count);
}

uint32_t BufferedFile::write(const void* buffer, uint32_t count) {
  // A file written before it is read is used directly: no read-ahead to keep.
  if (mode_ == Mode::Unknown) mode_ = Mode::Direct;
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  if (mode_ == Mode::Direct) {
    while (done < count) {
      const ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return UINT32_MAX;
      done += static_cast<uint32_t>(n);
    }
    return done;
  }
  held_ = 0;
  while (done < count) {
    const ssize_t n = pwrite(fd_, in + done, count - done, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return UINT32_MAX;
    done += static_cast<uint32_t>(n);
    position_ += n;
  }
  return done;
}

int32_t BufferedFile::seek(int64_t offset, int whence) {
  classify();
  if (mode_ == Mode::Direct) {
    const off_t reached = lseek(fd_, static_cast<off_t>(offset), whence);
    // A position beyond 2 GiB cannot be reported in 32 bits.
    return (reached < 0 || reached > INT32_MAX) ? -1 : static_cast<int32_t>(reached);
  }
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = position_;
  } else if (whence == SEEK_END) {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return -1;
    base = info.st_size;
  } else if (whence != SEEK_SET) {
    return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return -1;
  position_ = target;
  return static_cast<int32_t>(target);
}

}  // namespace vellato::files
