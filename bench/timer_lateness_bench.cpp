// Lateness of the real timer engine: a periodic 4 ms event for 20 s, idle and
// with every core kept busy by spinning threads. Prints p50, p99, p99.9 and
// max of each callback's delay after its ideal time (start + n periods), and
// the total-duration error (when the last callback ran against when it was due).
// Usage: timer_lateness_bench [seconds per run, default 20]
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/testing/test_api.h"
#include "platform/timer/mmtimer.h"

namespace {

namespace testapi = vellato::testapi;

constexpr UINT kPeriodMs = 4;
constexpr uint64_t kPeriodUs = kPeriodMs * 1000u;

std::vector<uint64_t> starts;  // sized before the event is armed
std::atomic<std::size_t> runs{0};
std::atomic<int> timerPolicy{-1};

void onPeriod(UINT, UINT, DWORD, DWORD, DWORD) {
  std::size_t n = runs.load(std::memory_order_relaxed);
  if (n < starts.size()) starts[n] = testapi::nowMicroseconds();
  if (n == 0) {
    sched_param param{};
    int policy = 0;
    pthread_getschedparam(pthread_self(), &policy, &param);
    timerPolicy = policy;
  }
  runs.store(n + 1, std::memory_order_release);
}

double percentile(const std::vector<int64_t>& sorted, double p) {
  std::size_t index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
  return static_cast<double>(sorted[index]);
}

void measure(const char* label, std::size_t periods) {
  starts.assign(periods, 0);
  runs = 0;
  uint64_t armed = testapi::nowMicroseconds();
  UINT id = timeSetEvent(kPeriodMs, 1, onPeriod, 0, TIME_PERIODIC);
  if (id == 0) {
    std::printf("%s: timeSetEvent failed\n", label);
    return;
  }
  while (runs.load(std::memory_order_acquire) < periods) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  timeKillEvent(id);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let a last run finish

  std::vector<int64_t> lateness(periods);
  for (std::size_t n = 0; n < periods; ++n) {
    lateness[n] = static_cast<int64_t>(starts[n]) - static_cast<int64_t>(armed + (n + 1) * kPeriodUs);
  }
  int64_t totalError = lateness.back();
  std::sort(lateness.begin(), lateness.end());
  std::printf(
      "%-6s periods %zu  p50 %7.0f us  p99 %7.0f us  p99.9 %7.0f us  max %7.0f us  "
      "total-duration error %lld us over %.1f s  (timer thread %s)\n",
      label, periods, percentile(lateness, 50), percentile(lateness, 99), percentile(lateness, 99.9),
      static_cast<double>(lateness.back()), static_cast<long long>(totalError),
      static_cast<double>(periods * kPeriodUs) / 1e6, timerPolicy == SCHED_FIFO ? "SCHED_FIFO" : "normal priority");
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  if (seconds <= 0) seconds = 20.0;
  auto periods = static_cast<std::size_t>(seconds * 1e6 / static_cast<double>(kPeriodUs));
  testapi::useRealTime();
  TIMECAPS caps{};
  timeGetDevCaps(&caps, sizeof caps);
  timeBeginPeriod(caps.wPeriodMin);

  measure("idle", periods);

  std::atomic<bool> stop{false};
  std::vector<std::thread> spinners;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < cores; ++i) {
    spinners.emplace_back([&stop] {
      volatile uint64_t sink = 0;
      while (!stop.load(std::memory_order_relaxed)) sink = sink + 1;
    });
  }
  char label[32];
  std::snprintf(label, sizeof label, "busy%u", cores);
  measure(label, periods);
  stop = true;
  for (std::thread& t : spinners) t.join();

  timeEndPeriod(caps.wPeriodMin);
  return 0;
}
