#include "platform/process/end_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vellato::platform {
namespace {

int wakePipe[2] = {-1, -1};
std::atomic<int> firstSignal{0};
void (*askedCallback)(int) = nullptr;
void (*hurriedCallback)(int) = nullptr;
// Held by whichever ends the process: the hurried end or main's return.
std::mutex leaving;

// A signal that finds the pipe full (the watcher busy ending the process)
// is dropped: the end is under way.
extern "C" void onEndSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
  errno = saved;
}

void watch() {
  pthread_setname_np(pthread_self(), "end-signals");
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(wakePipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    int expected = 0;
    if (firstSignal.compare_exchange_strong(expected, byte)) {
      if (askedCallback != nullptr) askedCallback(byte);
      continue;
    }
    leaving.lock();  // never given back: the process ends here
    if (hurriedCallback != nullptr) hurriedCallback(byte);
    endBySignal(byte);
  }
}

}  // namespace

void watchEndSignals(void (*asked)(int signal), void (*hurried)(int signal)) {
  askedCallback = asked;
  hurriedCallback = hurried;
  if (pipe2(wakePipe, O_CLOEXEC) != 0) return;
  fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
  std::thread(watch).detach();
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int endSignal() { return firstSignal.load(); }

void endSignalsFinishing() { leaving.lock(); }

void endBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // a signal whose default is not to end the process
}

}  // namespace vellato::platform
