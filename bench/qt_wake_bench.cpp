// Wake-up latency: from a PostMessage on another thread to GetMessage
// returning that message on the program's thread, in the headless loop
// and in Qt's event loop, in alternating blocks. Each post waits until the
// loop sleeps again.
//   qt_wake_bench [rounds]      (offscreen unless a display is set)
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/headless/headless_frontend.h"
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

Figures figuresOf(std::vector<double>& latencies) {
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  return Figures{at(0.50), at(0.99), latencies.back()};
}

// Blocks of posts alternate between the two loops, so that both meet the
// same load from the rest of the machine.
constexpr int kBlock = 100;

void measure(int rounds, vellato::platform::FrontEnd& qt, std::vector<double>& headless, std::vector<double>& inQt) {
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
  MSG msg{};
  for (int i = 0; i < rounds; ++i) {
    const bool qtBlock = (i / kBlock) % 2 == 1;
    if (!GetMessage(&msg, 0, kPing, kPing)) break;
    const double latency = static_cast<double>(nowNs() - sentAt.load(std::memory_order_acquire)) / 1000.0;
    (qtBlock ? inQt : headless).push_back(latency);
    // The next post finds the next block's loop installed.
    vellato::platform::setFrontEnd(((i + 1) / kBlock) % 2 == 1 ? static_cast<vellato::platform::FrontEnd*>(&qt)
                                                               : &vellato::platform::headlessFrontEnd());
    handled.store(i, std::memory_order_release);
  }
  poster.join();
}

void print(const char* loop, const Figures& f, size_t posts) {
  std::printf("%-9s p50 %8.1f us   p99 %8.1f us   max %8.1f us   (%zu posts)%s\n", loop, f.p50, f.p99, f.max, posts,
              f.p99 < 1000.0 ? "" : "   p99 over 1 ms");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2 * kBlock, std::atoi(argv[1])) : 4000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  std::vector<double> headless;
  std::vector<double> inQt;
  {
    vellato::platform::qt::QtFrontEnd qt;
    vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());  // the first block is headless
    measure(rounds, qt, headless, inQt);
  }
  const Figures h = figuresOf(headless);
  const Figures q = figuresOf(inQt);
  std::printf("wake-up latency, post on another thread to GetMessage returning it:\n");
  print("headless", h, headless.size());
  print("qt", q, inQt.size());
  std::printf("qt / headless: p50 %.2f, p99 %.2f\n", h.p50 > 0 ? q.p50 / h.p50 : 0.0, h.p99 > 0 ? q.p99 / h.p99 : 0.0);
  std::fflush(stdout);
  return 0;
}
