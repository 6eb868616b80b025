/*
 * Answers the module calls of a 16-bit program. The program's instance is a fixed handle, and one
 * library name resolves to a fixed custom-control handle with a process-wide use count. A per-name
 * file lock tells whether another copy of the program runs. LoadLibrary raises the count,
 * FreeLibrary lowers it but not below 0, and GetModuleUsage reads it.
 */
#include "platform/ui/module.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
#include "platform/files/paths.h"
#include "platform/ui/frontend.h"

namespace {

constexpr HINSTANCE kProgramInstance = 0x0100;
constexpr HINSTANCE kCustomControls = 0x0200;
constexpr HINSTANCE kFileNotFound = 2;
// Counts loads not yet matched by FreeLibrary.
std::atomic<int16_t> customControlUses{0};

// The instance locks this process holds, by program name; kept open until
// the process ends.
std::map<std::string, int>& heldLocks() {
  static std::map<std::string, int> locks;
  return locks;
}

}  // namespace

HINSTANCE GetProgramInstance(void) {
  return vellato::base::guarded(0, [&]() -> HINSTANCE { return kProgramInstance; });
}

HINSTANCE GetPreviousInstance(LPCSTR programName) {
  return vellato::base::guarded(0, [&]() -> HINSTANCE {
    if (programName == nullptr || programName[0] == '\0' || std::strchr(programName, '/') != nullptr) return 0;
    // The lock is already held by this process, so a repeat call answers 0 as the first did
    // instead of meeting its own lock.
    if (heldLocks().count(programName) != 0) return 0;
    const std::string path = vellato::files::joinPath(vellato::runtimeFolder(), programName) + ".lock";
    // On success the descriptor stays open, because closing it would release the flock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    // LOCK_NB fails at once instead of waiting. Only EWOULDBLOCK means another process holds the
    // lock; any other error counts as no other copy.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      close(fd);
      return held ? kProgramInstance : 0;
    }
    heldLocks()[programName] = fd;
    return 0;
  });
}

HINSTANCE LoadLibrary(LPCSTR name) {
  return vellato::base::guarded(kFileNotFound, [&]() -> HINSTANCE {
    if (name == nullptr) return kFileNotFound;
    const char* base = std::strrchr(name, '/');
    // The base name starts after the later of the last '/' and the last '\\': "C:\\apps/BWCC.DLL"
    // gives "BWCC.DLL".
    if (const char* back = std::strrchr(name, '\\'); back != nullptr && (base == nullptr || back > base)) base = back;
    base = base != nullptr ? base + 1 : name;
    if (!vellato::base::sameName(base, "bwcc.dll") && !vellato::base::sameName(base, "bwcc")) {
      return kFileNotFound;
    }
    if (!vellato::platform::frontEnd().providesCustomControls()) return kFileNotFound;
    ++customControlUses;
    return kCustomControls;
  });
}

void FreeLibrary(HINSTANCE module) {
  vellato::base::guarded([&] {
    if (module != kCustomControls) return;
    int16_t uses = customControlUses.load();
    // compare_exchange_weak reloads uses when it fails, so a concurrent change is retried with the
    // fresh value, and the count stops at 0.
    while (uses > 0 && !customControlUses.compare_exchange_weak(uses, static_cast<int16_t>(uses - 1))) {
    }
  });
}

int16_t GetModuleUsage(HINSTANCE module) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (module == kProgramInstance) return 1;
    if (module == kCustomControls) return customControlUses.load();
    return 0;
  });
}
