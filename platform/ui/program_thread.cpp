#include "platform/ui/program_thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace vellato::platform {

bool onProgramThread() {
  // On Linux the main thread's id is the process id.
  static thread_local const bool isMain = syscall(SYS_gettid) == getpid();
  return isMain;
}

}  // namespace vellato::platform
