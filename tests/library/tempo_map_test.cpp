// Songs with tempo changes played whole in virtual time: every message goes
// out at the exact time of its tick on the file's tempo map (ticks x
// microseconds per quarter x 100 / (percent x division), summed over the
// tempo changes), rounded up to the microsecond, however long the song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "support/playback_session.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::SmfBuilder;

struct TempoChange {
  uint64_t tick;
  uint64_t interval;
};

// Intervals whose tick lengths are fractions at every division here.
constexpr uint32_t kIntervals[] = {500000, 461538, 652174, 333333, 545455, 600001, 428571};

struct MapCase {
  const char* name;
  uint16_t division;
  int16_t percent;
  int beats;
};

class TempoMap : public ::testing::TestWithParam<MapCase> {
 protected:
  void SetUp() override { vellato::testing::startPlaybackSession(); }
  void TearDown() override {
    vellato::testing::endPlaybackSession();
    _SetTempoPercent(100);
    EXPECT_EQ(testapi::outstandingPeriodRequests(), 0u);
  }
};

// The exact time of `tick` on the map, in 1 / (percent x division) microseconds.
uint64_t exactTime(const std::vector<TempoChange>& map, uint64_t tick) {
  uint64_t time = 0;
  for (size_t i = 0; i < map.size() && map[i].tick < tick; ++i) {
    const uint64_t end = i + 1 < map.size() && map[i + 1].tick < tick ? map[i + 1].tick : tick;
    time += (end - map[i].tick) * map[i].interval * 100;
  }
  return time;
}

TEST_P(TempoMap, EveryMessageAtTheExactTimeOfItsTick) {
  const MapCase& c = GetParam();
  const uint64_t division = c.division;
  // A new tempo at every beat and, every third beat, one more between two
  // events; a controller every division / 7 ticks (several within 4 ms at
  // the higher divisions).
  SmfBuilder smf(1, c.division);
  auto& track = smf.track();
  std::vector<TempoChange> map;
  std::vector<uint64_t> controllerTicks;
  const uint64_t step = division / 7;
  uint64_t last = 0;
  auto at = [&last](uint64_t tick) {
    const auto delta = static_cast<uint32_t>(tick - last);
    last = tick;
    return delta;
  };
  for (int beat = 0; beat < c.beats; ++beat) {
    const uint64_t beatTick = static_cast<uint64_t>(beat) * division;
    const uint32_t interval = kIntervals[static_cast<size_t>(beat) % std::size(kIntervals)];
    track.tempo(at(beatTick), interval);
    map.push_back({beatTick, interval});
    for (uint64_t tick = beatTick + 1; tick < beatTick + division; tick += step) {
      if (beat % 3 == 2 && tick > beatTick + division / 2 && map.back().tick == beatTick) {
        const uint64_t changeTick = tick - step / 2;
        track.tempo(at(changeTick), interval + 77777);
        map.push_back({changeTick, interval + 77777});
      }
      track.controller(at(tick), 0, 1, static_cast<uint8_t>(controllerTicks.size() & 0x7F));
      controllerTicks.push_back(tick);
    }
  }
  track.endOfTrack();
  ASSERT_GT(vellato::testing::loadSong(smf.bytes()), 1);
  _SetTempoPercent(c.percent);
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  const uint64_t songMs = exactTime(map, last) / (static_cast<uint64_t>(c.percent) * division * 1000);
  vellato::testing::playUntilStopped(static_cast<uint32_t>(songMs + 1000));
  EXPECT_EQ(_TestPlay(), 0);

  const auto sent = vellato::testing::sentWithTimes();
  ASSERT_EQ(sent.size(), controllerTicks.size());
  const uint64_t unit = static_cast<uint64_t>(c.percent) * division;
  for (size_t i = 0; i < sent.size(); ++i) {
    const uint64_t due = start + (exactTime(map, controllerTicks[i]) + unit - 1) / unit;
    ASSERT_EQ(sent[i].micros, due) << "message " << i << " at tick " << controllerTicks[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Divisions, TempoMap,
                         ::testing::Values(MapCase{"Division96", 96, 100, 120}, MapCase{"Division480", 480, 100, 120},
                                           MapCase{"Division960", 960, 100, 120},
                                           MapCase{"Division480At90Percent", 480, 90, 120},
                                           // About ten minutes: no error accumulates.
                                           MapCase{"Division960LongRun", 960, 100, 1200}),
                         [](const ::testing::TestParamInfo<MapCase>& p) { return std::string(p.param.name); });

}  // namespace
