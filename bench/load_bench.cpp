// Load throughput: _ReadMid plus opening every chunk, beside a bare decode loop
// over the same bytes already in memory and beside midicsv, on a generated
// file of about 10 MB and on the corpus; and the load's peak memory.
//   load_bench [corpus folder]
//   load_bench --marked-loads FILE...   (for bench/file_syscalls.sh)
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/frame/library_lock.h"
#include "library/song/chunk_stream.h"
#include "library/song/event_decoder.h"
#include "library/tonekit.h"
#include "platform/files/path_text.h"
#include "support/song_loading.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void putBig(Bytes& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// 16 tracks of notes in running status with a status byte, a controller and a
// text event now and then: about 3.3 million events in 10 MB.
Bytes generateSong() {
  Bytes file = {'M', 'T', 'h', 'd'};
  putBig(file, 6, 4);
  putBig(file, 1, 2);
  putBig(file, 16, 2);
  putBig(file, 480, 2);
  uint32_t seed = 1;
  for (int track = 0; track < 16; ++track) {
    Bytes data;
    for (int i = 0; data.size() < 650000; ++i) {
      seed = seed * 1103515245u + 12345u;
      if (i % 64 == 0) {
        data.insert(data.end(), {0x00, 0xFF, 0x01, 0x04, 'b', 'e', 'a', 't'});
        data.insert(data.end(), {0x00, static_cast<uint8_t>(0xB0 | track), 0x07, 100});
        data.push_back(static_cast<uint8_t>(0x90 | track));  // back to notes, running from here
        data.insert(data.end(), {60, 100});
        continue;
      }
      if (i % 7 == 0)
        data.insert(data.end(), {0x81, 0x00});  // a two-byte delta time
      else
        data.push_back(static_cast<uint8_t>(seed >> 28));
      data.push_back(static_cast<uint8_t>(36 + ((seed >> 8) % 60)));
      data.push_back(static_cast<uint8_t>((i & 1) ? 0 : 90));
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBig(file, static_cast<uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
  }
  return file;
}

Bytes readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The events the library's decoder finds in every track chunk of the bytes in memory.
long bareDecode(const uint8_t* bytes, size_t size) {
  long events = 0;
  size_t at = 0;
  while (at + 8 <= size) {
    const uint32_t length = (uint32_t{bytes[at + 4]} << 24) | (uint32_t{bytes[at + 5]} << 16) |
                            (uint32_t{bytes[at + 6]} << 8) | bytes[at + 7];
    const bool track = memcmp(bytes + at, "MTrk", 4) == 0;
    at += 8;
    if (length > size - at) break;
    if (track) {
      ChunkRecord record{};
      record.position = const_cast<uint8_t*>(bytes + at);
      record.dataEnd = record.position + length;
      while (tonekit::readEvent(record)) ++events;
    }
    at += length;
  }
  return events;
}

long bareDecode(const Bytes& bytes) { return bareDecode(bytes.data(), bytes.size()); }

// Runs midicsv on the file, output discarded; seconds, or -1 when it cannot run.
double midicsvSeconds(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "midicsv";
  std::vector<char> file(path.begin(), path.end());
  file.push_back('\0');
  char* argv[] = {program, file.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "midicsv", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  return secondsSince(start);
}

// Resident kilobytes, counted from the page tables (exact, unlike the cached counters).
long residentKilobytes() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Rss:", 0) == 0) return atol(line.c_str() + 4);
  }
  return -1;
}

// What the load adds to the resident memory of a fresh process running this
// program with --load-growth, so that nothing else is counted. A load frees
// nothing before its end, so its growth is its peak.
long loadGrowthKilobytes(const std::string& path) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  const std::string command = std::string("'") + self + "' --load-growth '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  long growth = -1;
  if (fscanf(child, "%ld", &growth) != 1) growth = -1;
  pclose(child);
  return growth;
}

// The least a load from a file can cost: open, one read of the whole file,
// close, then the bare decode loop over the bytes.
long readAndDecode(const std::string& path, Bytes& scratch) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, scratch.data(), scratch.size());
  close(fd);
  if (n <= 0) return 0;
  return bareDecode(scratch.data(), static_cast<size_t>(n));
}

struct Figures {
  double loadSeconds;
  double bareSeconds;
  double floorSeconds;
  double midicsvSeconds;
  long events;
  size_t bytes;
};

// Best of `rounds` runs of each, over all files.
Figures measure(const std::vector<std::string>& paths, int rounds) {
  std::vector<Bytes> contents;
  Figures f{1e9, 1e9, 1e9, 0, 0, 0};
  for (const auto& path : paths) {
    contents.push_back(readAll(path));
    f.bytes += contents.back().size();
  }
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    for (const auto& path : paths) {
      vellato::testing::loadSongFile(path);
      _CloseMid();
    }
    f.loadSeconds = std::min(f.loadSeconds, secondsSince(start));
    start = Clock::now();
    long events = 0;
    for (const auto& bytes : contents) events += bareDecode(bytes);
    f.bareSeconds = std::min(f.bareSeconds, secondsSince(start));
    f.events = events;
    Bytes scratch(f.bytes + 1);
    start = Clock::now();
    for (const auto& path : paths) readAndDecode(path, scratch);
    f.floorSeconds = std::min(f.floorSeconds, secondsSince(start));
  }
  for (const auto& path : paths) {
    const double s = std::min(midicsvSeconds(path), midicsvSeconds(path));
    if (s < 0) {
      f.midicsvSeconds = -1;
      break;
    }
    f.midicsvSeconds += s;
  }
  return f;
}

void report(const char* name, const Figures& f) {
  const double mb = static_cast<double>(f.bytes) / 1e6;
  printf("%s: %.2f MB, %ld events\n", name, mb, f.events);
  printf("  load (_ReadMid + _OpenChunk): %8.3f ms  %8.1f MB/s  %8.2f M events/s\n", f.loadSeconds * 1e3,
         mb / f.loadSeconds, static_cast<double>(f.events) / f.loadSeconds / 1e6);
  printf("  bare decode loop in memory:   %8.3f ms  %8.1f MB/s  %8.2f M events/s\n", f.bareSeconds * 1e3,
         mb / f.bareSeconds, static_cast<double>(f.events) / f.bareSeconds / 1e6);
  printf("  open + one read + close + bare loop: %8.3f ms\n", f.floorSeconds * 1e3);
  printf("  load / bare loop: %.2f (target at most 2); the floor (open, read, close, bare loop) / bare loop: %.2f\n",
         f.loadSeconds / f.bareSeconds, f.floorSeconds / f.bareSeconds);
  if (f.midicsvSeconds > 0) {
    printf("  midicsv:                      %8.3f ms  %8.1f MB/s\n", f.midicsvSeconds * 1e3, mb / f.midicsvSeconds);
    printf("  midicsv / load: %.1f (target at least 50)\n", f.midicsvSeconds / f.loadSeconds);
  } else {
    printf("  midicsv: not available\n");
  }
}

// Loads each file once between two marker writes to descriptor -1 (which
// fail and do nothing), so that a system-call trace shows what one load costs:
// bench/file_syscalls.sh counts them.
void markedLoads(int count, char** paths) {
  static const char kBegin[] = "vellato-load-begin";
  static const char kEnd[] = "vellato-load-end";
  for (int i = 0; i < count; ++i) {
    if (write(-1, kBegin, sizeof kBegin) < 0) {
      vellato::testing::loadSongFile(paths[i]);
      _CloseMid();
    }
    if (write(-1, kEnd, sizeof kEnd) < 0) continue;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "--marked-loads") == 0) {
    markedLoads(argc - 2, argv + 2);
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "--load-growth") == 0) {
    const long before = residentKilobytes();
    vellato::testing::loadSongFile(argv[2]);
    printf("%ld\n", residentKilobytes() - before);
    return 0;
  }
  const std::string corpusDir = argc > 1 ? argv[1] : vellato::testing::corpusFolder();
  char pattern[] = "/tmp/vellato-load-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return 1;
  const Bytes song = generateSong();
  if (write(fd, song.data(), song.size()) != static_cast<ssize_t>(song.size())) return 1;
  close(fd);
  const std::string big = pattern;

  const long peak = loadGrowthKilobytes(big);
  report("generated song", measure({big}, 5));
  printf("  peak memory of the load: %ld KiB added (file %zu KiB; target at most file + 1024 KiB)\n", peak,
         song.size() / 1024);
  unlink(big.c_str());

  std::vector<std::string> paths;
  for (const std::string& name : vellato::testing::midiFilesIn(corpusDir))
    paths.push_back(vellato::files::joinPath(corpusDir, name));
  if (paths.empty()) {
    fprintf(stderr, "load_bench: no MIDI files in %s\n", corpusDir.c_str());
    return 1;
  }
  report("corpus", measure(paths, 20));
  return 0;
}
