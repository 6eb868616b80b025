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
  int16_t loopArmed;   // the song's loop is set and play has not passed its end
  int16_t startBpm;    // the tempo in force when play last started, before its catch-up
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
// Reopens every chunk at the song's start and dispatches in `mode` every event
// before `from` (and at `from` with `playedAtStart`), the clock set to each
// event's tick. The chunk whose event comes next; 0 when the song ended there.
int16_t CatchUpTo(int32_t from, bool playedAtStart, DispatchMode mode);
// Gives the clock a tempo when none was ever set.
void EnsureTempo();
// Arms the song's loop for play from `tick`: armed while play is before its end.
void ArmLoop(int32_t tick);
// At the loop's end (the clock at or past it): releases the sounding notes,
// catches up to the loop's start as a start there does, and counts on from it
// with the time already past the end. 0 when the song ended instead.
int16_t LoopBack();

}  // namespace tonekit
