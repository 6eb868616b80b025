// Scheduler cost per dispatched event: plays a generated song dense in events
// in virtual time into the capture device, the program's message loop taking
// the notices between steps. Run it under callgrind with collection limited
// to the timer callback, at two song lengths, and divide the difference in
// instructions by the difference in events: bench/dispatch_cost.sh does that.
// The callback's idle periods (nothing due) count in the figure too.
// Usage: dispatch_cost_bench [units]   (each unit: 4000 ticks, about 4.2 s of music)
#include <cstdio>
#include <cstdlib>

#include "bench/support/bench_player.h"
#include "bench/support/dense_song.h"
#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"

int main(int argc, char** argv) {
  const int units = argc > 1 ? std::atoi(argv[1]) : 4;
  if (units < 1) {
    std::fprintf(stderr, "usage: %s [units >= 1]\n", argv[0]);
    return 2;
  }
  const vellato::bench::BenchSong song = vellato::bench::makeDenseSong(480, {{units * 4000, 500000}}, 4, 60);
  vellato::testapi::useVirtualTime();
  vellato::testapi::installCaptureDevice(nullptr);
  if (!vellato::bench::startLibrary() || !vellato::bench::loadIntoLibrary(song)) {
    std::fprintf(stderr, "the library could not start or load the song\n");
    return 1;
  }
  _Play(0);
  unsigned periods = 0;
  MSG msg;
  while (_TestPlay() != 0) {
    vellato::testapi::advanceMilliseconds(100);
    periods += 25;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
    while (_DisplayMessage() != 0) {
    }
  }
  const size_t sent = vellato::testapi::capturedMessages().size();
  vellato::bench::stopLibrary();
  std::printf("events %u\nmessages %zu\nperiods %u\n", song.dispatchedEvents, sent, periods);
  return sent >= song.expected.size() ? 0 : 1;
}
