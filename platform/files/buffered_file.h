// One open file of the file layer: its descriptor and the bytes read ahead
// of the caller, so that the chunk reads of a small file and byte-at-a-time
// reads cost no system call each. A descriptor that cannot be read at an
// offset (a pipe, a write-only file) is used directly, as it stands.
// Not thread-safe: the file table guards each one.
#pragma once
#include <stdint.h>
#include <sys/types.h>

#include <memory>

#include "platform/platform_api.h"

namespace vellato::files {

// Test seam, for every file of the file layer: once `bytes` more bytes have
// been written, each write fails with the system error `error` (ENOSPC: a
// full disk), having written what still fitted. A negative count ends it.
VELLATO_PLATFORM_API void failWritesAfterForTesting(int64_t bytes, int error);

class BufferedFile {
 public:
  // Read-ahead size: a small file is read whole at its first read.
  static constexpr uint32_t kReadAhead = 64 * 1024;

  BufferedFile() = default;
  explicit BufferedFile(int fd) : fd_(fd) {}

  int descriptor() const { return fd_; }
  // The bytes read, fewer at the end of the file; UINT32_MAX on failure.
  uint32_t read(void* buffer, uint32_t count);
  // Drops what was read ahead. The bytes written; UINT32_MAX on failure.
  uint32_t write(const void* buffer, uint32_t count);
  // whence as lseek's; the new position, or -1 (nothing changed) on failure
  // or beyond 2 GiB - 1. Within what was read ahead no system call is made.
  int32_t seek(int64_t offset, int whence);

 private:
  enum class Mode { Unknown, Buffered, Direct };

  // Classifies the descriptor by its first read ahead (at offset 0): a
  // descriptor that cannot be read at an offset is used directly from then on.
  void classify();
  // Reads ahead from `offset`: the bytes held, or -1 on a read error.
  ssize_t readAhead(int64_t offset);
  uint32_t readDirect(void* buffer, uint32_t count);
  uint32_t readBuffered(void* buffer, uint32_t count);
  uint32_t writeAllowed(const void* buffer, uint32_t count);
  bool held() const { return position_ >= bufferAt_ && position_ < bufferAt_ + held_; }

  int fd_ = -1;
  Mode mode_ = Mode::Unknown;
  // Buffered: the caller's position (the descriptor's own offset is not
  // used); buffer_[0, held_) are the file's bytes from bufferAt_ on.
  int64_t position_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  int64_t bufferAt_ = 0;
  uint32_t held_ = 0;
};

}  // namespace vellato::files
