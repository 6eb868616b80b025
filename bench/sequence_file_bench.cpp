// Writing and reading a sequence file of 100 play-list entries with 20
// channel entries each, through the program (headless, its real panel and
// play list): WriteSequenceFile (the whole file replaced, flushed to disk)
// and ReadSequenceFile (the file read whole, the entries appended, the first
// one loaded). Also the reader alone over the file's text, the file read in
// one call, and the writer's text alone (the rest of a write is the file
// system's: create, write, flush, link, rename), in the same run.
// Target: under 20 ms for each of the write and the read.
// Usage: sequence_file_bench [runs, default 30]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/playlist/sequence_file.h"
#include "app/resources/resources.h"
#include "app/shell/win_main.h"
#include "platform/files/file.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kEntries = 100;
constexpr int kChannelEntries = 20;
constexpr double kTargetMs = 20.0;

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  double median = 0;
  double worst = 0;
};

Figures measure(int runs, const std::function<void()>& before, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    before();
    const double start = nowMs();
    work();
    times.push_back(nowMs() - start);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// A play list as a user's long evening would leave it: every entry saved.
void fillPlayList(const std::string& folder) {
  for (int i = 0; i < kEntries; ++i) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/Songs/Evening/%03d - A Song With A Longer Name.mid", folder.c_str(), i);
    AddPlayListEntry(path);
    const LockedEntry s(static_cast<int16_t>(i));
    s->savedFlag = 1;
    s->savedChunks = 12;
    s->savedTempoPercent = 100;
    s->savedTempo = 96;
    s->savedTranspose = -2;
    s->savedVolume = 100;
    s->savedSeqMode = 114;
    s->savedChunkMute[3] = 1;
    s->entryCount = kChannelEntries;
    for (int e = 0; e < kChannelEntries; ++e) {
      s->entries[e] = {
          static_cast<uint8_t>(1 + e / 2), static_cast<uint8_t>(e % 16), static_cast<uint8_t>(e * 5), 0, 100, 0, 0, -1};
    }
  }
}

void emptyPlayList() {
  ClearPlayList();
  app.playListCount = 0;
  app.currentEntry = -1;
  app.settingsEntry = -1;
}

class Discard final : public SequenceSink {
 public:
  EntrySettings* openSection(const char*) override {
    records.emplace_back();
    return &records.back();
  }
  void closeSection() override {}
  std::deque<EntrySettings> records;
};

void report(const char* what, const Figures& f, bool target) {
  std::printf("%-44s median %7.3f ms  worst %7.3f ms", what, f.median, f.worst);
  if (target) std::printf("  %s (target under %.0f ms)", f.median < kTargetMs ? "PASS" : "FAIL", kTargetMs);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  vellato::testing::ScratchFolder scratch;
  setenv("VELLATO_PROFILE", scratch.file("vellato.ini").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
  const std::string list = scratch.file("evening.vlq");
  int status = 0;

  vellato::testapi::installCaptureDevice();  // the program opens the mapper; no sound is needed
  vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
  vellato::platform::headlessFrontEnd().addStep([&] {
    fillPlayList(scratch.path());
    const Figures write = measure(
        runs, [] {}, [&] { WriteSequenceFile(list.c_str()); });
    const std::string text = scratch.read("evening.vlq");
    std::printf("%d entries of %d channel entries: %zu bytes, %d runs\n", kEntries, kChannelEntries, text.size(), runs);
    report("WriteSequenceFile (replace, flushed)", write, true);
    const Figures format = measure(
        runs, [] {},
        [&] {
          std::string formatted;
          for (int16_t i = 0; i < kEntries; ++i)
            AppendSequenceSection(formatted, EntryPath(i).c_str(), *LockedEntry(i));
        });
    report("  of which the text alone", format, false);

    const Figures read = measure(runs, emptyPlayList, [&] { ReadSequenceFile(list.c_str()); });
    report("ReadSequenceFile (appended, entry 0 loaded)", read, true);

    const Figures reader = measure(
        runs, [] {},
        [&] {
          Discard sink;
          ReadSequenceSections(text, sink);
        });
    report("the reader alone, over the text", reader, false);

    std::vector<char> whole(text.size() + 1);
    const Figures floor = measure(
        runs, [] {},
        [&] {
          const HFILE file = _lopen(list.c_str(), OF_READ);
          _lread(file, whole.data(), static_cast<uint32_t>(whole.size()));
          _lclose(file);
        });
    report("the file in one _lread", floor, false);
    if (write.median >= kTargetMs || read.median >= kTargetMs) status = 1;
    emptyPlayList();
    vellato::platform::input::close(app.hPanel);
  });
  RegisterResources(GetProgramInstance());
  if (WinMain(GetProgramInstance(), 0, nullptr, SW_SHOWNORMAL) != 0) return 2;
  return status;
}
