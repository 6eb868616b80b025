// Every song of the edge-case corpus, and the dense benchmark song, played
// whole in virtual time: the capture holds the same messages in the same
// order as the capture of the player that served wake-ups on a 4 ms grid
// (recorded from it, tests/data/grid-captures/), each message earlier by
// less than one period, none later.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/dense_song.h"
#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "support/playback_session.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::Sent;
using vellato::testing::TimedSent;

constexpr uint64_t kPeriodMicros = 4000;

// A capture file: time since play started in microseconds, three bytes in hex.
std::vector<TimedSent> readCapture(const std::string& path) {
  std::vector<TimedSent> messages;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long micros = 0;
    unsigned status = 0, data1 = 0, data2 = 0;
    if (std::sscanf(line.c_str(), "%llu %x %x %x", &micros, &status, &data1, &data2) != 4) {
      ADD_FAILURE() << path << ": " << line;
      break;
    }
    messages.push_back(
        {micros, {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)}});
  }
  return messages;
}

// Plays the loaded song from its start to its end; the times count from the start.
std::vector<TimedSent> playWhole() {
  const uint64_t start = testapi::nowMicroseconds();
  _Play(0);
  for (uint32_t ms = 0; _TestPlay() != 0 && ms < 3600000; ms += 100) testapi::advanceMilliseconds(100);
  EXPECT_EQ(_TestPlay(), 0) << "still playing";
  std::vector<TimedSent> sent = vellato::testing::sentWithTimes();
  for (TimedSent& m : sent) m.micros -= start;
  return sent;
}

void expectAheadOfTheGrid(const std::vector<TimedSent>& exact, const std::vector<TimedSent>& grid) {
  ASSERT_EQ(exact.size(), grid.size());
  for (size_t i = 0; i < exact.size(); ++i) {
    ASSERT_EQ(exact[i].message, grid[i].message) << "message " << i;
    ASSERT_LE(exact[i].micros, grid[i].micros) << "message " << i << " is later than on the grid";
    ASSERT_LT(grid[i].micros - exact[i].micros, kPeriodMicros) << "message " << i;
  }
}

std::string gridCapture(const std::string& name) {
  return std::string(VELLATO_SOURCE_DIR "/tests/data/grid-captures/") + name + ".txt";
}

class ExactTiming : public ::testing::Test {
 protected:
  void SetUp() override { vellato::testing::startPlaybackSession(); }
  void TearDown() override { vellato::testing::endPlaybackSession(); }
};

TEST_F(ExactTiming, CorpusKeepsTheGridsOrderAndComesEarlierByLessThanAPeriod) {
  const std::string corpus = vellato::testing::corpusFolder();
  const std::vector<std::string> files = vellato::testing::midiFilesIn(corpus);
  ASSERT_GT(files.size(), 50u) << corpus;
  size_t earlier = 0;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    vellato::testing::startPlaybackSession();
    vellato::testing::loadSongFile(corpus + "/" + name);
    const std::vector<TimedSent> exact = playWhole();
    const std::vector<TimedSent> grid = readCapture(gridCapture(name));
    expectAheadOfTheGrid(exact, grid);
    for (size_t i = 0; i < exact.size() && i < grid.size(); ++i) earlier += exact[i].micros < grid[i].micros;
  }
  EXPECT_GT(earlier, 1000u) << "the grid and the exact times should differ for most messages";
}

TEST_F(ExactTiming, DenseBenchmarkSongKeepsTheGridsOrderAndComesEarlierByLessThanAPeriod) {
  // The song bench/playback_timing_bench plays: about three minutes at division
  // 480 with four tempo spans.
  const int32_t unit = 4000, units = 12;
  const vellato::bench::BenchSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4, 60);
  ASSERT_GT(vellato::testing::loadSong(song.bytes), 1);
  const std::vector<TimedSent> exact = playWhole();
  const std::vector<TimedSent> grid = readCapture(gridCapture("dense-song"));
  ASSERT_GT(grid.size(), 10000u);
  expectAheadOfTheGrid(exact, grid);
}

}  // namespace
