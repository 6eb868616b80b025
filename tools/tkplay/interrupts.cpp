#include "tools/tkplay/interrupts.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/ui/window.h"

namespace tkplay {
namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t signalCount = 0;
std::atomic<bool> interrupted{false};
std::atomic<HWND> target{0};
void (*release)() = nullptr;
// Held by whichever ends the process: the hurried exit or main's return.
std::mutex leaving;

extern "C" void onSignal(int) {
  const int saved = errno;
  signalCount = signalCount + 1;
  if (signalCount >= 3) _exit(130);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
  errno = saved;
}

void watch() {
  pthread_setname_np(pthread_self(), "tkplay-signals");
  char byte = 0;
  for (;;) {
    const ssize_t got = read(wakePipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    if (interrupted.exchange(true)) {
      leaving.lock();  // never given back: the process ends here
      if (release != nullptr) release();
      static const char kMessage[] = "\ntkplay: interrupted twice; every note released, leaving at once\n";
      [[maybe_unused]] const ssize_t w = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      std::_Exit(130);
    }
    const HWND window = target.load();
    if (window != 0) {
      PostMessage(window, WM_COMMAND, kInterruptCommand, 0);
    } else {
      PostMessage(0, WM_NULL, 0, 0);
    }
  }
}

}  // namespace

void Interrupts::install(void (*releaseNow)()) {
  release = releaseNow;
  if (pipe2(wakePipe, O_CLOEXEC) != 0) return;
  std::thread(watch).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

void Interrupts::setTarget(HWND window) { target.store(window); }

bool Interrupts::requested() { return interrupted.load(); }

void Interrupts::finishing() { leaving.lock(); }

}  // namespace tkplay
