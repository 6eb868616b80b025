// Loads the input as a MIDI file through the library's exports and plays it
// in virtual time into the capture device: once from the start to its end,
// then from measure 2 with a stop and a resume. Checks what the API promises:
// only channel messages go out, every data byte is below 0x80, no note is left
// sounding after a stop or the end, and a song that still plays has something
// left to play.
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "library/tonekit.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"

namespace {

using vellato::fuzz::require;

constexpr int32_t kTickLimit = 268435455;  // events at or beyond it are never chosen
constexpr uint32_t kStepMs = 500;
// Virtual time one pass may take before the song must show it has more to play.
constexpr uint32_t kBudgetMs = 60000;

// Checks the messages captured from `from` on, and that the note counts they
// leave (counted as the library's note map counts them) are all zero.
void checkStream(size_t from) {
  const std::vector<vellato::testapi::CapturedMessage> sent = vellato::testapi::capturedMessages();
  static int16_t notes[16][128];
  for (auto& channel : notes) {
    for (int16_t& count : channel) count = 0;
  }
  for (size_t i = from; i < sent.size(); ++i) {
    const auto& m = sent[i];
    require(m.status >= 0x80 && m.status < 0xF0, "only channel messages are sent");
    require(m.data1 < 0x80 && m.data2 < 0x80, "every data byte is below 0x80");
    const int type = m.status & 0xF0;
    int16_t& count = notes[m.status & 0x0F][m.data1];
    if (type == 0x90 && m.data2 > 0) {
      if (count < 0) count = 0;
      ++count;
    } else if (type == 0x80 || type == 0x90) {
      if (count <= 0) count = 1;
      --count;
    }
  }
  for (auto& channel : notes) {
    for (int16_t count : channel) require(count == 0, "every note-on is matched by a note-off");
  }
}

// While play goes on, some track must still hold an event it can reach.
void requireSomethingLeft() {
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  bool left = false;
  for (int i = 1; i < TONEKIT_CHUNK_SLOTS; ++i) {
    if (table[i] != nullptr && table[i]->position != nullptr && table[i]->eventTick < kTickLimit) left = true;
  }
  require(left, "a song that still plays has an event left to play");
}

// Advances virtual time until play stops or the budget is spent.
void runUntilStopped() {
  for (uint32_t spent = 0; _TestPlay() != 0 && spent < kBudgetMs; spent += kStepMs) {
    vellato::testapi::advanceMilliseconds(kStepMs);
    while (_DisplayMessage()) {
    }
  }
  if (_TestPlay() != 0) {
    requireSomethingLeft();
    _StopPlay();
  }
  require(_TestPlay() == 0, "play has stopped");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A failure box is answered at once instead of waiting for a user.
  vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
  vellato::testapi::useVirtualTime();
  vellato::testapi::installCaptureDevice(nullptr);
  _InitMessageBuf();
  _MMDllStart();
  _InitNoteMap();
  _SetTempoPercent(1000);  // ten times as fast: more of each song fits the budget
  _SetTempo(120);
  _SetMasterVolume(100);
  require(_OpenMidi(-1) == 0, "the capture device opens");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int16_t count = 0;
  if (!vellato::fuzz::readInput(data, size, count)) return 0;
  for (int16_t i = 0; i < count; ++i) _OpenChunk(i);
  vellato::testapi::installCaptureDevice(nullptr);  // forget the last input's messages

  // From the start to the end.
  _SetTempo(120);
  _Play(0);
  runUntilStopped();
  _TermPlay();
  require(_IsPaused() == 0, "no song is started after _TermPlay");
  checkStream(0);

  // From measure 2: catch-up, a stop with notes sounding, and a resume.
  const size_t second = vellato::testapi::capturedMessages().size();
  _SetTempo(120);
  _SetCurrMeasure(2);
  _Play(_MeasureToTicks(2));
  vellato::testapi::advanceMilliseconds(40);
  _StopPlay();
  checkStream(second);
  if (_IsPaused() != 0) {
    _ResumePlay();
    runUntilStopped();
  }
  _TermPlay();
  _AllOff();
  checkStream(second);

  _CloseMid();
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  for (ChunkRecord* slot : table) require(slot == nullptr, "_CloseMid empties the table");
  return 0;
}
