// Merging the tracks by time: the choice of the next chunk, the step after a
// dispatch, and the scheduler that the timer runs at every due wake-up (which
// returns to the song's loop when play reaches its end).
#include "library/clock/tick_clock.h"
#include "library/clock/timer.h"
#include "library/frame/control_window.h"
#include "library/sequencer/play_state.h"
#include "library/song/chunk_stream.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace tonekit {

int16_t SelectNextChunk() {
  int32_t best = kTickLimit;
  int16_t chosen = 0;
  const SongModel& model = song();
  for (int16_t chunk = 1; chunk < model.chunkCount; ++chunk) {
    const ChunkRecord* record = model.chunkTable[chunk];
    if (record != nullptr && record->position != nullptr && record->eventTick < best) {
      best = record->eventTick;
      chosen = chunk;
    }
  }
  return chosen;
}

int16_t StepChunk(int16_t chunk) {
  AdvanceChunk(chunk);
  const ChunkRecord* record = chunkAt(chunk);
  if (record == nullptr || record->position == nullptr) {
    PlayState& state = playState();
    if (state.openChunks > 0) --state.openChunks;
    // With a loop ahead, play goes on to the loop's end.
    if (state.openChunks == 0 && state.loopArmed == 0) {
      _EndPlay();
      return 0;
    }
  }
  return 1;
}

void PlayDueEvents(int32_t now) {
  PlayState& state = playState();
  if (state.playing == 0) return;
  if (state.openChunks == 0 && state.loopArmed == 0) {
    _EndPlay();
    return;
  }
  for (;;) {
    RebaseClockAt(now);
    const int16_t chunk = SelectNextChunk();
    const int32_t due = chunk != 0 ? song().chunkTable[chunk]->eventTick : kTickLimit;
    const int32_t loopEnd = song().loopTo;
    if (state.loopArmed != 0 && due >= loopEnd) {
      // The loop's end comes first: no event at or after it is sounded. Its
      // wake posts nothing: the panel hears of the tick after the return.
      if (now < loopEnd) {
        requestWake(0, loopEnd);
        return;
      }
      if (LoopBack() == 0) return;
      now = currentTick();
      continue;
    }
    if (chunk == 0) {
      // Every event left lies at or beyond the tick limit: the song is over.
      _EndPlay();
      return;
    }
    if (due > now) {
      requestWake(controlWindow(), due);
      return;
    }
    DispatchEvent(chunk, DispatchMode::Sounding);
    if (StepChunk(chunk) == 0) return;
    // A tempo event re-times the ticks already passed: the clock may have moved.
    now = currentTick();
  }
}

}  // namespace tonekit
