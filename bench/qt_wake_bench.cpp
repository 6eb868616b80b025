// Wake-up latency: from a PostMessage on another thread to GetMessage
// returning that message on the program's thread, once in the headless loop
// and once in Qt's event loop. Each post waits until the loop sleeps again.
//   qt_wake_bench [rounds]      (offscreen unless a display is set)
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/qt/qt_frontend.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kPing = WM_USER + 50;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Figures {
  double p50 = 0, p99 = 0, max = 0;  // microseconds
};

Figures measure(int rounds) {
  std::atomic<int64_t> sentAt{0};
  std::atomic<int> handled{-1};
  std::thread poster([&] {
    for (int i = 0; i < rounds; ++i) {
      while (handled.load(std::memory_order_acquire) != i - 1) std::this_thread::yield();
      // Long enough for the loop to be asleep in its wait again.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      sentAt.store(nowNs(), std::memory_order_release);
      PostMessage(0, kPing, static_cast<WPARAM>(i), 0);
    }
  });
  std::vector<double> latencies;
  latencies.reserve(static_cast<size_t>(rounds));
  MSG msg{};
  for (int i = 0; i < rounds; ++i) {
    if (!GetMessage(&msg, 0, kPing, kPing)) break;
    latencies.push_back(static_cast<double>(nowNs() - sentAt.load(std::memory_order_acquire)) / 1000.0);
    handled.store(i, std::memory_order_release);
  }
  poster.join();
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  return Figures{at(0.50), at(0.99), latencies.back()};
}

void print(const char* loop, const Figures& f, int rounds) {
  std::printf("%-9s p50 %8.1f us   p99 %8.1f us   max %8.1f us   (%d posts)%s\n", loop, f.p50, f.p99, f.max, rounds,
              f.p99 < 1000.0 ? "" : "   p99 over 1 ms");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const Figures headless = measure(rounds);
  Figures qt;
  {
    vellato::platform::qt::QtFrontEnd frontEnd;
    qt = measure(rounds);
  }
  std::printf("wake-up latency, post on another thread to GetMessage returning it:\n");
  print("headless", headless, rounds);
  print("qt", qt, rounds);
  std::printf("qt / headless p99: %.2f\n", headless.p99 > 0 ? qt.p99 / headless.p99 : 0.0);
  return 0;
}
