// The song's place as the panel shows it, for what follows the song beside
// the panel (the views, the desktop's player controls).
#include "app/views/song_position.h"
#include "app/app.h"

int32_t PanelPositionTick() {
  const int16_t measure = _GetCurrMeasure();
  const int32_t measureStart = measure == 0 ? 0 : _MeasureToTicks(measure);
  if (_TestPlay() != 0) return _GetTicks();
  // Paused where it stopped, unless the user has moved the position since.
  if (_IsPaused() != 0 && _TicksToMeasure(_GetTicks()) == measure) return _GetTicks();
  return measureStart;
}
