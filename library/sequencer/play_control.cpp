// Play control: start with a silent catch-up to the start tick, stop keeping
// the position, resume, end and terminate.
#include "library/clock/tick_clock.h"
#include "library/clock/timer.h"
#include "library/frame/control_window.h"
#include "library/frame/library_lock.h"
#include "library/sequencer/play_state.h"
#include "library/song/chunk_stream.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

constexpr uint16_t kTimerPeriodMs = 4;
constexpr int16_t kFallbackBpm = 120;

PlayState state{};

// Starts play at `start`. Every event before it is caught up silently; with
// `playedAtStart` the events at `start` are caught up too, because they were
// already sent before the stop that a resume at the exact tick continues.
int32_t startPlay(int32_t start, bool playedAtStart) {
  // A start while playing would fail at the clock anyway; refused before the
  // chunks are reopened, the running song goes on undisturbed.
  if (state.playing != 0) {
    _winDebug("PLAY", "Start Timer failed");
    return 0;
  }
  preparePanelForPlay();
  state.startTick = start;
  state.startBpm = _GetTempo();
  // The clock never runs below tick 0: a wake tick of 0 would be no request.
  const int32_t from = start < 0 ? 0 : start;
  if (CatchUpTo(from, playedAtStart, DispatchMode::CatchUp) == 0) return 0;
  _SetTicks(from);
  EnsureTempo();
  setScheduler(PlayDueEvents);
  if (_StartTimer(kTimerPeriodMs) != static_cast<int16_t>(kTimerPeriodMs)) {
    _winDebug("PLAY", "Start Timer failed");
    return 0;
  }
  state.started = 1;
  state.playing = 1;
  ArmLoop(from);
  PlayDueEvents(from);
  return _GetTicks();
}

}  // namespace

PlayState& playState() { return state; }

int16_t CatchUpTo(int32_t from, bool playedAtStart, DispatchMode mode) {
  // Chunks that end here end the song, whatever loop lies ahead.
  state.loopArmed = 0;
  state.openChunks = 0;
  const int16_t count = song().chunkCount;
  for (int16_t chunk = 0; chunk < count; ++chunk) {
    if (_OpenChunk(chunk) == 1 && AdvanceChunk(chunk) == 1 && chunk >= 1) ++state.openChunks;
  }
  _SetTicks(0);
  _ResetMeasures();

  for (;;) {
    const int16_t next = SelectNextChunk();
    if (next == 0) {
      // Chunks still open hold only events beyond the tick limit: the song ended.
      if (state.openChunks > 0) _EndPlay();
      return 0;
    }
    const int32_t due = song().chunkTable[next]->eventTick;
    if (due > from || (due == from && !playedAtStart)) return next;
    _SetTicks(due);
    DispatchEvent(next, mode);
    if (StepChunk(next) == 0) return 0;
  }
}

void EnsureTempo() {
  // Without a tempo ever set the clock would count no ticks and play nothing.
  if (currentTickLength() < 1) _SetTempo(kFallbackBpm);
}

}  // namespace tonekit

using tonekit::state;

extern "C" int16_t _Play(int32_t startTick) {
  return tonekit::locked(0, [&]() -> int16_t {
    _SetTempo(_GetTempo());
    _InitPlay(startTick);
    return 0;
  });
}

extern "C" int32_t _InitPlay(int32_t startTick) {
  return tonekit::locked(0, [&]() -> int32_t { return tonekit::startPlay(startTick, false); });
}

extern "C" int16_t _TestPlay(void) { return tonekit::lockedGet(state.playing); }

extern "C" int16_t _IsPaused(void) { return tonekit::lockedGet(state.started); }

extern "C" int16_t _StopPlay(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    if (state.playing != 0) {
      // Cleared before the timer stops: a wake-up that still runs dispatches nothing.
      state.playing = 0;
      state.stopTick = _GetTicks();
      _StopTimer();
      _AllOff();
    }
    return 0;
  });
}

extern "C" int16_t _ResumePlay(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    if (state.started == 0) return 0;
    if (state.playing != 0) {
      tonekit::startPlay(state.stopTick, true);  // refused, the song plays on untouched
      return state.started;
    }
    _SetTempo(_GetTempo());
    if (_GetCurrMeasure() == 0) _SetCurrMeasure(1);
    const int16_t measure = _GetCurrMeasure();
    if (_TicksToMeasure(state.stopTick) == measure) {
      tonekit::startPlay(state.stopTick, true);
    } else {
      tonekit::startPlay(_MeasureToTicks(measure), false);
    }
    return state.started;
  });
}

extern "C" int16_t _EndPlay(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    _TermPlay();
    tonekit::postEndOfSong();
    return 0;
  });
}

extern "C" int16_t _TermPlay(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    _StopPlay();
    state.started = 0;
    state.stopTick = 0;
    return 0;
  });
}
