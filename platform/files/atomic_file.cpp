/*
 * Writes the new content into a files::ReplacementFile beside the target, flushes it, links it in
 * and commits it over the target, and discards it on any failure, reporting the first error
 * number. The steps are chained with `ok &&`, so once one fails none of the later ones run. Two
 * atomics hold the steps that tests pick: a failing step is given its usual errno, and a kill step
 * raises SIGKILL just after that step.
 */
#include "platform/files/atomic_file.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/files/replacement_file.h"

namespace vellato {
namespace {

// Read at each step of every call, so a setting holds until None is stored back.
std::atomic<ReplaceStep> injectedFailure{ReplaceStep::None};
std::atomic<ReplaceStep> injectedKill{ReplaceStep::None};

bool fails(ReplaceStep step) { return injectedFailure.load() == step; }

void killedAt(ReplaceStep step) {
  if (injectedKill.load() == step) raise(SIGKILL);
}

bool writeAll(int fd, const char* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void failReplaceStepForTesting(ReplaceStep step) { injectedFailure.store(step); }

void killAtReplaceStepForTesting(ReplaceStep step) { injectedKill.store(step); }

bool replaceFileAtomically(const std::string& path, const std::string& content, int* error) {
  // The error number of the first step that fails; an injected failure
  // gives its step's usual cause.
  int failure = 0;
  auto failed = [&failure](int cause) {
    // A cause of 0 becomes EIO: a write that returns 0 can leave errno at 0.
    if (failure == 0) failure = cause != 0 ? cause : EIO;
    return false;
  };
  files::ReplacementFile file;
  // Cleared first, so a create that fails without setting errno reports EIO rather than an older
  // error.
  errno = 0;
  // A new file stays private; one that replaces a file keeps its permissions.
  bool ok = fails(ReplaceStep::Create) ? failed(EACCES) : file.create(path, 0600) || failed(errno);
  struct stat old {};
  // When the target does not exist the file keeps 0600; the 07777 mask keeps the permission,
  // setuid, setgid and sticky bits but drops the file type.
  if (ok && stat(path.c_str(), &old) == 0) fchmod(file.descriptor(), old.st_mode & 07777);
  // Five bytes are written as 2 then 3; empty content is two writes of nothing, and both succeed.
  const size_t half = content.size() / 2;
  ok = ok && (fails(ReplaceStep::Write) ? failed(ENOSPC)
                                        : writeAll(file.descriptor(), content.data(), half) || failed(errno));
  killedAt(ReplaceStep::Write);
  ok = ok && (writeAll(file.descriptor(), content.data() + half, content.size() - half) || failed(errno));
  ok = ok && (fails(ReplaceStep::Sync) ? failed(EIO) : fsync(file.descriptor()) == 0 || failed(errno));
  killedAt(ReplaceStep::Sync);
  ok = ok && (fails(ReplaceStep::Link) ? failed(EACCES) : file.linkIn() || failed(errno));
  killedAt(ReplaceStep::Link);
  ok = ok && (fails(ReplaceStep::Rename) ? failed(EACCES) : file.commit() || failed(errno));
  if (ok) return true;
  file.discard();
  if (error != nullptr) *error = failure;
  return false;
}

}  // namespace vellato
