// Writes the songs bench/playback_cpu.sh plays, each about `seconds` long:
// dense.mid (the dense song of the playback benchmarks, four tempo spans) and
// sparse.mid (ten events a second). Prints a line for each: its file, its
// exact length in seconds and its distinct due times a second (the channel
// messages' distinct exact times: the most wake-ups a second a player needs).
//   write-bench-songs FOLDER SECONDS
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "bench/support/dense_song.h"
#include "bench/support/styled_song.h"

namespace {

using vellato::bench::BenchSong;

bool write(const std::string& folder, const char* name, const BenchSong& song) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(song.bytes.data()), static_cast<std::streamsize>(song.bytes.size()));
  if (!out) return false;
  std::set<double> due;
  for (const auto& m : song.expected) due.insert(vellato::bench::exactMicroseconds(song, m.tick));
  const double length = vellato::bench::exactMicroseconds(song, song.expected.back().tick) / 1e6;
  std::printf("%s %.3f %.2f\n", path.c_str(), length, static_cast<double>(due.size()) / length);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) < 10) {
    std::fprintf(stderr, "usage: %s FOLDER SECONDS (at least 10)\n", argv[0]);
    return 2;
  }
  const int seconds = std::atoi(argv[2]);
  // The playback benchmarks' four spans, scaled: 3.5 spans of 4000 ticks come to about 15 s.
  const int32_t span = seconds * 4000 / 15;
  const BenchSong dense =
      vellato::bench::makeDenseSong(480, {{span, 500000}, {span, 600000}, {span / 2, 400000}, {span, 500000}}, 4, 60);
  const BenchSong sparse = vellato::bench::makeStyledSong(vellato::bench::SongStyle::Sparse, seconds);
  return write(argv[1], "dense.mid", dense) && write(argv[1], "sparse.mid", sparse) ? 0 : 1;
}
