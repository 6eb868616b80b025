// The sequencer's play state and its internal steps. Callers hold the library lock.
#pragma once
#include <stdint.h>

#include "library/sequencer/channel_render.h"
#include "platform/types.h"

namespace tonekit {

struct PlayState {
  int16_t playing;     // the clock runs and events are dispatched
  int16_t started;     // started and not yet terminated: playing or paused
  int32_t startTick;   // as given to the last start
  int32_t stopTick;    // the clock's tick at the last stop of a running song; 0 after _TermPlay
  int16_t openChunks;  // track chunks from 1 on with an event still pending
};

PlayState& playState();

// Events at this tick or later are never chosen; a song left with only such
// events has ended.
inline constexpr int32_t kTickLimit = 268435455;

// The chunk (1..chunkCount-1) whose pending event is due first, the lowest
// number on ties; 0 when none is left below kTickLimit.
int16_t SelectNextChunk();
// Decodes the chunk's next event; 0 when that ended the song (_EndPlay ran).
int16_t StepChunk(int16_t chunk);
// Handles the chunk's pending event: channel messages through the renderer,
// meta events here, everything else ignored.
void DispatchEvent(int16_t chunk, DispatchMode mode);
// The scheduler, run by the timer when a wake request is due.
void PlayDueEvents(int32_t now);

}  // namespace tonekit
