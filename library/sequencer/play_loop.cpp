// The song's loop: play that reaches its end goes on from its start in the
// same timer run, as a start there would, with no gap.
#include <atomic>

#include "library/clock/tick_clock.h"
#include "library/clock/timer.h"
#include "library/frame/library_lock.h"
#include "library/sequencer/play_state.h"
#include "library/song/chunk_stream.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

// The program writes a chunk's mute in place while the timer thread plays.
std::atomic_ref<int16_t> shared(int16_t& field) { return std::atomic_ref<int16_t>(field); }

}  // namespace

void ArmLoop(int32_t tick) {
  const SongModel& model = song();
  playState().loopArmed = (model.loopTo != 0 && tick < model.loopTo) ? 1 : 0;
}

int16_t LoopBack() {
  PlayState& state = playState();
  SongModel& model = song();
  const CountedTime past = timeSince(model.loopTo);
  _AllOff();
  // Reopening a chunk clears its mute; the program's track mutes hold through a loop.
  int16_t chunkMutes[kChunkSlots];
  for (int16_t chunk = 0; chunk < kChunkSlots; ++chunk) {
    ChunkRecord* record = chunkAt(chunk);
    chunkMutes[chunk] = record != nullptr ? shared(record->chunkMute).load(std::memory_order_relaxed) : 0;
  }
  // A start's tempo: the one it began with, then whatever the catch-up meets.
  _SetTempo(state.startBpm);
  const int16_t next = CatchUpTo(model.loopFrom, false, DispatchMode::LoopCatchUp);
  for (int16_t chunk = 0; chunk < kChunkSlots; ++chunk) {
    if (ChunkRecord* record = chunkAt(chunk))
      shared(record->chunkMute).store(chunkMutes[chunk], std::memory_order_relaxed);
  }
  if (next == 0) return 0;
  EnsureTempo();
  state.loopArmed = 1;
  // The first event at the loop's start is due when its end was. A loop
  // shorter than that time would come round again at once: it starts afresh.
  if (!carryFrom(model.loopFrom, past) || currentTick() >= model.loopTo) _SetTicks(model.loopFrom);
  return 1;
}

}  // namespace tonekit

extern "C" int16_t _SetLoop(int32_t fromTick, int32_t toTick) {
  return tonekit::locked(0, [&]() -> int16_t {
    using namespace tonekit;
    SongModel& model = song();
    const bool clearing = fromTick == 0 && toTick == 0;
    if (!clearing) {
      const int16_t measures = _GetNumMeasures();
      const int32_t songEnd = measures < INT16_MAX ? _MeasureToTicks(static_cast<int16_t>(measures + 1)) : kTickLimit;
      if (model.chunkCount == 0 || fromTick < 0 || toTick <= fromTick || fromTick >= model.songEndTick ||
          toTick > songEnd)
        return 0;
    }
    model.loopFrom = fromTick;
    model.loopTo = toTick;
    PlayState& state = playState();
    if (state.playing != 0) {
      // The clock counted up to where the program sees it, the wake-up moved after.
      const ClockChange change;
      ArmLoop(currentTick());
      // The wake request made without this loop may lie beyond its end, or a
      // song that waited for the loop's end may be over now.
      PlayDueEvents(currentTick());
    }
    return 1;
  });
}
