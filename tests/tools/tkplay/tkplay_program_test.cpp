// The built tkplay, run as a user runs it, on small songs played in real time
// into the capture device (each lasts well under a second): what it prints,
// its exit status, and the messages it sent.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"
#include "tools/tkplay/run_tkplay.h"

namespace {

using vellato::testing::ChildRun;
using vellato::testing::ChildSetup;
using vellato::testing::runTkplay;
using vellato::testing::ScratchFolder;
using vellato::testing::SmfBuilder;

struct Captured {
  uint8_t status, data1, data2;
  bool operator==(const Captured&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Captured& c) {
  return out << std::hex << int{c.status} << ' ' << int{c.data1} << ' ' << int{c.data2} << std::dec;
}

// The capture file's messages, those of one status group only when asked.
std::vector<Captured> readCapture(const std::string& text, bool notesOnly) {
  std::vector<Captured> messages;
  std::istringstream in(text);
  unsigned long long time = 0;
  std::string s, a, b;
  while (in >> time >> s >> a >> b) {
    const Captured c{static_cast<uint8_t>(std::stoi(s, nullptr, 16)), static_cast<uint8_t>(std::stoi(a, nullptr, 16)),
                     static_cast<uint8_t>(std::stoi(b, nullptr, 16))};
    const int type = c.status & 0xF0;
    if (!notesOnly || type == 0x80 || type == 0x90) messages.push_back(c);
  }
  return messages;
}

// Counts as the library's note map does; every count must end at zero.
bool nothingSounding(const std::vector<Captured>& messages) {
  std::map<int, int> counts;
  for (const Captured& m : messages) {
    int& c = counts[(m.status & 0x0F) * 128 + m.data1];
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
      c = std::max(c, 0) + 1;
    } else if ((m.status & 0xF0) == 0x80 || (m.status & 0xF0) == 0x90) {
      c = std::max(c, 1) - 1;
    }
  }
  for (const auto& [key, c] : counts) {
    if (c != 0) return false;
  }
  return true;
}

// Division 96 at 100,000 us per quarter: a measure of 4/4 lasts 0.4 s.
std::string shortSong() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 100000).text(0, "Hello").endOfTrack(0);
  smf.track()
      .controller(0, 0, 10, 30)
      .noteOn(0, 0, 60, 100)
      .noteOff(96, 0, 60)
      .noteOn(0, 0, 64, 100)
      .noteOff(96, 0, 64)
      .endOfTrack();
  const auto bytes = smf.bytes();
  return std::string(bytes.begin(), bytes.end());
}

// Three measures with one note each, a controller in the first.
std::string threeMeasures() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 100000).endOfTrack(0);
  smf.track()
      .controller(0, 1, 7, 90)
      .noteOn(0, 1, 50, 80)
      .noteOff(384, 1, 50)
      .noteOn(0, 1, 52, 80)
      .noteOff(384, 1, 52)
      .noteOn(0, 1, 53, 80)
      .noteOff(384, 1, 53)
      .endOfTrack();
  const auto bytes = smf.bytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(TkplayRealTimeProgram, PlaysAFileWithItsTextAndMixerSettings) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  const ChildRun run =
      runTkplay({"--capture", folder.file("cap.txt"), "--transpose", "2", "--volume", "50", folder.file("song.mid")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Playing song.mid: 2 measures, 2 tracks\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[meas:   1] Hello\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("measure 1 of 2  600 bpm"), std::string::npos) << run.out;
  const std::vector<Captured> expected = {{0x90, 62, 50}, {0x80, 62, 0}, {0x90, 66, 50}, {0x80, 66, 0}};
  EXPECT_EQ(readCapture(folder.read("cap.txt"), true), expected);
  // Channel volume 100 on every channel goes out before the song.
  const std::vector<Captured> all = readCapture(folder.read("cap.txt"), false);
  ASSERT_GE(all.size(), 17u);
  for (uint8_t channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(all[channel], (Captured{static_cast<uint8_t>(0xB0 | channel), 7, 100}));
  }
  EXPECT_EQ(all[16], (Captured{0xB0, 10, 30}));
}

TEST(TkplayRealTimeProgram, StartsAtAMeasureAfterCatchingUpControllers) {
  ScratchFolder folder;
  folder.write("song.mid", threeMeasures());
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), "--from-measure", "2", folder.file("song.mid")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<Captured> all = readCapture(folder.read("cap.txt"), false);
  ASSERT_EQ(all.size(), 16u + 6u);
  const std::vector<Captured> played(all.begin() + 16, all.end());
  // The first note's release lies at the start tick itself, so it is played.
  const std::vector<Captured> expected = {{0xB1, 7, 90}, {0x81, 50, 0},  {0x91, 52, 80},
                                          {0x81, 52, 0}, {0x91, 53, 80}, {0x81, 53, 0}};
  EXPECT_EQ(played, expected);
}

TEST(TkplayRealTimeProgram, NamesEachFileThatFailsAndPlaysTheOthers) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  folder.write("notes.txt", "not a MIDI file at all");
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), folder.file("missing.mid"),
                                  folder.file("notes.txt"), folder.path(), folder.file("song.mid")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(folder.file("missing.mid") + ": No such file or directory\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(folder.file("notes.txt") + ": is not a Standard MIDI File"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(folder.path() + ": is a folder, not a file\n"), std::string::npos) << run.err;
  EXPECT_EQ(readCapture(folder.read("cap.txt"), true).size(), 4u);
}

// --loop 2-2 plays measure 2 round and round (its text each time) until
// Ctrl-C; the note sounding at the loop's end is released at each return.
TEST(TkplayRealTimeProgram, LoopsMeasuresUntilCtrlC) {
  ScratchFolder folder;
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 100000).text(384, "round").endOfTrack(768);
  smf.track()
      .noteOn(0, 1, 50, 80)
      .noteOff(384, 1, 50)
      .noteOn(0, 1, 52, 80)
      .noteOff(384, 1, 52)
      .noteOn(0, 1, 53, 80)
      .noteOff(384, 1, 53)
      .endOfTrack();
  const auto bytes = smf.bytes();
  folder.write("song.mid", std::string(bytes.begin(), bytes.end()));
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), "--loop", "2-2", folder.file("song.mid")},
                                 {.interruptOn = "] round", .interruptSignals = {SIGINT}, .interruptOnCount = 3});
  EXPECT_EQ(run.status, 130) << run.err;
  const std::vector<Captured> notes = readCapture(folder.read("cap.txt"), true);
  ASSERT_GE(notes.size(), 1u + 3 * 3);
  EXPECT_EQ(notes[0], (Captured{0x91, 50, 80}));
  for (size_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(notes[1 + round * 3], (Captured{0x81, 50, 0})) << "the loop's first tick holds this release";
    EXPECT_EQ(notes[2 + round * 3], (Captured{0x91, 52, 80}));
    EXPECT_EQ(notes[3 + round * 3], (Captured{0x81, 52, 0}));
  }
  EXPECT_EQ(std::count(notes.begin(), notes.end(), Captured{0x91, 53, 80}), 0) << "measure 3 never plays";
  EXPECT_TRUE(nothingSounding(notes));

  const ChildRun beyond = runTkplay({"--capture", folder.file("cap.txt"), "--loop", "2-9", folder.file("song.mid")});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("song.mid: has 4 measures, so it cannot loop measures 2-9\n"), std::string::npos)
      << beyond.err;
}

// --repeat --shuffle: each round plays every file once, in some order, until Ctrl-C.
TEST(TkplayRealTimeProgram, RepeatsTheFilesShuffledEachRound) {
  ScratchFolder folder;
  folder.write("a.mid", shortSong());
  folder.write("b.mid", threeMeasures());
  const ChildRun run = runTkplay(
      {"--capture", folder.file("cap.txt"), "--repeat", "--shuffle", folder.file("a.mid"), folder.file("b.mid")},
      {.interruptOn = "Playing ", .interruptSignals = {SIGINT}, .interruptOnCount = 5});
  EXPECT_EQ(run.status, 130) << run.err;
  std::vector<char> played;
  for (size_t at = run.out.find("Playing "); at != std::string::npos; at = run.out.find("Playing ", at + 1)) {
    played.push_back(run.out[at + 8]);
  }
  ASSERT_GE(played.size(), 5u) << run.out;
  for (size_t round = 0; round < 2; ++round) {
    EXPECT_NE(played[round * 2], played[round * 2 + 1]) << "round " << round << ": each file once";
  }
}

TEST(TkplayRealTimeProgram, RefusesAStartBeyondTheSong) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), "--from-measure", "9", folder.file("song.mid")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("song.mid: has 2 measures, so it cannot start at measure 9\n"), std::string::npos) << run.err;
}

TEST(TkplayRealTimeProgram, CommandLineAndDeviceMistakesExitWithStatus2) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--volume", "200", folder.file("song.mid")}, "tkplay: --volume wants a whole number from 0 to 127"},
      {{}, "tkplay: no MIDI file given"},
      {{"--capture", folder.file("cap.txt"), "--device", "99", folder.file("song.mid")},
       "tkplay: there is no MIDI output device 99"},
      {{"--capture", folder.file("cap.txt"), "--device", "no such synth", folder.file("song.mid")},
       "tkplay: no MIDI output device is named \"no such synth\""},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ChildRun run = runTkplay(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(TkplayRealTimeProgram, ListsTheCaptureDeviceAfterTheMapper) {
  ScratchFolder folder;
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), "--list"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind(" -1  MIDI mapper (the default)\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("  MIDI Capture\n"), std::string::npos) << run.out;
}

// The shared objects a run initialised, as the dynamic loader reports them
// (those its modules brought in later included).
std::vector<std::string> loadedObjects(const std::vector<std::string>& args) {
  ChildSetup setup;
  setup.environment = {"LD_DEBUG=files"};
  const ChildRun run = runTkplay(args, setup);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> objects;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("calling init: ");
    if (at != std::string::npos) objects.push_back(line.substr(at + 14));
  }
  return objects;
}

bool anyContains(const std::vector<std::string>& objects, const std::string& part) {
  return std::any_of(objects.begin(), objects.end(),
                     [&](const std::string& object) { return object.find(part) != std::string::npos; });
}

// What a run does not use it does not load: playing into the capture device
// loads no port library (ALSA, RtMidi), no synthesizer and no audio file
// library; listing the devices loads the ports' module.
TEST(TkplayRealTimeProgram, CaptureLoadsNothingItDoesNotUse) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  const std::vector<std::string> playing =
      loadedObjects({"--capture", folder.file("cap.txt"), folder.file("song.mid")});
  ASSERT_TRUE(anyContains(playing, "libtonekit.so")) << "the loader's report was not read";
  for (const char* unused : {"libasound", "librtmidi", "libvellato-alsa", "libvellato-synth", "libfluidsynth",
                             "libsndfile", "libjack", "libpulse"}) {
    EXPECT_FALSE(anyContains(playing, unused)) << unused;
  }
  EXPECT_EQ(readCapture(folder.read("cap.txt"), true).size(), 4u);

  const std::vector<std::string> listing = loadedObjects({"--capture", folder.file("cap.txt"), "--list"});
  EXPECT_TRUE(anyContains(listing, "libvellato-alsa.so"));
  EXPECT_TRUE(anyContains(listing, "librtmidi"));
  EXPECT_FALSE(anyContains(listing, "libsndfile"));
}

// A chord held for eight measures at 120 beats per minute: 16 s, never reached.
std::string heldChord() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).endOfTrack(0);
  smf.track()
      .noteOn(0, 2, 48, 90)
      .noteOn(0, 2, 55, 90)
      .noteOn(0, 2, 60, 90)
      .noteOff(96 * 32, 2, 48)
      .noteOff(0, 2, 55)
      .noteOff(0, 2, 60)
      .endOfTrack();
  const auto bytes = smf.bytes();
  return std::string(bytes.begin(), bytes.end());
}

// One Ctrl-C stops in the program's loop; two in a row hurry the exit, which
// still releases every note the library counted before the process ends, and
// so does a third, however soon it follows.
TEST(TkplayRealTimeProgram, CtrlCStopsAndReleasesEverySoundingNote) {
  std::vector<std::vector<int>> runs = {{SIGINT}, {SIGINT, SIGTERM}, {SIGINT, SIGTERM, SIGHUP}};
#ifdef __SANITIZE_THREAD__
  // ThreadSanitizer's own handler defers signals to a point the thread
  // reaches later, and signals sent back to back have been seen lost under
  // load; the hurried exit is checked in the other builds.
  runs.resize(1);
#endif
  for (const std::vector<int>& signals : runs) {
    SCOPED_TRACE(signals.size());
    ScratchFolder folder;
    folder.write("long.mid", heldChord());
    const ChildRun run =
        runTkplay({"--capture", folder.file("cap.txt"), folder.file("long.mid"), folder.file("long.mid")},
                  {.interruptOn = "measure 1 of", .interruptSignals = signals, .interruptAtOnce = signals.size() > 2});
    EXPECT_EQ(run.status, 130) << run.err;
    // With two, the hurried exit normally wins; on a loaded machine the loop's
    // own stop may finish first. Either way every note is released.
    EXPECT_NE(run.err.find("every note released"), std::string::npos) << run.err;
    const std::vector<Captured> notes = readCapture(folder.read("cap.txt"), true);
    ASSERT_GE(notes.size(), 6u);
    EXPECT_EQ(notes[0], (Captured{0x92, 48, 90}));
    EXPECT_TRUE(nothingSounding(notes));
    // The second file never started.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), 'P'), 1) << run.out;
  }
}

// A capture file that cannot be made or written ends the run with the output
// status and says why, instead of exit 0 with nothing captured.
TEST(TkplayRealTimeProgram, CaptureFileThatCannotBeWrittenIsReported) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  folder.write("read-only.txt", "");
  ASSERT_EQ(chmod(folder.file("read-only.txt").c_str(), 0444), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder.file("missing/cap.txt"),
       "cannot write the capture file " + folder.file("missing/cap.txt") + ": No such file or directory\n"},
      {folder.path(), "cannot write the capture file " + folder.path() + ": Is a directory\n"},
      {folder.file("read-only.txt"),
       "cannot write the capture file " + folder.file("read-only.txt") + ": Permission denied\n"},
      {"/dev/full", "the capture file /dev/full could not be written: No space left on device\n"},
  };
  for (const auto& [capture, message] : cases) {
    SCOPED_TRACE(capture);
    const ChildRun run = runTkplay({"--capture", capture, folder.file("song.mid")});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
}

// A delta time as large as a file can hold, once or eight times (an end
// just below 2^31 ticks), gives the largest song length, not a negative one,
// and a start at measure 2 is accepted.
TEST(TkplayRealTimeProgram, HugeSongLengthSaturates) {
  for (int deltas : {1, 8}) {
    SCOPED_TRACE(deltas);
    ScratchFolder folder;
    SmfBuilder smf(1, 96);
    auto& track = smf.track();
    track.noteOn(0, 0, 60, 100);
    for (int i = 1; i < deltas; ++i) track.text(0x0FFFFFFF, "long");
    track.noteOff(0x0FFFFFFF, 0, 60).endOfTrack();
    const auto bytes = smf.bytes();
    folder.write("huge.mid", std::string(bytes.begin(), bytes.end()));
    const ChildRun run =
        runTkplay({"--capture", folder.file("cap.txt"), "--from-measure", "2", folder.file("huge.mid")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Playing huge.mid: 32767 measures, 1 track\n"), std::string::npos) << run.out;
  }
}

// A song is read by seeking to its chunks: a pipe is named as such, not taken
// for a file that is not MIDI.
TEST(TkplayRealTimeProgram, SongFromAPipeIsRefusedAsAPipe) {
  ScratchFolder folder;
  const ChildRun run = runTkplay({"--capture", folder.file("cap.txt"), "/dev/stdin"}, {.input = shortSong()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("/dev/stdin: cannot be read from a pipe"), std::string::npos) << run.err;
}

// What tkplay prints must reach its standard output; a write error fails the run.
TEST(TkplayRealTimeProgram, WriteErrorOnStandardOutputIsReported) {
  ScratchFolder folder;
  folder.write("song.mid", shortSong());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--capture", folder.file("cap.txt"), folder.file("song.mid")},
        std::vector<std::string>{"--list"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ChildRun run = runTkplay(args, {.outputFile = "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tkplay: cannot write to standard output: No space left on device"), std::string::npos)
        << run.err;
  }
}

// With --debug it says which scheduling its timer thread got (this machine's
// answer depends on its privileges and its bus).
TEST(TkplayRealTimeProgram, DebugNamesTheTimerThreadsScheduling) {
  ScratchFolder folder;
  folder.write("song.mid", threeMeasures());
  const ChildRun run = runTkplay({"--debug", "--capture", folder.file("cap.txt"), folder.file("song.mid")});
  EXPECT_EQ(run.status, 0) << run.err;
  const bool named = run.out.find("timer thread: SCHED_FIFO\n") != std::string::npos ||
                     run.out.find("timer thread: SCHED_FIFO through RealtimeKit\n") != std::string::npos ||
                     run.out.find("timer thread: normal priority\n") != std::string::npos;
  EXPECT_TRUE(named) << run.out;
  EXPECT_EQ(run.out.find("timer thread:"), run.out.rfind("timer thread:")) << "said once";
}

}  // namespace
