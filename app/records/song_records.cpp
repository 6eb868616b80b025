/*
 * Wraps the library's per-chunk records and channel numbers so that callers get null or -1 instead
 * of out-of-range values.
 */
#include "app/records/song_records.h"

#include "app/app.h"
#include "platform/base/shared_field.h"

namespace {

constexpr int16_t kChannels = 16;

}  // namespace

ChunkRecord* SongRecord(int16_t chunk) {
  // A chunk must be below both the loaded count and the table's slot count; with 3 chunks loaded,
  // chunk 3 gives null.
  if (app.loadedChunks <= 0 || chunk < 0 || chunk >= app.loadedChunks || chunk >= TONEKIT_CHUNK_SLOTS) {
    return nullptr;
  }
  return app.chunkTableCopy[chunk];
}

int16_t SelectedChannel(ChunkRecord& record) {
  // Loaded through LoadShared because the library may rewrite this field while the song plays.
  const int16_t channel = vellato::base::LoadShared(record.lastChannel);
  return channel >= 0 && channel < kChannels ? channel : -1;
}

int16_t OutputChannel(const ChannelSettings& settings, int16_t channel) {
  return settings.xlate >= 0 && settings.xlate < kChannels ? settings.xlate : channel;
}
